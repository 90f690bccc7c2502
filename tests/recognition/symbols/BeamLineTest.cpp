/*
 * Checks the arithmetic of a single traced beam line and the way it reads page ink. The model
 * tests need no page: TracedLine builds a line from two ends and a thickness, one operation runs,
 * and ends, slope, thickness and line count are compared. The slope-refining tests feed hand-made
 * edge samples together with the stave parameters of a TBeamPage. The joining and ink tests draw
 * rectangles first, then call Page() and hand the resulting localiser page to the lines.
 */
#include "recognition/symbols/BeamLine.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "recognition/page/LocSegment.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The ends may come in trace order, with x1 left of x0, as for a trace running leftwards from a
// stem. The page can stay null where only the arithmetic is tested.
TLocBeamLine TracedLine(int x0, int y0, int x1, int y1, int thickness, CLocPage* page = nullptr) {
  TLocBeamLine line(page);
  line.SetEnds(x0, y0, x1, y1, thickness);
  return line;
}

// A drawn page with a localiser page over it, and stave parameters with a
// line spacing of 20, work buffers and the given beam thickness.
struct TBeamPage {
  // The parameters are handed the addresses of the stave record and the work buffers, which are
  // members too, so they are usable only while this fixture lives.
  explicit TBeamPage(int beamThickness = 6) {
    params.SetStaveRecord(&lines);
    for (int i = 0; i < CStaveParams::kTrBufCount; ++i) table[i] = buffers[i].data();
    params.SetTrBufs(table.data());
    params.ResetWeighted(beamThickness);
  }
  // Call this after the last FillRect, because the drawing is built into the page here. A second
  // call replaces the localiser page, and lines holding the earlier pointer would dangle.
  CLocPage& Page() {
    pageRun.State().bitmap = drawn.Bitmap();
    page = std::make_unique<CLocPage>(&drawn.Build(), nullptr, &pageRun.State());
    return *page;
  }

  CTestPage drawn{300, 200};
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  // Declared after the drawing and the page run, so it is destroyed before the bitmap and state it
  // was given.
  std::unique_ptr<CLocPage> page;
  TStaveRecord lines = fixtures::MakeStave(20, 5, 20);
  std::array<std::array<uint16_t, 512>, CStaveParams::kTrBufCount> buffers{};
  std::array<uint16_t*, CStaveParams::kTrBufCount> table{};
  CStaveParams params;
};

TEST(BeamLineModel, TheLineModelRoundsItsSlopeProductsHalfUp) {
  TLocBeamLine vertical = TracedLine(40, 10, 40, 90, 5);
  EXPECT_EQ(vertical.valid, 1);
  EXPECT_EQ(vertical.lineCount, 1);
  EXPECT_DOUBLE_EQ(vertical.slope, 0.0);

  TLocSegment seg;
  seg.Set(10, 100, 20, 95, 6);
  const TLocBeamLine falling(seg, nullptr);
  ASSERT_DOUBLE_EQ(falling.slope, -0.5);
  EXPECT_EQ(falling.GetYAt(9), 101);   // 0.5 + 0.5
  EXPECT_EQ(falling.GetYAt(11), 100);  // -0.5 + 0.5
  EXPECT_EQ(falling.GetYAt(14), 99);   // -2 + 0.5 truncates toward zero
  EXPECT_EQ(LineYAt(9, POINT{10, 100}, -0.5), 101);
  // The distance is counted in rows, not at right angles: the line is at row 99 in column 14, and
  // 99 - 90 = 9.
  EXPECT_EQ(PointLineDistance(POINT{14, 90}, POINT{10, 100}, -0.5), 9);
  // Slopes 0.89 apart still count as similar, 0.9 apart no longer do.
  EXPECT_TRUE(AreSlopesSimilar(0.1, 0.99));
  EXPECT_FALSE(AreSlopesSimilar(0.1, 1.0));
}

TEST(BeamLineModel, EndsMoveAlongTheLineAndBandsTurnToTheirTopEdge) {
  TLocBeamLine line = TracedLine(10, 100, 20, 95, 6);
  line.MoveEnds(0, 30);
  EXPECT_EQ(line.x0, 0);
  EXPECT_EQ(line.y0, 105);
  EXPECT_EQ(line.y1, 91);  // from the old first end: -9.5 moves toward zero

  struct TCase {
    int y0, thickness, wantY0, wantThickness;
  };
  // A negative thickness puts the band above the traced edge, so the top is 100 - 6 = 94. From row
  // 3 it would be -3 and is held at 0, while the thickness stays 6.
  for (const TCase& c : {TCase{100, -6, 94, 6}, TCase{3, -6, 0, 6}, TCase{100, 6, 100, 6}}) {
    TLocBeamLine traced = TracedLine(80, c.y0, 20, c.y0, c.thickness);  // traced leftward
    EXPECT_EQ(traced.Normalize(), c.wantThickness);
    EXPECT_EQ(traced.x0, 20);
    EXPECT_EQ(traced.y0, c.wantY0) << c.y0 << " " << c.thickness;
    EXPECT_EQ(traced.thickness, c.wantThickness);
  }

  TLocBeamLine longer = TracedLine(0, 0, 30, 30, 6);
  longer.BlendSlope(TracedLine(0, 0, 10, 0, 6));
  // The slopes are weighted by the columns each line spans: (30 * 1 + 10 * 0) / 40 = 0.75. A line
  // of no length therefore takes over the other slope whole.
  EXPECT_DOUBLE_EQ(longer.slope, 0.75);
  TLocBeamLine point = TracedLine(5, 5, 5, 5, 6);
  point.BlendSlope(longer);
  EXPECT_DOUBLE_EQ(point.slope, 0.75);

  ResetLineRecord(longer);
  EXPECT_EQ(longer.valid, 0);
  EXPECT_EQ(longer.lineCount, 0);
  EXPECT_DOUBLE_EQ(longer.slope, 0.0);
}

TEST(BeamLineModel, TheLineCountFollowsTheStavesBeamThickness) {
  struct TCase {
    int lines, thickness, beam, wantLines, wantThickness;
  };
  // Lines times thickness stays the same in each case: 2 x 6 becomes 1 x 12 when a beam is 11
  // thick, and 2 x 12 becomes 3 x 8 when it is 6. A single line is not split, even at twice the
  // beam thickness.
  for (const TCase& c : {TCase{2, 6, 11, 1, 12}, TCase{2, 12, 6, 3, 8}, TCase{2, 6, 6, 2, 6}, TCase{1, 12, 6, 1, 12}}) {
    CStaveParams params;
    params.ResetWeighted(c.beam);
    TLocBeamLine line = TracedLine(0, 50, 100, 50, c.thickness);
    line.lineCount = c.lines;
    line.ReestimateLineCount(&params);
    EXPECT_EQ(line.lineCount, c.wantLines) << c.lines << "x" << c.thickness << " at " << c.beam;
    EXPECT_EQ(line.thickness, c.wantThickness) << c.lines << "x" << c.thickness << " at " << c.beam;
  }
}

TEST(BeamLineModel, BothSidesOfAStemMakeOneLineWhenTheyAgree) {
  TLocBeamLine end;
  TLocBeamLine left = TracedLine(100, 50, 60, 60, 6);  // traced leftward from the stem
  // Both sides lie on the same slope: 10 rows over 40 columns on the left, 14 over 56 on the
  // right. The joined thickness is the mean of 6 and 8, and the larger line count wins.
  TLocBeamLine right = TracedLine(104, 49, 160, 35, 8);
  right.lineCount = 2;
  EXPECT_EQ(end.CombineSides(left, right), 1);
  EXPECT_EQ(end.x0, 60);
  EXPECT_EQ(end.y0, 60);
  EXPECT_EQ(end.x1, 160);
  EXPECT_EQ(end.y1, 35);
  EXPECT_EQ(end.thickness, 7);
  EXPECT_EQ(end.lineCount, 2);
  EXPECT_DOUBLE_EQ(end.slope, left.slope);

  TLocBeamLine lone = TracedLine(104, 49, 160, 35, 8);
  TLocBeamLine none;
  EXPECT_EQ(end.CombineSides(none, lone), 1);
  EXPECT_EQ(end.x0, 104);

  TLocBeamLine steep = TracedLine(100, 50, 60, 10, 6);
  steep.slope = 1.0;  // a leftward trace carries its fitted slope
  TLocBeamLine flat = TracedLine(104, 50, 160, 50, 6);  // slope 0.0
  // The record is still valid from the call before, so a refusal has to clear it.
  EXPECT_EQ(end.CombineSides(steep, flat), 0);
  EXPECT_EQ(end.valid, 0);

  // Both traces run along row 50, but the signs of their thickness put one band above it and the
  // other below.
  TLocBeamLine upper = TracedLine(100, 50, 60, 50, -6);
  TLocBeamLine lower = TracedLine(104, 50, 160, 50, 6);
  EXPECT_EQ(end.CombineSides(upper, lower), 0);
}

TEST(BeamLineFit, TheLeastSquaresLineOfExactSamples) {
  // The columns are 10, 12 and 14, so the samples lie exactly on y = 2x + 3; the slope comes out
  // first, then the intercept.
  const std::vector<int16_t> ys{23, 27, 31};
  double out[2] = {9, 9};
  FitLineLeastSquares(10, 2, 3, ys.data(), out);
  EXPECT_DOUBLE_EQ(out[0], 2.0);
  EXPECT_DOUBLE_EQ(out[1], 3.0);
  FitLineLeastSquares(10, 0, 3, ys.data(), out);  // one column: singular
  EXPECT_DOUBLE_EQ(out[0], 0.0);
  FitLineLeastSquares(10, 2, 0, ys.data(), out);
  EXPECT_DOUBLE_EQ(out[1], 0.0);
}

TEST(BeamLineFit, TheRefinedSlopeFollowsTheEdgeAndTheTraceIsCutWhereItLeavesIt) {
  TBeamPage stave(6);  // half a beam: 3 rows
  std::vector<int16_t> ys(30);
  for (int k = 0; k < 30; ++k) ys[k] = static_cast<int16_t>(100 + k / 2);

  TLocBeamLine shortTrace = TracedLine(0, 0, 10, 10, 6);
  int n = 16;
  // Sixteen samples are too few for a refit: the slope of the ends, 1.0, stays although the
  // samples descend only about a quarter row a column.
  EXPECT_EQ(shortTrace.RefineSlope(0, 2, n, ys.data(), &stave.params), 1);
  EXPECT_EQ(n, 16);
  EXPECT_DOUBLE_EQ(shortTrace.slope, 1.0);

  std::vector<int16_t> straight(30);
  for (int k = 0; k < 30; ++k) straight[k] = static_cast<int16_t>(100 + k);
  TLocBeamLine line = TracedLine(0, 0, 10, 0, 6);
  n = 30;
  line.RefineSlope(0, 2, n, straight.data(), &stave.params);
  EXPECT_DOUBLE_EQ(line.slope, 0.5);  // one row every two columns
  EXPECT_EQ(n, 30);

  // From sample 25 on the trace runs 10 rows lower: cut there.
  for (int k = 25; k < 30; ++k) straight[k] += 10;
  // The count is input and output at once, so it is set anew before each call. The shift of 10
  // rows exceeds the tolerance of half a beam, 3 rows.
  n = 30;
  line.RefineSlope(0, 2, n, straight.data(), &stave.params);
  EXPECT_DOUBLE_EQ(line.slope, 0.5);
  EXPECT_EQ(n, 25);
}

TEST(BeamLineFit, WindowsThatBendAwayThreeTimesInARowEndTheTrace) {
  TBeamPage stave(6);
  // Flat up to sample 13, then three rows down a column.
  std::vector<int16_t> ys(30);
  for (int k = 0; k < 30; ++k) ys[k] = static_cast<int16_t>(k < 14 ? 100 : 100 + 3 * (k - 13));
  TLocBeamLine line = TracedLine(0, 100, 30, 100, 6);
  int n = 30;
  // Window 10-14 holds four rows of 100 and one of 103, which fits a slope of 6 / 10. Averaged
  // with the four flat windows before it, that gives 0.12; window 12-16 already fits 2.4.
  line.RefineSlope(0, 1, n, ys.data(), &stave.params);
  // Windows 2-6 to 10-14 agree (the last one bends by 0.6); 12-16, 14-18 and
  // 16-20 do not, so the trace ends at 16 + 3 and nothing beyond fits.
  EXPECT_NEAR(line.slope, 0.6 / 5, 1e-9);
  EXPECT_EQ(n, 19);
}

TEST(BeamLineJoining, FragmentsOfOneBeamMergeOnlyAcrossBlack) {
  for (const bool blackGap : {true, false}) {
    TBeamPage stave;
    stave.drawn.FillRect(10, 100, 51, 106);
    stave.drawn.FillRect(53, 100, 91, 106);
    // Columns 51 and 52 are the whole gap. When they stay white the join is refused and the right
    // fragment keeps its own ends.
    if (blackGap) stave.drawn.FillRect(51, 100, 53, 106);
    CLocPage& page = stave.Page();
    TLocBeamLine right = TracedLine(53, 100, 90, 100, 6, &page);
    const TLocBeamLine left = TracedLine(10, 100, 50, 100, 6, &page);
    EXPECT_EQ(right.Join(left, 5, &stave.params), blackGap ? 1 : 0);
    EXPECT_EQ(right.x0, blackGap ? 10 : 53);
    EXPECT_EQ(right.x1, 90);
    EXPECT_EQ(right.thickness, 6);
  }

  TBeamPage stave;
  // Everything around the fragments is black, so the refusals below come from thickness, column
  // gap and row offset alone.
  stave.drawn.FillRect(0, 80, 300, 130);
  CLocPage& page = stave.Page();
  const TLocBeamLine fragment = TracedLine(10, 100, 50, 100, 6, &page);
  TLocBeamLine thick = TracedLine(53, 100, 90, 100, 14, &page);
  EXPECT_EQ(thick.Join(fragment, 5, &stave.params), 0);
  TLocBeamLine far = TracedLine(60, 100, 90, 100, 6, &page);
  EXPECT_EQ(far.Join(fragment, 5, &stave.params), 0);
  TLocBeamLine lower = TracedLine(53, 112, 90, 112, 6, &page);
  EXPECT_EQ(lower.Join(fragment, 5, &stave.params), 0);
  TLocBeamLine overlapping = TracedLine(40, 101, 90, 101, 6, &page);
  EXPECT_EQ(overlapping.Join(fragment, 5, &stave.params), 1);
  EXPECT_EQ(overlapping.x0, 10);
}

TEST(BeamLineInk, AHeadIsJoinedToTheBeamOnlyBySolidBlackWithinTwoSpacings) {
  struct TCase {
    RECT fill;
    RECT head;
    bool want;
  };
  // The head starts 24 rows below the beam's ink, within the 40 rows of two spacings. The head at
  // row 150 is 44 rows away and fails despite solid ink.
  const RECT below{60, 130, 75, 142};
  const TCase cases[] = {
      {RECT{60, 100, 80, 142}, below, true},                     // a solid stem of ink
      {RECT{60, 100, 80, 106}, below, false},                    // only the beam
      {RECT{60, 100, 80, 160}, RECT{60, 150, 75, 160}, false},   // more than two spacings away
      {RECT{200, 40, 220, 101}, RECT{200, 40, 215, 50}, false},  // beside the line's columns
      {RECT{60, 60, 80, 101}, RECT{60, 60, 75, 72}, true},       // above the line
  };
  for (const TCase& c : cases) {
    TBeamPage stave;
    stave.drawn.FillRect(50, 100, 151, 106);
    stave.drawn.FillRect(c.fill.left, c.fill.top, c.fill.right, c.fill.bottom);
    CLocPage& page = stave.Page();
    const TLocBeamLine beam = TracedLine(50, 100, 150, 100, 6, &page);
    EXPECT_EQ(beam.IsFilledTowards(c.head, &stave.params), c.want) << c.head.left << "," << c.head.top;
  }
}

TEST(BeamLineInk, ARectangleIsMostlyBlackFromFiveEighths) {
  TBeamPage stave;
  stave.drawn.FillRect(0, 0, 10, 5);  // 50 of the 80 pixels of 10 x 8
  CLocPage& page = stave.Page();
  const TLocBeamLine line(&page);
  uint16_t* buffer = stave.params.GetTrBuf(4);
  // 50 of 80 is exactly five eighths and still passes; one more white row makes it 50 of 90.
  EXPECT_TRUE(line.IsMostlyBlack(RECT{0, 0, 10, 8}, buffer));
  EXPECT_FALSE(line.IsMostlyBlack(RECT{0, 0, 10, 9}, buffer));
  EXPECT_TRUE(line.IsMostlyBlack(RECT{200, 100, 202, 150}, buffer));  // too thin to judge
  EXPECT_FALSE(line.IsMostlyBlack(RECT{-2, 0, 8, 8}, buffer));        // leaves the page
}

}  // namespace
