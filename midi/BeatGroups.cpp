/*
 * Looks for the exact time signature first and then for the denominator alone: 6/4 gives 3 from
 * the first table, while 5/4 is not listed there and gets 2 from the second.
 */
#include "midi/BeatGroups.h"

namespace {

struct TMetreGroup {
  int32_t numerator;
  int32_t denominator;
  int32_t size;
};

constexpr TMetreGroup kMetres[] = {
    {2, 4, 1}, {3, 4, 1}, {4, 4, 1}, {6, 4, 3}, {3, 8, 3}, {4, 8, 2}, {6, 8, 3}, {8, 8, 2}, {9, 8, 3}, {12, 8, 3},
};

// The numerators are 0 because the second search never reads them.
constexpr TMetreGroup kDenominators[] = {{0, 2, 1}, {0, 4, 2}, {0, 8, 3}};

constexpr int32_t kOtherDenominator = 2;

}  // namespace

int32_t GetBeatGroupSize(int32_t numerator, int32_t denominator) {
  for (const TMetreGroup& metre : kMetres) {
    if (metre.numerator == numerator && metre.denominator == denominator) return metre.size;
  }
  for (const TMetreGroup& entry : kDenominators) {
    if (entry.denominator == denominator) return entry.size;
  }
  return kOtherDenominator;
}
