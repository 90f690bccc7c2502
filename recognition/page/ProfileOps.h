#pragma once
// Operations on an array that a profile filled, indexed from the left edge of
// the rectangle the profile was taken over.

#include <cstdint>
#include <vector>

#include "recognition/page/RleRect.h"

// A value histogram: one counter a value 0 to h - 1 (h the rectangle's height).
// The caller sets the reference value and the peak count before
// FindHistogramPeak.
struct THistogramRecord {
  TRleRect rect;
  uint16_t spare[2] = {};
  uint16_t reference = 0;
  uint16_t peakCount = 0;
  std::vector<uint16_t> counters;
};

// Scanning from the right: left plus the index of the first value below
// (respectively at least) the threshold, or left - 1 when there is none.
int FindLastBelow(int threshold, const TRleRect& rect, const uint16_t* values);
int FindLastAtLeast(int threshold, const TRleRect& rect, const uint16_t* values);

// p1 less p2 (never below 0) over the columns the two profiles' rectangles
// share: 0 when they share none.
int SubtractColumnProfile(const TRleRect& r1, uint16_t* p1, const TRleRect& r2, const uint16_t* p2);

// Counter k (of bottom - top) becomes the number of columns from firstColumn,
// below both columnLimit and the right edge, whose value reaches k. Returns 0.
int BuildCumulativeHistogram(const TRleRect& rect, int firstColumn, int columnLimit,
                             const uint16_t* values, uint16_t* counters);

// Counts each of the right - left values into its counter (values at or above
// the height have none and are not counted); returns the largest counter from
// value 2 up, 0 when the height is 2 or less.
int BuildValueHistogram(const TRleRect& rect, const uint16_t* values, THistogramRecord& record);

// The lowest value (from 2 up) at which the counters cluster, searched at
// falling levels from three quarters of the peak count down to half of it;
// 4087 when nothing is found above the reference value and a quarter, and
// that bound itself for a peak count of 0.
int FindHistogramPeak(const THistogramRecord& record);

// Mends a profile in which -1 marks an invalid entry. With repair set, entries
// above the limit, jumps of more than 5 and entries stranded beside invalid
// ones are first made invalid; every run of invalid entries is then replaced by
// the straight line between the valid entries on either side (0 beyond the
// last valid one).
void RepairProfile(int16_t* values, int count, int limit, bool repair);
