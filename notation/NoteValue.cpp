#include "notation/NoteValue.h"

#include <algorithm>

namespace {
constexpr int32_t kQuarter = 0x4000;
// Longer than this no note value can be without leaving 32 bits.
constexpr int kMaxLongerSteps = 16;
}  // namespace

int32_t NoteValueTicks(int32_t noteValue, int32_t dots) {
  if (noteValue == 0) noteValue = 4;
  int32_t length = 0;
  if (noteValue < 4) {
    length = kQuarter << std::min(4 - noteValue, kMaxLongerSteps);
  } else {
    length = noteValue - 4 >= 31 ? 0 : kQuarter >> (noteValue - 4);
  }
  int32_t total = length;
  for (int32_t d = 1; d <= dots && (length >> d) != 0; ++d) total += length >> d;
  return total;
}
