// The time signatures, multi-measure rests and octave lines of degraded
// drawn pages.

#include <gtest/gtest.h>

#include "recognition/signatures/TimeSignaturesTally.h"

namespace time_signatures_truth {

// Measured: signatures 24 of 24, rests 22 of 24; no stem left on a
// signature.
TEST(TimeSignaturesAccuracy, CleanPagesKeepTheirSignaturesAndRestCounts) {
  TTimeTally sum;
  for (unsigned seed : {41u, 42u, 43u, 44u}) {
    sum.Add(TallyTimePage(CTruthPage(300, seed, 6, 630, ETruthContent::kTimeSignatures)));
  }
  ReportTimeTally("clean", sum);
  EXPECT_EQ(sum.stems, 0);
  ExpectTimeShare(sum.signatures, 95, "time signatures");
  ExpectTimeShare(sum.rests, 90, "multi-measure rests");
}

// Measured: signatures 24 of 24, rests 21 of 24; no stem left on a
// signature.
TEST(TimeSignaturesAccuracy, DegradedPagesKeepTheirSignaturesAndRestCounts) {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TTimeTally sum;
  unsigned seed = 50;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kTimeSignatures);
    truth.Degrade(degradation);
    sum.Add(TallyTimePage(truth));
  }
  ReportTimeTally("degraded", sum);
  EXPECT_EQ(sum.stems, 0);
  ExpectTimeShare(sum.signatures, 87, "time signatures, degraded");
  ExpectTimeShare(sum.rests, 82, "multi-measure rests, degraded");
}

// Measured: 34 of 34; with their side, engravers' hooks, 27 of 27.
TEST(TimeSignaturesAccuracy, CleanPagesKeepTheirOctaveLines) {
  TOctaveTally tally;
  for (unsigned seed : {61u, 62u, 63u}) tally.Add(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines));
  tally.Report("clean");
  ASSERT_GE(tally.any.drawn, 12);
  ASSERT_GE(tally.withSide.drawn, 12);
  ExpectTimeShare(tally.any, 90, "octave lines");
  ExpectTimeShare(tally.withSide, 90, "octave lines with their side");
}

// Measured: 34 of 34; with their side 23 of 23.
TEST(TimeSignaturesAccuracy, DegradedPagesKeepTheirOctaveLines) {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}};
  TOctaveTally tally;
  unsigned seed = 70;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kOctaveLines);
    truth.Degrade(degradation);
    tally.Add(truth);
  }
  tally.Report("degraded");
  ExpectTimeShare(tally.any, 82, "octave lines, degraded");
  ExpectTimeShare(tally.withSide, 82, "octave lines with their side, degraded");
}

}  // namespace time_signatures_truth
