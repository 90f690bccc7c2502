#pragma once
// What each palette tool means to a click in the score view: the duration
// codes of the note and rest tools, the accessories (dots, accidentals,
// articulations), the measure symbols with their undo labels, tags and
// kinds, and the barline, jump, clef, time and key tools. One table for each;
// the clicks only read them.

#include <cstdint>
#include <span>

#include "editing/undo/CommandIds.h"

struct TClickTools {

  static bool IsNoteTool(int tool) { return cmd::kToolNotes.Contains(tool); }
  static bool IsRestTool(int tool) { return cmd::kToolRests.Contains(tool); }
  static bool IsAccidentalTool(int tool) { return tool >= cmd::kToolSharp && tool <= cmd::kToolNatural; }
  static bool IsBarlineTool(int tool) { return cmd::kToolBarlines.Contains(tool); }
  static bool IsClefTool(int tool) { return cmd::kToolClefs.Contains(tool); }
  static bool IsTremoloTool(int tool) { return cmd::kToolTwoChordTremolos.Contains(tool); }

  // Duration codes 1 (2/1) to 9 (1/128); 0 for any other tool.
  static int32_t NoteCode(int tool) { return IsNoteTool(tool) ? tool - (cmd::kToolNotes.first - 1) : 0; }
  static int32_t RestCode(int tool) { return IsRestTool(tool) ? tool - (cmd::kToolRests.first - 1) : 0; }
  // Clef kinds 1 (treble) to 9 (the ottava clefs); 0 for any other tool.
  static int32_t ClefKind(int tool) { return IsClefTool(tool) ? tool - (cmd::kToolClefs.first - 1) : 0; }
  // Barline kinds 1 plain to 6 double repeat; 0 for any other tool.
  static int32_t BarlineKind(int tool) { return IsBarlineTool(tool) ? tool - (cmd::kToolBarlines.first - 1) : 0; }
  // Accidental codes 128 sharp, 192 double sharp, 32 flat, 48 double flat,
  // 8 natural; 0 for any other tool.
  static int32_t AccidentalCode(int tool);
  // The mark kind a click sets (1 staccato ... 15 inverted mordent); 0 for
  // a tool that is no articulation.
  static int32_t ArticulationKind(int tool);
  static bool IsArticulationTool(int tool) { return ArticulationKind(tool) != 0; }
  // The tools that delete the touched object whole, as no tool does.
  static bool IsSymbolDeleteTool(int tool);
};

// A measure symbol a click inserts: its tool, undo label, tag and kind.
struct TMeasureSymbolTool {
  int tool;
  uint32_t label;
  uint32_t tag;
  int32_t kind;
};
std::span<const TMeasureSymbolTool> MeasureSymbolTools();
const TMeasureSymbolTool* FindMeasureSymbolTool(int tool);

// A jump symbol's tool and kind.
struct TJumpTool {
  int tool;
  int32_t kind;
};
std::span<const TJumpTool> JumpTools();
// 0 for a tool that is no jump.
int32_t JumpKindOfTool(int tool);

// A time signature's tool and numbers (a denominator of 0 is the symbol
// form); the custom tool takes the palette's numbers.
struct TTimeSignatureTool {
  int tool;
  int32_t numerator;
  int32_t denominator;
};
std::span<const TTimeSignatureTool> TimeSignatureTools();
const TTimeSignatureTool* FindTimeSignatureTool(int tool);

// A key signature's tool, accidental count and kind (128 sharps, 32 flats).
struct TKeySignatureTool {
  int tool;
  int32_t count;
  int32_t kind;
};
std::span<const TKeySignatureTool> KeySignatureTools();
const TKeySignatureTool* FindKeySignatureTool(int tool);
