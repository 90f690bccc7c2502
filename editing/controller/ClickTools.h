#pragma once
// What each palette tool means to a click in the score view: the duration
// codes of the note and rest tools, the accessories (dots, accidentals,
// articulations), the measure symbols with their undo labels, tags and
// kinds, and the barline, jump, clef, time and key tools. One table for each;
// the clicks only read them.

#include <cstdint>
#include <span>

struct TClickTools {
  // Note tools "Note 2/1" to "Note 1/128", then "Cluster".
  static constexpr int kFirstNote = 16400;
  static constexpr int kLastNote = 16408;
  static constexpr int kCluster = 16409;
  static constexpr int kRightBeam = 16410;
  static constexpr int kMiddleBeam = 16411;
  static constexpr int kLeftBeam = 16412;
  static constexpr int kGraceNote = 16413;
  static constexpr int kTie = 16414;
  static constexpr int kMultipleTie = 16415;
  static constexpr int kSharp = 16416;
  static constexpr int kFlat = 16418;
  static constexpr int kNatural = 16420;
  static constexpr int kParenthesis = 16421;
  static constexpr int kFirstRest = 16422;
  static constexpr int kLastRest = 16430;
  static constexpr int kMultiRest = 16431;
  static constexpr int kDot = 16432;
  static constexpr int kDoubleDot = 16433;
  static constexpr int kFermata = 16439;
  static constexpr int kFirstClef = 16447;
  static constexpr int kLastClef = 16455;
  static constexpr int kFirstBarline = 16456;
  static constexpr int kLastBarline = 16461;
  static constexpr int kEndingStart = 16468;
  static constexpr int kEndingEnd = 16469;
  static constexpr int kRepeatLast = 16473;
  static constexpr int kCustomTime = 16497;
  static constexpr int kCustomGroup = 16503;
  static constexpr int kMetronome = 16528;
  static constexpr int kText = 16529;
  static constexpr int kLyric = 16530;
  static constexpr int kGuitarChord = 16531;
  static constexpr int kGlissando = 16557;
  static constexpr int kExpression = 16563;
  static constexpr int kFirstTremolo = 16564;
  static constexpr int kLastTremolo = 16567;
  // The unnamed tools whose choice gives a new head its shape.
  static constexpr int kFirstHeadShape = 16569;
  static constexpr int kLastHeadShape = 16573;

  static bool IsNoteTool(int tool) { return tool >= kFirstNote && tool <= kLastNote; }
  static bool IsRestTool(int tool) { return tool >= kFirstRest && tool <= kLastRest; }
  static bool IsAccidentalTool(int tool) { return tool >= kSharp && tool <= kNatural; }
  static bool IsBarlineTool(int tool) { return tool >= kFirstBarline && tool <= kLastBarline; }
  static bool IsClefTool(int tool) { return tool >= kFirstClef && tool <= kLastClef; }
  static bool IsTremoloTool(int tool) { return tool >= kFirstTremolo && tool <= kLastTremolo; }

  // Duration codes 1 (2/1) to 9 (1/128); 0 for any other tool.
  static int32_t NoteCode(int tool) { return IsNoteTool(tool) ? tool - (kFirstNote - 1) : 0; }
  static int32_t RestCode(int tool) { return IsRestTool(tool) ? tool - (kFirstRest - 1) : 0; }
  // Clef kinds 1 (treble) to 9 (the ottava clefs); 0 for any other tool.
  static int32_t ClefKind(int tool) { return IsClefTool(tool) ? tool - (kFirstClef - 1) : 0; }
  // Barline kinds 1 plain to 6 double repeat; 0 for any other tool.
  static int32_t BarlineKind(int tool) { return IsBarlineTool(tool) ? tool - (kFirstBarline - 1) : 0; }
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
