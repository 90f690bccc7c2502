/*
 * Checks GetBeatGroupSize against a table of metres: halves and quarters give 1 except 6/4 and
 * 5/4, eighths give 3 except 4/8 and 8/8, and other denominators, zero included, give 2.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "midi/BeatGroups.h"

TEST(BeatGroups, MetresThenDenominatorsThenTwo) {
  struct Case {
    int32_t numerator, denominator, size;
  };
  for (const Case& c : {Case{2, 4, 1}, Case{3, 4, 1}, Case{4, 4, 1}, Case{6, 4, 3}, Case{5, 4, 2}, Case{3, 8, 3},
                        Case{4, 8, 2}, Case{6, 8, 3}, Case{8, 8, 2}, Case{9, 8, 3}, Case{12, 8, 3}, Case{7, 8, 3},
                        Case{2, 2, 1}, Case{3, 2, 1}, Case{3, 16, 2}, Case{4, 0, 2}, Case{0, 0, 2}}) {
    EXPECT_EQ(GetBeatGroupSize(c.numerator, c.denominator), c.size) << c.numerator << "/" << c.denominator;
  }
}
