// The accuracy of octave lines reaching the page score with their side and
// extent, over clean drawn pages and pages degraded in every way.

#include <gtest/gtest.h>

#include <iterator>

#include "recognition/longmarks/OctaveSpansTally.h"

namespace octave_spans_truth {

TEST(OctaveLinesAccuracy, OctaveLinesReachThePageScoreAboveOrBelowWithTheirExtent) {
  TOctaveSpanTally clean, degraded;
  for (unsigned seed : {61u, 62u, 63u}) {
    clean.Add(TallyOctaveSpans(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines)));
  }
  for (size_t k = 0; k < std::size(kOctaveDegradations); ++k) degraded.Add(TallyDegradedOctaveSpans(k));
  ReportOctaveSpans("clean", clean);
  ReportOctaveSpans("degraded", degraded);
  ASSERT_GE(clean.drawn, 12);
  EXPECT_GE(clean.right * 100, clean.drawn * 90);
  EXPECT_LE(clean.stored, clean.drawn);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82);
}

}  // namespace octave_spans_truth
