// Truth pages recognised into the page score: every drawn barline splits
// its system there (or is the system's end), with its kind.

#include <gtest/gtest.h>

#include "recognition/barlines/BarlinesTally.h"

namespace barlines_truth {

// One page the whole way, as a user's page goes. Measured: 72 of 72 drawn
// barlines within 6 pixels, with their kinds, over the pages of seeds 5, 21
// and 33 (the accuracy benchmark's).
TEST(BarlinesTruth, DrawnBarlinesSplitTheirSystemsInThePageScore) {
  TBarlineTally tally;
  TallyBarlines(CTruthPage(kTruthDpi, 5), tally);
  if (HasFatalFailure()) return;
  ReportBarlines("clean", tally);
  ASSERT_GT(tally.drawn, 15);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

// Double, final and repeat barlines inside the staves, with single ones.
// Measured: 111 of 111 over the pages of seeds 7 to 9 (the accuracy
// benchmark's); the one page here holds every kind.
TEST(BarlinesTruth, EveryKindOfBarlineKeepsItsKindInThePageScore) {
  TBarlineTally tally;
  TallyBarlines(CTruthPage(kTruthDpi, 7, 6, 630, ETruthContent::kBarlines), tally);
  if (HasFatalFailure()) return;
  ReportBarlines("kinds", tally);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

// Stems must not split measures. A stem rising from a head on or near the
// bottom line exactly to the top line (or falling from the top to the
// bottom line) spans a single stave as a barline does; the head beside its
// foot tells it apart. Measured (seed 1, 300 dpi): no extra bar column on
// the page of such stems. The tuplets, music and chords pages, whose
// stacked flags once made columns of their own, are the accuracy
// benchmark's.
TEST(BarlinesTruth, StemsReachingTheTopLineSplitNoMeasures) {
  EXPECT_EQ(CountFalseColumns(CTruthPage(kTruthDpi, 1, 6, 630, ETruthContent::kTopLineStems)), 0);
}

}  // namespace barlines_truth
