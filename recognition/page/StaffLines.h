#pragma once
// Where a stave's lines are at one column. Staff steps are the places of note
// heads: step 0 is the top line, step 1 the space below it, step 2 line 1, and
// so on; negative steps lie above the stave, steps beyond 2(c - 1) below it.
// Line and step numbers outside the stave repeat its line gaps outwards.

#include <cstdint>

struct TStaveRecord;
struct TStaveTable;

constexpr int kMaxStaffLines = 12;

struct TStaffLines {
  int32_t x = 0;
  int32_t count = 0;  // lines, 1 to kMaxStaffLines
  int32_t y[kMaxStaffLines] = {};  // top to bottom
  int32_t extra = 0;

  int GetLineY(int n) const;
  int GetStepY(int s) const;
  // The step whose y is nearest to y; the upper one when two are equally near.
  int GetNearestStep(int y) const;
};

// The lines of the stave at record.x, interpolated between its samples: true.
// Before its start or beyond its end the first or last sample is copied whole
// (its own x included): false.
bool InterpolateStaffLines(TStaffLines& record, const TStaveRecord& stave);
// The same for the stave table's current stave.
bool GetCurrentStaveLinesAt(TStaveTable* const* holder, TStaffLines& record);
