// Endings of drawn pages as the page score receives them: each drawn
// ending counts when the barline it starts at carries its passes and, for
// a closed one, the barline it ends at closes it. The figures over more
// pages, clean and degraded, are the accuracy benchmark's: clean 29 of 29,
// degraded 41 of 48, all of the misses on the thinned page (0 of 7).

#include <gtest/gtest.h>

#include "recognition/longmarks/EndingsTally.h"

namespace endings_truth {

// One page the whole way, as a user's page goes. Measured: 10 of 10 (19 of
// 19 with the page of seed 2).
TEST(EndingsTruth, EndingsOfDrawnPagesReachThePageScoreWithTheirPasses) {
  const TEndingTally tally = TallyEndings(CTruthPage(300, 1, 6, 630, ETruthContent::kEndings));
  ReportEndings("clean", tally);
  ASSERT_GT(tally.drawn, 8);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

}  // namespace endings_truth
