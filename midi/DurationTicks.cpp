/*
 * Computes note values by shifting the quarter's ticks, and scales counts through a 64-bit product
 * so that it cannot overflow before the division.
 */
#include "midi/DurationTicks.h"

namespace {

constexpr int32_t kQuarterTicks = 0x4000;

}  // namespace

int32_t NoteValueTicks(int unit, int dots) {
  if (unit <= 0) unit = 4;
  int32_t value = kQuarterTicks;
  if (unit < 4) {
    value <<= (4 - unit > 14 ? 14 : 4 - unit);
  } else if (unit > 4) {
    value = unit - 4 >= 15 ? 0 : value >> (unit - 4);
  }
  int32_t total = value;
  // Two dots on a quarter give 0x4000 + 0x2000 + 0x1000 = 0x7000; the bound of 31 keeps the shift
  // below the width of the type.
  for (int dot = 1; dot <= dots && dot < 31; ++dot) total += value >> dot;
  return total;
}

int32_t DurationToTicks(int unit, int dots, int32_t value) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * NoteValueTicks(unit, dots) / kQuarterTicks);
}
