// Octave lines of drawn pages as the page score receives them: each drawn
// line counts when an octave span of its direction (above the staff or
// below it) starts in the measure where it was drawn to start and ends in
// the measure where it was drawn to end. Measured over the clean pages of
// seeds 61 to 63 and the three degraded ones of the accuracy benchmark:
// clean 34 of 34, degraded 34 of 34.

#include <gtest/gtest.h>

#include "recognition/localise/OctaveSpansTally.h"

namespace octave_spans_truth {

// Two clean pages, and the turned one of the degraded.
TEST(OctaveLinesTruth, OctaveLinesReachThePageScoreAboveOrBelowWithTheirExtent) {
  TOctaveSpanTally clean;
  for (unsigned seed : {61u, 62u}) {
    clean.Add(TallyOctaveSpans(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines)));
  }
  const TOctaveSpanTally degraded = TallyDegradedOctaveSpans(2);
  ReportOctaveSpans("clean", clean);
  ASSERT_GE(clean.drawn, 12);
  EXPECT_GE(clean.right * 100, clean.drawn * 90);
  EXPECT_LE(clean.stored, clean.drawn);
  ASSERT_GE(degraded.drawn, 6);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82);
}

}  // namespace octave_spans_truth
