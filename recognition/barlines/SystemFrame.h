#pragma once
// Mapping x between the staves of a system and its first stave.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "recognition/page/StaveTable.h"

// The alignment modes of a system's first stave.
constexpr int32_t kModeByDrift = 1;
constexpr int32_t kModeAligned = 2;

// a / b rounded: (a + |b >> 1|) / b, truncated toward zero; 0 for b = 0.
inline int RoundDiv(int a, int b) {
  if (b == 0) return 0;
  return (a + std::abs(b >> 1)) / b;
}

// The shift of x on stave s against the first stave when the staves are
// aligned: the start and end offsets interpolated along the stave.
inline int AlignedShift(const TStaveRecord& s, int x) {
  const int64_t length = int64_t{s.xEnd} - s.xStart;
  if (length == 0) return s.startOffset;
  // Two products of page coordinates together leave 32 bits.
  const int64_t shift = (int64_t{s.startOffset} * std::max<int64_t>(0, int64_t{s.xEnd} - x) +
                         int64_t{s.endOffset} * std::max<int64_t>(0, int64_t{x} - s.xStart)) /
                        length;
  return static_cast<int>(std::clamp<int64_t>(shift, INT32_MIN, INT32_MAX));
}
