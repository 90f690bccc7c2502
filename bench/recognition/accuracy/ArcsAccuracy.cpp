// The accuracy of slurs and ties on drawn pages, clean and degraded.

#include <gtest/gtest.h>

#include "recognition/longmarks/ArcsTally.h"

namespace arcs_truth {

TEST(ArcsAccuracy, SlursAndTiesOfCleanPagesReachThePageScoreOnTheirHeads) {
  TArcTally tally;
  // Each page is drawn, tallied and dropped in turn; just the sums outlive the loop.
  for (unsigned seed : {1u, 2u}) tally.Add(TallyArcs(CTruthPage(300, seed, 6, 630, ETruthContent::kArcs)));
  ReportArcs("clean", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

// The helper draws, degrades and tallies its own pages, so only the limits stand here: of 41 drawn
// arcs 34 must be right, as 41 * 82 = 3362.
TEST(ArcsAccuracy, SlursAndTiesOfDegradedPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = DegradedArcPages();
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

}  // namespace arcs_truth
