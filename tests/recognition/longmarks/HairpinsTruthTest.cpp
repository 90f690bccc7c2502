// Hairpins of drawn pages as the page score receives them: each drawn
// hairpin counts when a hairpin of its kind starts in the measure where it
// was drawn to start and ends in the measure where it was drawn to end. The
// figures over degraded pages and engraved ones are the accuracy
// benchmark's.

#include <gtest/gtest.h>

#include "recognition/longmarks/HairpinsTally.h"
#include "support/RecognitionHarness.h"

namespace {

// Hairpins opened one and a half spaces or one, as editors and engravers
// set them; nothing else on the page is taken for a hairpin, and none is
// stored twice. One page the whole way, as a user's page goes; both clean
// pages are the accuracy benchmark's.
TEST(HairpinsTruth, HairpinsOfDrawnPagesReachThePageScoreWithTheirKindAndExtent) {
  const THairpinTally tally = TallyHairpins(CTruthPage(300, 1, 6, 630, ETruthContent::kHairpins));
  ReportHairpins("clean", tally);
  const int drawn = tally.drawnOf[1] + tally.drawnOf[2], right = tally.rightOf[1] + tally.rightOf[2];
  ASSERT_GT(drawn, 10);
  EXPECT_GE(right * 100, drawn * 90) << right << " of " << drawn;
  EXPECT_LE(tally.stored, tally.drawn);
}

// Printed pens thinned by a pixel still give legs of two or three pixels,
// which the finders take (measured 21 of 21), where the painter's own pen
// thinned to one pixel gives none.
TEST(HairpinsTruth, EngravedHairpinsOfAThinnedPageReachThePageScore) {
  const THairpinTally tally = DegradedHairpinPages({{-1, 0, 0, 0, 2}}, ETruthContent::kEngravedHairpins, 44);
  ASSERT_GT(tally.drawn, 10);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  EXPECT_LE(tally.stored, tally.drawn);
}

}  // namespace
