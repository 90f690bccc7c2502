#pragma once
// The beam lines of one measure's part of a beam: how many lines each chord
// has on its left and right, where stubs go, and the strokes that draw them.

#include <cstdint>
#include <vector>

// One chord of the segment, or a neighbouring segment's chord at either end.
struct TBeamRecord {
  int32_t x = 0;
  int32_t leftCount = 0;
  int32_t rightCount = 0;
  // Beam lines of the chord: its duration code less 4.
  int32_t count = 0;
  // Stubs of a chord inside the beam go left.
  uint8_t stubLeft = 0;
};

// A line (or several) from one x to another: full lines between two chords,
// or a stub from one chord. Count is how many lines the stroke draws from
// the beam line inwards.
struct TBeamStroke {
  int32_t lines = 0;
  int32_t fromX = 0;
  int32_t toX = 0;
};

// Beam lines of a chord of the duration code (1 for an eighth).
int32_t BeamLinesOf(int32_t durationCode);

// Records 1..n-2 are the segment's chords; record 0 stands for the chord
// before the segment and the last record for the chord after it (count 0
// when there is none). Sets every chord's left and right count, with stubs
// where a chord has more lines than both neighbours share.
void CountBeamLines(std::vector<TBeamRecord>& records);

// The strokes between consecutive records, and the stubs of stubLength.
std::vector<TBeamStroke> BeamStrokes(const std::vector<TBeamRecord>& records, int32_t stubLength);
