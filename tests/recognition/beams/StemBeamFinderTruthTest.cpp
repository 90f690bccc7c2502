// The beam segments found from ink densities at the stems of drawn pages:
// the stems of beamed groups get one at their beamed end, and stems drawn
// without a beam get none.

#include <gtest/gtest.h>

#include "recognition/beams/StemBeamFinderTally.h"

namespace stem_beam_truth {

TEST(StemBeamFinderTruth, BeamedStemsHaveTheirSegmentAndSingleStemsNone) {
  TSegmentTally tally;
  TallySegments(CTruthPage(300, 3, 6, 630, ETruthContent::kBeams), tally);
  TallySegments(CTruthPage(300, 3, 6, 630, ETruthContent::kMusic), tally);
  ReportSegments("clean", tally);
  ASSERT_GT(tally.beamed, 80);
  ASSERT_GT(tally.single, 50);
  // Measured 93 of 93, and no single stem with a segment (over the seeds 3
  // and 4 of the accuracy benchmark 190 of 190).
  EXPECT_GE(tally.found * 100, tally.beamed * 95);
  EXPECT_LE(tally.stray * 100, tally.single * 5);
}

}  // namespace stem_beam_truth
