// The accuracy of slurs and ties on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/recognisers/ArcsTally.h"

namespace arcs_truth {

TEST(ArcsAccuracy, SlursAndTiesOfDegradedPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = DegradedArcPages();
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

}  // namespace arcs_truth
