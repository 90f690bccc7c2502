/*
 * Turns a note value code and a dot count into a length by shifting the quarter's length.
 */
#include "notation/NoteValue.h"

#include <algorithm>

namespace {
constexpr int32_t kQuarter = 0x4000;
constexpr int32_t kQuarterCode = 4;
constexpr int32_t kShortestCode = 9;
constexpr int32_t kMostDots = 6;
}  // namespace

int32_t NoteValueTicks(int32_t noteValue, int32_t dots) {
  if (noteValue < 1 || noteValue > kShortestCode) noteValue = kQuarterCode;
  dots = std::clamp(dots, 0, kMostDots);
  const int32_t length =
      noteValue < kQuarterCode ? kQuarter << (kQuarterCode - noteValue) : kQuarter >> (noteValue - kQuarterCode);
  int32_t total = length;
  // A dotted quarter gives 0x4000 + 0x2000 = 0x6000; two dots give 0x7000.
  for (int32_t d = 1; d <= dots; ++d) total += length >> d;
  return total;
}
