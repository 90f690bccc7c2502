// The accuracy of barlines splitting their systems on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/pipeline/BarlinesTally.h"

namespace barlines_truth {

// Measured: 94 of 94.
TEST(BarlinesAccuracy, DegradedPagesKeepMostBarlines) {
  TBarlineTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(kTruthDpi, seed++);
    truth.Degrade(degradation);
    TallyBarlines(truth, tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("degraded", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 90);
}

// Measured: 72 of 72 drawn barlines, with their kinds.
TEST(BarlinesAccuracy, CleanPagesKeepTheirBarlines) {
  TBarlineTally tally;
  for (unsigned seed : {5u, 21u, 33u}) {
    TallyBarlines(CTruthPage(kTruthDpi, seed), tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

// Measured: 111 of 111.
TEST(BarlinesAccuracy, CleanPagesKeepEveryKindOfBarline) {
  TBarlineTally tally;
  for (unsigned seed : {7u, 8u, 9u}) {
    TallyBarlines(CTruthPage(kTruthDpi, seed, 6, 630, ETruthContent::kBarlines), tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("kinds", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

}  // namespace barlines_truth
