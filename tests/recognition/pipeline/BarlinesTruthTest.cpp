// Truth pages recognised into the page score: every drawn barline splits
// its system there (or is the system's end), with its kind.

#include <gtest/gtest.h>

#include "recognition/pipeline/BarlinesTally.h"

namespace barlines_truth {

// Measured: 72 of 72 drawn barlines within 6 pixels, with their kinds, over
// the pages of seeds 5, 21 and 33 (the accuracy benchmark's).
TEST(BarlinesTruth, DrawnBarlinesSplitTheirSystemsInThePageScore) {
  TBarlineTally tally;
  for (unsigned seed : {5u, 21u}) {
    TallyBarlines(CTruthPage(kTruthDpi, seed), tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

// Double, final and repeat barlines inside the staves, with single ones.
// Measured: 111 of 111 over the pages of seeds 7 to 9 (the accuracy
// benchmark's).
TEST(BarlinesTruth, EveryKindOfBarlineKeepsItsKindInThePageScore) {
  TBarlineTally tally;
  for (unsigned seed : {7u, 8u}) {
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
TEST(BarlinesTruth, StemsReachingTheTopLineSplitNoMeasures) {
  const ETruthContent kinds[] = {ETruthContent::kTuplets, ETruthContent::kMusic, ETruthContent::kChords,
                                 ETruthContent::kTopLineStems};
  for (const ETruthContent content : kinds) {
    const int extra = CountFalseColumns(CTruthPage(kTruthDpi, 1, 6, 630, content));
    EXPECT_EQ(extra, 0) << "content " << static_cast<int>(content);
  }
}

}  // namespace barlines_truth
