#include "recognition/signatures/TimeSignVote.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Digits(int numerator, int denominator) { return numerator * 256 + denominator; }

TEST(TimeSignVote, TheStavesOfASystemVoteForItsSignature) {
  struct TCase {
    std::vector<int> codes;
    int code;
  };
  const std::vector<TCase> cases = {
      {{Digits(3, 4), Digits(3, 4), Digits(8, 4)}, Digits(3, 4)},
      // 9 wins the tie with 3 as the later slot, then gives way to 3.
      {{Digits(9, 8), Digits(3, 8)}, Digits(3, 8)},
      // One symbol vote of four staves is too few.
      {{4, 0, 0, 0}, 0},
      {{4, 4, 0, 0}, 4},
      {{2, 2, Digits(4, 4)}, 2},
      // A single stave's 8/8: two votes exceed min(1, 2).
      {{Digits(8, 8)}, Digits(8, 8)},
      // 8 over a numerator of 8 needs more than two votes on larger systems.
      {{Digits(8, 8), 0}, 0},
      {{Digits(8, 8), Digits(8, 8)}, Digits(8, 8)},
      {{0, 0}, 0},
      {{}, 0},
      // Beats and notes past 19 have slots of their own.
      {{Digits(16, 4), Digits(16, 4)}, Digits(16, 4)},
      {{Digits(3, 32), Digits(3, 32), 0}, Digits(3, 32)},
      {{Digits(2, 64)}, Digits(2, 64)},
      {{Digits(99, 2), Digits(99, 2), Digits(9, 2)}, Digits(99, 2)},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(VoteSystemTimeSignature(c.codes).code, c.code) << c.codes.size() << " staves, first " << (c.codes.empty() ? 0 : c.codes[0]);
  }
  EXPECT_TRUE(VoteSystemTimeSignature(std::vector<int>{4, 4, 0}).symbol);
}

TEST(TimeSignVote, ASystemKeepsItsSignatureOnAQuarterOfItsStaves) {
  EXPECT_FALSE(KeepsSystemTimeSignature(std::vector<int>{4, 0, 0, 0, 0}));
  EXPECT_TRUE(KeepsSystemTimeSignature(std::vector<int>{4, 0, 0, 0}));
  EXPECT_TRUE(KeepsSystemTimeSignature(std::vector<int>{}));
}

TEST(TimeSignVote, GrownWindowsStayOnThePage) {
  TRleRect r;
  r.Set(10, 20, 100, 80);
  TRleRect expected;
  expected.Set(0, 15, 105, 85);
  EXPECT_EQ(GrowRect16(r, 12, 5, 105, 200), expected);
  expected.Set(12, 20, 98, 80);
  EXPECT_EQ(GrowRect16(r, -2, 0, 500, 500), expected);
}

}  // namespace
