// The accuracy of barlines splitting their systems on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/barlines/BarlinesTally.h"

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

// Stems must not split measures. A stem rising from a head on or near the
// bottom line exactly to the top line (or falling from the top to the
// bottom line) spans a single stave as a barline does; the head beside its
// foot tells it apart. Stacked flags of short notes curl into a column of
// their own that the stem search takes for a headless stem; lying in the
// flags of a stem, it is no barline stroke. Measured (seed 1, 300 dpi):
// 25, 7 and 4 extra bar columns on the tuplets, music and chords pages
// before, 0 on each and on the stems-to-the-top-line page after.
TEST(BarlinesAccuracy, StemsReachingTheTopLineSplitNoMeasures) {
  const ETruthContent kinds[] = {ETruthContent::kTuplets, ETruthContent::kMusic, ETruthContent::kChords,
                                 ETruthContent::kTopLineStems};
  for (const ETruthContent content : kinds) {
    const int extra = CountFalseColumns(CTruthPage(kTruthDpi, 1, 6, 630, content));
    EXPECT_EQ(extra, 0) << "content " << static_cast<int>(content);
  }
}

}  // namespace barlines_truth
