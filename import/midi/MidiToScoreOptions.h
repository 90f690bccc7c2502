#pragma once
// The choices of the "MIDI To ZID" dialog that reach the conversion of a MIDI
// document into notation, and the quantisation that runs on the MIDI model
// before the notes are written.

#include <cstdint>

class CMidi;

// What the quantisation passes are handed: how values go to a grid, how near a
// line counts as on it, and whether tuplets are kept off the straight grid.
struct TMidiEditPassParams {
  int32_t roundingMode = 2;  // 0 shorten, 1 lengthen, 2 justify
  int32_t tolerance = 0;
  uint8_t flags[2] = {0, 0};  // flags[0]: interpret tuplets
  int32_t extra = 0;

  // The value on the grid by the rounding mode: shortening rounds down,
  // lengthening up when anything remains, justifying up only when the
  // remainder exceeds half the grid (an exact half rounds down). A grid
  // below 1 leaves the value.
  int32_t RoundToGrid(int32_t value, int32_t grid) const;
};

enum EMidiToScoreQuantization : int32_t {
  kMidiQuantizeNone = 0,
  kMidiQuantizeNoteOnNoteOff = 1,
  kMidiQuantizeNoteOnDuration = 2,
};

struct TMidiToScoreOptions {
  int32_t quantization = kMidiQuantizeNoteOnNoteOff;
  // Dialog grid indices: "1/128", "1/1", "1/2", "1/4", "1/8", "1/8 Triplet",
  // "1/16", "1/16 Triplet", "1/32", "1/32 Triplet".
  int32_t noteOnGrid = 6;
  int32_t durationGrid = 6;
  int32_t roundingMode = 2;
  bool byChannel = true;
  bool interpretTuplets = false;
  // 0 "Auto", else that many measures on a page line.
  int32_t measuresPerSystem = 3;
  // Index 0 to 3 for at most 1 to 4 voices.
  int32_t maxVoices = 0;
};

constexpr int32_t kMidiGridIndexCount = 10;

// Ticks of a dialog grid index at the division, at least 1; the remainder of
// the tuplet ratio's division goes to remainder when given. An index outside
// the list reads as the default sixteenth.
int32_t MidiGridTicks(int32_t division, int32_t gridIndex, int32_t* remainder = nullptr);

// The pass parameters of the options: the tolerance is a third of the finer
// grid, at least 1.
TMidiEditPassParams MakePassParams(const TMidiToScoreOptions& options, int32_t division);

// Runs the quantisation the options ask for over the whole MIDI model,
// recording nothing for undo.
void QuantizeForConversion(CMidi& midi, const TMidiToScoreOptions& options);

// The conversion's pass at the parameters and grids (in ticks) the "MIDI To
// ZID" dialog gives: starts to grid a, ends (or, with durations, lengths) to
// grid b; tempo events keep their ticks and strikes of one key stay apart.
void QuantizeForScore(const TMidiEditPassParams& params, CMidi& midi, bool durations, int32_t gridA, int32_t gridB);

// The whole-model edit passes, recording nothing for undo: starts to grid a
// and note ends (NoteOn / NoteOff) or note lengths (NoteOn / NoteDuration) to
// grid b, with the parameters' rounding mode, tolerance and tuplet flag.
void QuantizeNoteOnNoteOff(const TMidiEditPassParams& params, CMidi& midi, int32_t gridA, int32_t gridB);
void QuantizeNoteOnDuration(const TMidiEditPassParams& params, CMidi& midi, int32_t gridA, int32_t gridB);
// The notes of each chord of every measure take one length (by the rounding
// mode) when value is nonzero, and every chord ends where the next starts,
// so that each track reads as one voice.
void SingleVoicePass(const TMidiEditPassParams& params, CMidi& midi, int32_t value);
