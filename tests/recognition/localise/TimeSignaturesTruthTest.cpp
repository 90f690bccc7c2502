// The time signatures and multi-measure rests of drawn pages, recognised
// through every step built so far, as the page score receives them; the
// octave lines the localiser page holds. Degraded pages are the accuracy
// benchmark's.

#include <gtest/gtest.h>

#include "recognition/localise/TimeSignaturesTally.h"

namespace time_signatures_truth {

const TTimeTally& CleanTimePages() {
  static const TTimeTally tally = [] {
    TTimeTally sum;
    for (unsigned seed : {41u, 42u, 43u}) {
      sum.Add(TallyTimePage(CTruthPage(300, seed, 6, 630, ETruthContent::kTimeSignatures)));
    }
    ReportTimeTally("clean", sum);
    return sum;
  }();
  return tally;
}

// The whole way: drawn signatures and rests reach the page score, and no
// stem stays on a signature that was recognised.
TEST(TimeSignaturesTruth, SignaturesAndRestCountsOfDrawnPagesReachThePageScore) {
  const TTimeTally& tally = CleanTimePages();
  ASSERT_GE(tally.signatures.drawn, 15);
  ASSERT_GE(tally.rests.drawn, 15);
  EXPECT_GE(3 * tally.signatures.right, 2 * tally.signatures.drawn);
  EXPECT_GE(5 * tally.rests.right, tally.rests.drawn);
  EXPECT_EQ(tally.stems, 0);
}

// Measured: 18 of 18 (with the fourth page of the accuracy benchmark 24 of
// 24).
TEST(TimeSignaturesTruth, NinetyFivePercentOfSignaturesAreRight) {
  ExpectTimeShare(CleanTimePages().signatures, 95, "time signatures");
}

// Measured: 18 of 18 (with the fourth page of the accuracy benchmark 22 of
// 24).
TEST(TimeSignaturesTruth, NinetyPercentOfMultiRestCountsAreRight) {
  ExpectTimeShare(CleanTimePages().rests, 90, "multi-measure rests");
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
