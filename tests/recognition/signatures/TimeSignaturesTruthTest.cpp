// The time signatures and multi-measure rests of drawn pages, recognised
// through every step built so far, as the page score receives them; the
// octave lines the localiser page holds. The shares over many pages, clean
// and degraded, are the accuracy benchmark's.

#include <gtest/gtest.h>

#include "recognition/signatures/TimeSignaturesTally.h"

namespace time_signatures_truth {

// One clean page the whole way, as a user's page goes; the shares over
// the four clean pages and the degraded ones are the accuracy benchmark's.
TEST(TimeSignaturesTruth, SignaturesAndRestCountsOfDrawnPagesReachThePageScore) {
  const TTimeTally tally = TallyTimePage(CTruthPage(300, 41, 6, 630, ETruthContent::kTimeSignatures));
  ReportTimeTally("clean", tally);
  ASSERT_GE(tally.signatures.drawn, 5);
  ASSERT_GE(tally.rests.drawn, 5);
  EXPECT_GE(3 * tally.signatures.right, 2 * tally.signatures.drawn);
  EXPECT_GE(5 * tally.rests.right, tally.rests.drawn);
  EXPECT_EQ(tally.stems, 0);
}

// Measured: 22 of 22; with their side, engravers' hooks, 17 of 17 (over the
// pages of seeds 61 to 63, the accuracy benchmark's, 34 of 34 and 27 of 27).
TEST(TimeSignaturesTruth, OctaveLinesAreFoundOnTheirStaveWithTheirSideAndExtent) {
  TOctaveTally tally;
  for (unsigned seed : {61u, 62u}) tally.Add(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines));
  tally.Report("clean");
  ASSERT_GE(tally.any.drawn, 12);
  ASSERT_GE(tally.withSide.drawn, 12);
  ExpectTimeShare(tally.any, 90, "octave lines");
  ExpectTimeShare(tally.withSide, 90, "octave lines with their side");
}

}  // namespace time_signatures_truth
