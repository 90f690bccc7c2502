// The accuracy of the beam segments of drawn stems on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/beams/StemBeamFinderTally.h"

namespace stem_beam_truth {

TEST(StemBeamFinderAccuracy, DegradedPagesKeepMostSegments) {
  TSegmentTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 30;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kBeams);
    truth.Degrade(degradation);
    TSegmentTally one;
    TallySegments(truth, one);
    ReportSegments(("degradation " + std::to_string(seed - 30)).c_str(), one);
    tally.beamed += one.beamed, tally.found += one.found, tally.single += one.single, tally.stray += one.stray;
  }
  ReportSegments("degraded", tally);
  ASSERT_GT(tally.beamed, 200);
  // Measured 427 of 431 over these pages (190 of 190 clean); one single
  // stem of 77 on the thickened pages took a segment.
  EXPECT_GE(tally.found * 100, tally.beamed * 95);
  EXPECT_LE(tally.stray * 100, tally.single * 5);
}

TEST(StemBeamFinderAccuracy, CleanPagesGiveBeamedStemsTheirSegment) {
  TSegmentTally tally;
  for (unsigned seed : {3u, 4u}) {
    TallySegments(CTruthPage(300, seed, 6, 630, ETruthContent::kBeams), tally);
    TallySegments(CTruthPage(300, seed, 6, 630, ETruthContent::kMusic), tally);
  }
  ReportSegments("clean", tally);
  ASSERT_GT(tally.beamed, 100);
  ASSERT_GT(tally.single, 50);
  EXPECT_GE(tally.found * 100, tally.beamed * 95);
  EXPECT_LE(tally.stray * 100, tally.single * 5);
}

}  // namespace stem_beam_truth
