// The note heads the localiser page's steps leave on the stems of drawn
// pages (chords with seconds and ledger lines above and below, filled and
// hollow heads, beamed groups), scored against the heads the painter drew
// with each stem: found on the stem at the drawn step, or held where no
// head was drawn.

#include <gtest/gtest.h>

#include "recognition/stems/StemHeadsTally.h"

namespace stem_heads_truth {

// Without the flags found, the white between the stacked flags of a stem
// pointing down with three or four flags passes the hollow-head test, and
// the head net may call it filled (37 of 603 heads held were such). The
// flags, counted by the flag net, drop those heads.
TEST(StemHeadsTruth, TheHeadsOfDrawnStemsAreFoundAtTheirStepsAndFewOthers) {
  const THeadsTally tally = TallyClean({3});
  Report("clean", tally);
  ASSERT_GT(tally.drawn, 200);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  ASSERT_GT(tally.held, 200);
  EXPECT_LE(tally.extra * 100, tally.held * 3);
}

TEST(StemHeadsTruth, TheGeometricFlagCountFollowsSetting520) {
  const CTruthPage truth(300, 5, 6, 630, ETruthContent::kChords);
  const TFlagTally geometric = TallyFlags(truth, true);
  const TFlagTally net = TallyFlags(truth, false);
  ASSERT_GT(geometric.flagged, 20);
  ASSERT_EQ(net.flagged, geometric.flagged);
  // Measured 38 of 58: the geometric count misses the flags of some stems.
  EXPECT_GE(geometric.counted * 100, geometric.flagged * 60);
  EXPECT_EQ(geometric.reaching, geometric.counted);
  EXPECT_GE(net.right * 100, net.flagged * 90);
  EXPECT_EQ(net.reaching, net.counted);
}

}  // namespace stem_heads_truth
