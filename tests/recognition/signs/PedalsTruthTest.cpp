// Pedal marks and measure-repeat signs of drawn pages offered to their
// shape tests as the signs pass will offer its candidates, filed, and
// handed to the page score.

#include <gtest/gtest.h>

#include "recognition/signs/PedalsTally.h"
#include "recognition/symbols/LocPage.h"
#include "support/RecognitionHarness.h"

namespace {

// The clean page of marks and the clean page of signs, each recognised
// once for the cases that read what its own run found and those that offer
// the drawn marks. Two clean pages of every content and the degraded pages
// are the accuracy benchmark's.
const TPedalMarkRuns& CleanPedalMarkPages() {
  static const TPedalMarkRuns runs = [] {
    const TPedalMarkRuns page = PedalMarkRunsOf(CTruthPage(300, 1, 6, 630, ETruthContent::kMarks));
    ReportPedalMarkRuns("clean", page);
    return page;
  }();
  return runs;
}

const TRepeatRuns& CleanRepeatPage() {
  static const TRepeatRuns runs = RepeatRunsOf(CTruthPage(300, 1, 6, 630, ETruthContent::kSigns));
  return runs;
}

// Measured: 20 of 20 stars (on the benchmark's two clean pages 35 of 35),
// no time signature taken for a pedal mark. The candidates stand at the
// reference; the stars' own features, measured on the box the dynamics
// recogniser fits (edges inclusive), lie 37.0 from it (the first invariant
// 263 against 227: the ink stands in knobs about a hollow ring), within the
// star's limit.
TEST(PedalsTruth, ReleaseStarsOfDrawnPagesReachThePageScore) {
  const TPedalTally& clean = CleanPedalMarkPages().offered;
  ASSERT_GT(clean.drawn[1], 10);
  EXPECT_GE(clean.right[1] * 100, clean.drawn[1] * 90) << clean.right[1] << " of " << clean.drawn[1];
  EXPECT_EQ(clean.stored, clean.filed);
  EXPECT_LE(clean.stray * 10, clean.filed);
}

// Each sign offered without its full stop, 3.65 by 2.2 spacings. The music
// font's Ped sweeps the ascender of its d higher than the stem of its P
// (27 pixels of a column to 25): the column test asks the left third for
// three quarters of the tallest column. Measured: 15 of 15 (on the
// benchmark's two clean pages 32 of 32). The sign set in heavy text letters
// instead (serif and sans faces, upright and italic, two spacings high) is
// 4.0 to 6.0 spacings wide without its dot, over the size test.
TEST(PedalsTruth, PedSignsOfDrawnPagesReachThePageScore) {
  const TPedalTally& clean = CleanPedalMarkPages().offered;
  ASSERT_GT(clean.drawn[0], 10);
  EXPECT_GE(clean.right[0] * 100, clean.drawn[0] * 90) << clean.right[0] << " of " << clean.drawn[0];
  EXPECT_EQ(clean.stored, clean.filed);
}

// The whole way, each page recognised by its own run: the signs pass
// offers pieces of the marks, the dynamics recogniser fits and measures
// them and the pedal net confirms them. Measured: 15 of 15 Ped signs and
// 20 of 20 stars of the music font (on the benchmark's two clean pages 32 of
// 32 and 35 of 35), nothing filed from a time signature, every filed mark
// stored.
TEST(PedalsTruth, PedalMarksFoundByThePageRunReachThePageScore) {
  const TPedalTally& clean = CleanPedalMarkPages().pageRun;
  for (int k : {0, 1}) {
    ASSERT_GT(clean.drawn[k], 10);
    EXPECT_GE(clean.right[k] * 100, clean.drawn[k] * 90) << k << ": " << clean.right[k] << " of " << clean.drawn[k];
  }
  EXPECT_EQ(clean.stray, 0);
  EXPECT_EQ(clean.stored, clean.filed);
}

// Measured on the clean page: 21 of 21 signs taken, each marking its
// measure; no rest or accidental taken (42 of 42 over the benchmark's two).
TEST(PedalsTruth, MeasureRepeatsOfDrawnPagesMarkTheirMeasures) {
  const TRepeatTally& clean = CleanRepeatPage().offered;
  ASSERT_GT(clean.drawn, 10);
  EXPECT_GE(clean.flagged * 100, clean.drawn * 95) << clean.flagged << " of " << clean.drawn;
  EXPECT_EQ(clean.stray, 0);
}

// The lines are offered to the tracker as soon as the page's staves and
// measures stand; the symbol steps after them find nothing the tally reads.
constexpr std::string_view kLinesLastStage = "measures";

// Measured on the clean page: 38 of 38 lines, every notch a break (76 of 76
// over the benchmark's two).
TEST(PedalsTruth, PedalLinesOfDrawnPagesReachThePageScoreWithTheirNotches) {
  const TLineTally clean = PedalLinesEndingAfter(CTruthPage(300, 1, 6, 630, ETruthContent::kPedalLines), kLinesLastStage);
  ASSERT_GT(clean.drawn, 20);
  EXPECT_GE(clean.right * 100, clean.drawn * 90) << clean.right << " of " << clean.drawn;
  EXPECT_GE(clean.stored, clean.right);
}

// One degraded page, thinned to one-pixel lines, speckled and turned: the
// tracker measures a turned line on its own row and follows one-pixel lines
// over their steps and one-pixel strokes from row to row (the degraded
// pages of the accuracy benchmark gave 94 of 147 before).
TEST(PedalsTruth, PedalLinesOfAThinnedTurnedPageReachThePageScoreWithTheirNotches) {
  const TTruthDegradation& worn = kPedalDegradations[3];
  CTruthPage truth(300, worn.seed, 6, 630, ETruthContent::kPedalLines);
  truth.Degrade(worn);
  const TLineTally degraded = PedalLinesEndingAfter(truth, kLinesLastStage);
  ASSERT_GT(degraded.drawn, 20);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82) << degraded.right << " of " << degraded.drawn;
}

// A tuplet bracket below its notes is a hooked line too; thinned to a
// pixel, 10 of this page's 21 tuplets below their notes were filed as pedal
// lines until the tracker looked for the number over the line.
TEST(PedalsTruth, ThinnedTupletBracketsAreNoPedalLines) {
  CTruthPage truth(300, 40, 6, 630, ETruthContent::kTuplets);
  truth.Degrade(TTruthDegradation{-1, 0, 0, 0, 7});
  int brackets = 0, filed = 0;
  const CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kTuplet || s.second >= 0) continue;
      ++brackets;
      for (int i = 0; i < page.longPedals.GetCount(); ++i) {
        const RECT& r = page.longPedals.GetItem(i)->rect;
        filed += r.left <= s.box.right && r.right > s.box.left && r.top <= s.box.bottom && r.bottom > s.box.top;
      }
    }
  });
  ASSERT_GT(brackets, 10);
  EXPECT_EQ(filed, 0) << "of " << brackets;
}

// Measured on the clean page: 63 of 63, none given to a chord drawn
// without (142 of 142 over the benchmark's two).
TEST(PedalsTruth, ArpeggiosOfDrawnPagesReachTheirChordsInThePageScore) {
  const TArpeggioTally clean = ArpeggiosOf(CTruthPage(300, 1, 6, 630, ETruthContent::kArpeggios));
  ASSERT_GT(clean.drawn, 20);
  EXPECT_GE(clean.right * 100, clean.present * 90) << clean.right << " of " << clean.present;
  EXPECT_GE(clean.present * 100, clean.drawn * 90) << clean.present << " of " << clean.drawn;
  EXPECT_EQ(clean.stray, 0);
}

// The whole way on the clean page: 21 of 21 signs filed and marking their
// measures, no stray (over the benchmark's two pages 42 of 42, 1 stray: a
// sharp before a head, which the shape test and the net both take); the
// degraded pages are the benchmark's too.
TEST(PedalsTruth, MeasureRepeatsFoundByThePageRunMarkTheirMeasures) {
  const TRepeatTally& clean = CleanRepeatPage().pageRun;
  ASSERT_GT(clean.drawn, 10);
  EXPECT_GE(clean.flagged * 100, clean.drawn * 95) << clean.flagged << " of " << clean.drawn;
  EXPECT_LE(clean.stray * 20, clean.taken) << clean.stray;
}

}  // namespace
