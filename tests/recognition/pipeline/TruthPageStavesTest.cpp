/*
 * Checks a drawn page's own record of its symbols and staves, then uses that record as the
 * expected answer for stave detection. The first three tests look only at CTruthPage. The others
 * copy its ink into a CTestPage, in some cases after degrading the truth page or erasing lines
 * from the copy, and pass it through AnalyseDrawn, which returns the step result and the stave
 * table. Found spacings, line rows and left ends are then compared in pixels with the recorded
 * staves, within small tolerances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "support/TruthPage.h"

namespace {

// Holds its own copy of the stave table, so it stays valid after the page run that produced it is
// gone.
struct TAnalysed {
  EStepResult result = EStepResult::kFailed;
  TStaveTable table{};
};

TAnalysed AnalyseDrawn(const CTruthPage& truth, const CTestPage& page) {
  // Declared before pageRun, which is constructed with it, so it is also destroyed after it.
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  // The resolution and the bitmap description go into the state before AnalysePage, which is given
  // only the pixel bytes.
  pageRun.State().SetResolution(truth.PixelsPerMetre(), truth.PixelsPerMetre());
  pageRun.State().bitmap = page.Bitmap();
  TAnalysed analysed;
  analysed.result = CPageAnalysis(pageRun.State()).AnalysePage(page.Bits());
  // The table is reached through the state of the local pageRun, so it is copied out before the
  // function returns.
  analysed.table = *pageRun.State().staveTable;
  return analysed;
}

TAnalysed Analyse(const CTruthPage& truth) {
  CTestPage page(truth.Width(), truth.Height());
  truth.CopyTo(page);
  return AnalyseDrawn(truth, page);
}

TEST(TruthPageTest, SymbolsAreRecordedWithTheirStaveStepAndBox) {
  const CTruthPage truth(150, 4);
  EXPECT_TRUE(truth.WritePgm(::testing::TempDir() + "truth-page.pgm"));
  ASSERT_EQ(truth.Staves().size(), 6u);
  std::map<ETruthKind, int> kinds;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    ++kinds[symbol.kind];
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(symbol.stave)];
    ASSERT_FALSE(symbol.box.Empty());
    // A symbol may stick out past either end of its stave, but by no more than one line spacing.
    EXPECT_GE(symbol.box.left, stave.left - stave.spacing);
    EXPECT_LE(symbol.box.right, stave.right + stave.spacing);
    // Every symbol has ink of its own where its box says.
    int ink = 0;
    // The box edges are inclusive, hence <= here, unlike FillRect, whose right and bottom are
    // exclusive.
    for (int y = symbol.box.top; y <= symbol.box.bottom; ++y)
      for (int x = symbol.box.left; x <= symbol.box.right; ++x) ink += truth.IsInk(x, y);
    EXPECT_GT(ink, 0);
    if (symbol.kind == ETruthKind::kNoteHead) {
      // Steps count half spacings upwards from the bottom line (0) to the top line (8), while rows
      // count downwards. With a spacing of 20, step 3 lies at top + 50, midway between the lines
      // at top + 40 and top + 60.
      const double y = stave.top + (8 - symbol.step) * stave.spacing / 2.0;
      EXPECT_NEAR(symbol.box.CentreY(), y, 1.5) << symbol.step;
      EXPECT_NEAR(symbol.box.Height(), stave.spacing, 2);
    }
  }
  for (ETruthKind kind : {ETruthKind::kClef, ETruthKind::kTimeSignature, ETruthKind::kNoteHead, ETruthKind::kStem,
                          ETruthKind::kRest, ETruthKind::kBarline}) {
    EXPECT_GT(kinds[kind], 0) << static_cast<int>(kind);
  }
  // The same seed draws the same page.
  const CTruthPage again(150, 4);
  // Equal counts are asserted first, so that back() below picks the symbol at the same position in
  // both lists.
  ASSERT_EQ(again.Symbols().size(), truth.Symbols().size());
  EXPECT_EQ(again.Symbols().back().box.left, truth.Symbols().back().box.left);
}

TEST(TruthPageTest, PagesOfMarksHoldTimeSignaturesAndPedalMarks) {
  const CTruthPage truth(150, 3, 3, 630, ETruthContent::kMarks);
  int numbered = 0, signs = 0, pedals = 0;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(symbol.stave)];
    // A second number above zero marks a time signature written as two figures; one without it is
    // counted as a sign and must carry code 2 or 4.
    if (symbol.kind == ETruthKind::kTimeSignature && symbol.second > 0) {
      ++numbered;
      // Two figures fill the stave from its top line to its bottom line.
      EXPECT_NEAR(symbol.box.top, stave.top, 2);
      EXPECT_NEAR(symbol.box.bottom, stave.top + 4 * stave.spacing, 2);
    } else if (symbol.kind == ETruthKind::kTimeSignature) {
      ++signs;
      EXPECT_TRUE(symbol.code == 2 || symbol.code == 4);
    } else if (symbol.kind == ETruthKind::kPedalMark) {
      ++pedals;
      EXPECT_GT(symbol.box.top, stave.top + 4 * stave.spacing);  // below the stave
    }
  }
  EXPECT_GT(numbered, 5);
  EXPECT_GT(signs, 0);
  EXPECT_GT(pedals, 0);
}

TEST(TruthPageTest, PagesOfChordsHoldAccidentalsDotsFlagsAndLedgerLines) {
  const CTruthPage truth(300, 5, 3, 630, ETruthContent::kChords);
  EXPECT_TRUE(truth.WritePgm(::testing::TempDir() + "truth-chords.pgm"));
  std::map<int, int> accidentals, flags;
  int dots = 0, above = 0, below = 0, seconds = 0;
  const TTruthSymbol* previous = nullptr;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(symbol.stave)];
    ASSERT_FALSE(symbol.box.Empty());
    if (symbol.kind == ETruthKind::kAccidental) ++accidentals[symbol.code];
    if (symbol.kind == ETruthKind::kFlag) {
      ++flags[symbol.code];
      EXPECT_GT(symbol.box.Height(), stave.spacing);
    }
    if (symbol.kind == ETruthKind::kDot) {
      ++dots;
      EXPECT_LT(symbol.box.Width(), stave.spacing / 2);
      EXPECT_LE(std::abs(symbol.box.Width() - symbol.box.Height()), 1);
      // Compared with 0 rather than 1 because the remainder of a negative odd step is -1, as for a
      // dot in a space below the stave.
      EXPECT_NE(symbol.step % 2, 0);  // in a space
    }
    if (symbol.kind == ETruthKind::kLedgerLine) {
      // One line a box, where the staff's lines would go on.
      EXPECT_LE(symbol.box.Height(), 3);
      EXPECT_GT(symbol.box.Width(), stave.spacing);
      EXPECT_EQ(symbol.step % 2, 0);
      // The formula for steps holds outside the stave too: step -2 gives top + 5 spacings, one
      // spacing below the bottom line.
      const double y = stave.top + (8 - symbol.step) * stave.spacing / 2.0;
      EXPECT_NEAR(symbol.box.CentreY(), y, 1.5) << symbol.step;
      above += symbol.step > 8;
      below += symbol.step < 0;
    }
    // Only heads that follow each other directly in the list count, the lower one first: steps 3
    // then 4 make a second, while 4 then 3, or a symbol of another kind between them, do not.
    if (symbol.kind == ETruthKind::kNoteHead && previous && previous->kind == ETruthKind::kNoteHead &&
        symbol.step == previous->step + 1) {
      ++seconds;
      EXPECT_NE(symbol.box.left, previous->box.left);  // a second puts its heads either side of the stem
    }
    previous = &symbol;
  }
  // Indexing the map gives 0 for a code that was never met, so a missing kind fails here instead
  // of being passed over.
  for (int code : {0x80, 0x20, 0x08, 0xc0, 0x30}) EXPECT_GT(accidentals[code], 0) << code;
  for (int count = 1; count <= 4; ++count) EXPECT_GT(flags[count], 0) << count;
  EXPECT_GT(dots, 5);
  EXPECT_GT(above, 5);
  EXPECT_GT(below, 5);
  EXPECT_GT(seconds, 0);
}

struct TStavePageCase {
  const char* name;
  int dpi;
  TTruthDegradation degradation;
};

class TruthPageStavesTest : public ::testing::TestWithParam<TStavePageCase> {};

TEST_P(TruthPageStavesTest, TheStaffFinderFindsEveryStave) {
  const TStavePageCase& c = GetParam();
  CTruthPage truth(c.dpi, 9);
  truth.Degrade(c.degradation);
  const TAnalysed analysed = Analyse(truth);
  EXPECT_EQ(analysed.result, EStepResult::kDone);
  // Asserted, not expected, because the loop below reads six records from the table.
  ASSERT_EQ(analysed.table.count, 6);
  for (int s = 0; s < 6; ++s) {
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s)];
    const TStaveRecord& found = analysed.table.staves[s];
    EXPECT_NEAR(found.lineSpacing, stave.spacing, 1) << s;
    // On a turned page a line changes row along its length, by about 14 rows over 2000 columns at
    // 0.4 degrees, so a single top row cannot be compared. The spacing hardly changes at such
    // angles and is still checked.
    if (c.degradation.degrees != 0) continue;
    ASSERT_GT(found.sampleCount, 0);
    EXPECT_NEAR(found.samples[0].y[0], stave.top, 2) << s;
    // The clef at the start of each stave may hide its first columns.
    EXPECT_NEAR(found.xStart, stave.left, 3 * stave.spacing) << s;
  }
}

// A line one pixel thick at a low resolution that falls between two rows
// vanishes when the page is thresholded, except where other ink crosses it.
void EraseStaffLine(const CTruthPage& truth, CTestPage& page, const TTruthStave& stave, int line) {
  const int centre = stave.top + line * stave.spacing;
  int top = centre, bottom = centre;
  // The thickness of the line is measured at the stave's middle column alone. Should other ink
  // cross there, the walks below stop half a spacing from the centre, before they reach the next
  // line.
  const int x = (stave.left + stave.right) / 2;
  while (top > centre - stave.spacing / 2 && truth.IsInk(x, top - 1)) --top;
  while (bottom < centre + stave.spacing / 2 && truth.IsInk(x, bottom + 1)) ++bottom;
  for (int px = stave.left - stave.spacing; px <= stave.right + stave.spacing; ++px) {
    // Columns where ink goes on beyond the line are left whole, so stems and heads crossing it
    // keep their ink. For a line on rows 100 to 102, rows 98 and 104 are tested and rows 99 to 103
    // cleared. The tests read the truth page, which is not changed, so erasing several lines gives
    // the same result in any order.
    if (truth.IsInk(px, top - 2) || truth.IsInk(px, bottom + 2)) continue;
    for (int y = top - 1; y <= bottom + 1; ++y) page.SetBlack(px, y, false);
  }
}

struct TLostLineCase {
  const char* name;
  std::vector<int> lines;  // 0 the top line
};

class TruthPageStavesLostLineTest : public ::testing::TestWithParam<TLostLineCase> {};

TEST_P(TruthPageStavesLostLineTest, StavesMissingALineAreFoundWithTheirFiveLines) {
  const CTruthPage truth(300, 9);
  CTestPage page(truth.Width(), truth.Height());
  truth.CopyTo(page);
  // The first stave, as where a page's first stave was lost, and one further down.
  for (int s : {0, 3}) {
    for (int line : GetParam().lines) EraseStaffLine(truth, page, truth.Staves()[static_cast<size_t>(s)], line);
  }
  // AnalyseDrawn is called directly because Analyse would make a fresh copy of the truth page,
  // with the erased lines back in place.
  const TAnalysed analysed = AnalyseDrawn(truth, page);
  EXPECT_EQ(analysed.result, EStepResult::kDone);
  ASSERT_EQ(analysed.table.count, 6);
  for (int s = 0; s < 6; ++s) {
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s)];
    const TStaveRecord& found = analysed.table.staves[s];
    EXPECT_NEAR(found.lineSpacing, stave.spacing, 1) << s;
    EXPECT_NEAR(found.xStart, stave.left, 3 * stave.spacing) << s;
    ASSERT_GT(found.sampleCount, 0);
    for (int k = 0; k < found.sampleCount; ++k) {
      const TStaffLines& sample = found.samples[k];
      // Five lines are required in each sample, even where three of them were erased. The
      // assertion also guards the reads of y below.
      ASSERT_EQ(sample.count, 5) << s;
      // A lost line is put where it was, a spacing from its neighbour; with
      // no ink of its own, a pixel further off than a line with ink, and a
      // pixel more for each further line lost.
      const std::vector<int>& lost = GetParam().lines;
      for (int line = 0; line < 5; ++line) {
        const bool erased = (s == 0 || s == 3) && std::find(lost.begin(), lost.end(), line) != lost.end();
        EXPECT_NEAR(sample.y[line], stave.top + line * stave.spacing, erased ? 2 + static_cast<int>(lost.size()) : 2)
            << s << " sample " << k << " line " << line;
      }
    }
  }
}

// Ink massed over the end of a stave whose middle line vanished (a slur over
// a run of beamed notes) does not move the ends of its lines off them.
TEST(TruthPageStavesEndTest, InkOverTheEndOfAStaveMissingItsMiddleLineLeavesItsLinesLevel) {
  const CTruthPage truth(300, 9);
  CTestPage page(truth.Width(), truth.Height());
  truth.CopyTo(page);
  const TTruthStave& stave = truth.Staves()[0];
  EraseStaffLine(truth, page, stave, 2);
  const int v = stave.spacing;
  // With a spacing of 20 the block covers rows top + 10 to top + 37 and columns right - 60 to
  // right - 21. It swallows the second line and stops just above row top + 40, where the erased
  // middle line was.
  page.FillRect(stave.right - 3 * v, stave.top + v / 2, stave.right - v, stave.top + 2 * v - 2);
  const TAnalysed analysed = AnalyseDrawn(truth, page);
  ASSERT_EQ(analysed.table.count, 6);
  const TStaveRecord& found = analysed.table.staves[0];
  ASSERT_GT(found.sampleCount, 0);
  // The last sample stands for the right end of the stave, the part nearest the added ink.
  const TStaffLines& end = found.samples[found.sampleCount - 1];
  ASSERT_EQ(end.count, 5);
  for (int line = 0; line < 5; ++line) EXPECT_NEAR(end.y[line], stave.top + line * v, 3) << line;
}

// The names become part of the test names, so they must be unique within the suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, TruthPageStavesLostLineTest,
                         ::testing::Values(TLostLineCase{"Top", {0}}, TLostLineCase{"Middle", {2}},
                                           TLostLineCase{"Bottom", {4}},
                                           // A page of 150 dpi can lose more of them.
                                           TLostLineCase{"BottomTwo", {3, 4}}, TLostLineCase{"OuterTwo", {0, 4}},
                                           TLostLineCase{"TopThree", {0, 1, 2}},
                                           TLostLineCase{"BottomThree", {2, 3, 4}}),
                         [](const ::testing::TestParamInfo<TLostLineCase>& info) { return info.param.name; });

// Each case draws its page at its own resolution, so the expected spacing comes from the truth
// page and not from a fixed number.
INSTANTIATE_TEST_SUITE_P(Pages, TruthPageStavesTest,
                         ::testing::Values(TStavePageCase{"Clean300", 300, {}},
                                           TStavePageCase{"Thicker200", 200, {1, 0, 0, 0, 1}},
                                           TStavePageCase{"TurnedBlurredSpeckled300", 300, {0, 3000, 0.4, 1, 2}},
                                           TStavePageCase{"ThinnerTurnedSpeckled300", 300, {-1, 1500, -0.3, 0, 3}}),
                         [](const ::testing::TestParamInfo<TStavePageCase>& info) { return info.param.name; });

}  // namespace
