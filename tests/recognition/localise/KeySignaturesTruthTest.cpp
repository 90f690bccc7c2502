// The key signatures of drawn pages as the page score receives them: every
// stave starts with a clef of four kinds and a key of 0 to 7 sharps or
// flats; the stave's first measure must own a key of the drawn count and
// kind (none for a key of no signs). The clef of each stave is handed to
// the key scan as the clef pass would.

#include <gtest/gtest.h>

#include "recognition/localise/KeySignaturesTally.h"

namespace key_signatures_truth {

TEST(KeySignaturesTruth, KeysOfDrawnPagesReachThePageScoreWithTheirCountAndKind) {
  const TKeyTally tally = CleanKeyPages(3);
  ASSERT_GT(tally.drawn, 0);
  EXPECT_GE(tally.right * 100, tally.drawn * 95) << tally.right << " of " << tally.drawn;
}

// The page-wide recognisers on their own (no clef known to the scan): keys
// of two signs or more in every clef. Measured on six pages: 24 of 28, the misses
// keys of 6 or 7 signs counted short; no key where none was drawn. Three
// pages here; six are the accuracy benchmark's.
TEST(KeySignaturesTruth, TheRecognisersAloneFindKeysOfTwoSignsOrMore) {
  const TKeyTally tally = RecogniserKeyPages(3);
  ASSERT_GT(tally.drawn, 0);
  EXPECT_GE(tally.right * 100, tally.drawn * 80) << tally.right << " of " << tally.drawn;
  EXPECT_EQ(tally.wrongKind, 0);
  EXPECT_EQ(tally.stray, 0);
}

}  // namespace key_signatures_truth
