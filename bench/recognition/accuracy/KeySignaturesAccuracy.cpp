// The accuracy of key signatures over six drawn pages, clean and degraded,
// and of the page-wide recognisers alone.

#include <gtest/gtest.h>

#include "recognition/signatures/KeySignaturesTally.h"

namespace key_signatures_truth {

TEST(KeySignaturesAccuracy, KeysOfDrawnPagesReachThePageScoreWithTheirCountAndKind) {
  const TKeyTally tally = CleanKeyPages();
  ASSERT_GT(tally.drawn, 0);
  EXPECT_GE(tally.right * 100, tally.drawn * 95) << tally.right << " of " << tally.drawn;
}

TEST(KeySignaturesAccuracy, KeysOfDegradedPagesReachThePageScoreWithTheirCountAndKind) {
  const TKeyTally tally = DegradedKeyPages();
  ASSERT_GT(tally.drawn, 0);
  EXPECT_GE(tally.right * 100, tally.drawn * 87) << tally.right << " of " << tally.drawn;
}

// The page-wide recognisers on their own (no clef known to the scan): keys
// of two signs or more in every clef. Measured: 24 of 28, the misses keys of
// 6 or 7 signs counted short; no key where none was drawn.
TEST(KeySignaturesAccuracy, TheRecognisersAloneFindKeysOfTwoSignsOrMore) {
  const TKeyTally tally = RecogniserKeyPages();
  ASSERT_GT(tally.drawn, 0);
  EXPECT_GE(tally.right * 100, tally.drawn * 80) << tally.right << " of " << tally.drawn;
  EXPECT_EQ(tally.wrongKind, 0);
  EXPECT_EQ(tally.stray, 0);
}

}  // namespace key_signatures_truth
