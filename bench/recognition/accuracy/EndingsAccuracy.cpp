// The accuracy of endings reaching the page score with their passes, over
// clean drawn pages and pages degraded in every way.

#include <gtest/gtest.h>

#include <iterator>

#include "recognition/longmarks/EndingsTally.h"

namespace endings_truth {

TEST(EndingsAccuracy, EndingsOfCleanPagesReachThePageScoreWithTheirPasses) {
  TEndingTally tally;
  for (unsigned seed : {1u, 2u, 3u}) tally.Add(TallyEndings(CTruthPage(300, seed, 6, 630, ETruthContent::kEndings)));
  ReportEndings("clean", tally);
  ASSERT_GT(tally.drawn, 25);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

TEST(EndingsAccuracy, EndingsOfDegradedPagesReachThePageScoreWithTheirPasses) {
  TEndingTally tally;
  for (size_t k = 0; k < std::size(kEndingDegradations); ++k) tally.Add(TallyDegradedEndings(k));
  ReportEndings("degraded", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

}  // namespace endings_truth
