#pragma once
// The clef kinds: the glyph each draws and the staff position it stands on,
// the staff position of middle C that turns positions into pitches, the
// palette command that names it. Staff positions count from 0x8000 at the
// bottom line, one step a line or space.

#include <cstdint>
#include <string>

#include "editing/undo/CommandIds.h"

enum EClefKind : int32_t {
  kClefTreble = 1,
  kClefBass = 2,
  kClefMezzoSoprano = 3,
  kClefAlto = 4,
  kClefTenor = 5,
  kClefTrebleOctaveUp = 6,
  kClefTrebleOctaveDown = 7,
  kClefBassOctaveUp = 8,
  kClefBassOctaveDown = 9,
  kClefPercussion = 10,
  kClefTablature = 11,
};

// The diatonic step of middle C: octave 5, step 0.
constexpr int32_t kMiddleCStep = 35;
// The palette's clef commands: kind = command - (cmd::kToolClefs.first - 1).

struct TClefForm {
  int32_t glyph;
  int32_t glyphLine;
  uint32_t commandId;
};

// Any kind outside 1..11 draws and is named as a treble clef.
const TClefForm& ClefForm(int32_t kind);
// Middle C's position; 0 for percussion, tablature and kind 0. A kind outside
// the table reads as treble.
int32_t ClefMiddleC(int32_t kind);
// Diatonic step of a position (35 is middle C; steps run C D E F G A B).
int32_t ClefPositionToStep(int32_t kind, int32_t position);
int32_t ClefStepToPosition(int32_t kind, int32_t step, int32_t octave);

// The pitch class of a string as drawn at the start of a tablature staff:
// a letter, and "#" for the black keys.
std::string StringPitchName(int32_t pitch);

// The room a clef takes: 7/2 of the unit, 7/4 in its small form.
int32_t ClefWidth(int32_t unit, bool small);
