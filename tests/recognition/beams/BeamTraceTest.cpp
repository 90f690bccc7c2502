// Beam bands traced from a stem end over small drawn pages: the edge
// followed, the stacked lines counted, and a parallel band searched.

#include "recognition/beams/BeamTrace.h"

#include <gtest/gtest.h>

#include "recognition/stems/RecogniserPage.h"
#include "recognition/symbols/BeamLine.h"

namespace {

using recognisertests::TRecogniserPage;

// A band of the given thickness whose top edge runs from (x0, y0) with the
// slope, columns x0 .. x1 - 1.
void DrawBand(TRecogniserPage& t, int x0, int x1, int y0, double slope, int thickness) {
  for (int x = x0; x < x1; ++x) {
    const int top = y0 + static_cast<int>((x - x0) * slope + 0.5);
    t.Fill(x, top, x + 1, top + thickness);
  }
}

TEST(BeamTrace, ABandFourteenRowsHighIsTwoLinesOnASmallStaveAndOneOnALargerOne) {
  struct TCase {
    int spacing, wantLines, wantThickness;
  };
  for (const TCase& c : {TCase{12, 2, 7}, TCase{16, 1, 14}}) {
    SCOPED_TRACE(c.spacing);
    TRecogniserPage t(500, 300, c.spacing, 6);
    ASSERT_EQ(t.params.GetStaveHeight(), 4 * c.spacing);
    t.Fill(100, 100, 301, 114);
    TLocBeamLine line(&t.Page());
    ASSERT_TRUE(line.TraceFromStem(100, 100, 400, 200, &t.params));
    EXPECT_EQ(line.lineCount, c.wantLines);
    EXPECT_EQ(line.thickness, c.wantThickness);
    EXPECT_EQ(line.x0, 100);
    EXPECT_EQ(line.x1, 300);
    EXPECT_EQ(line.y1, 100);
  }
}

TEST(BeamTrace, ATraceShorterThanAThirdOfTheStaveFails) {
  TRecogniserPage t(500, 300);  // stave height 80
  t.Fill(100, 100, 125, 108);   // 25 columns
  t.Fill(200, 100, 227, 108);   // 27 columns
  TLocBeamLine line(&t.Page());
  EXPECT_FALSE(line.TraceFromStem(100, 100, 400, 200, &t.params));
  EXPECT_EQ(line.valid, 0);
  EXPECT_TRUE(line.TraceFromStem(200, 100, 400, 200, &t.params));
  EXPECT_EQ(line.valid, 1);
}

TEST(BeamTrace, ALineTracedAlongTheBottomEdgeCarriesANegativeThickness) {
  TRecogniserPage t(500, 300);
  t.Fill(100, 100, 301, 108);
  TLocBeamLine line(&t.Page());
  // From below the band leftward: the band lies above the traced row.
  ASSERT_TRUE(line.TraceFromStem(300, 108, 0, 20, &t.params));
  EXPECT_EQ(line.x0, 300);
  EXPECT_EQ(line.x1, 100);
  EXPECT_EQ(line.y1, (107 + 108 + 1) / 2);
  EXPECT_EQ(line.thickness, -8);
  EXPECT_EQ(line.Normalize(), 8);
}

TEST(BeamTrace, AStaffLineJustAboveADescendingBeamIsSkipped) {
  TRecogniserPage t(600, 300);
  DrawBand(t, 100, 401, 100, 0.1, 8);
  t.Fill(0, 110, 600, 111);  // the staff line the beam sinks below
  TLocBeamLine line(&t.Page());
  ASSERT_TRUE(line.TraceFromStem(100, 100, 500, 250, &t.params));
  // Followed to the beam's end, not along the line to the page's edge.
  EXPECT_NEAR(line.x1, 400, 3);
  EXPECT_NEAR(line.y1, 130, 2);
  EXPECT_NEAR(line.slope, 0.1, 0.02);
}

TEST(BeamTrace, AnEdgeJumpingMoreThanHalfASpacingEndsTheTrace) {
  struct TCase {
    int jump, wantX1;
  };
  // Half a spacing of 20 is 10 rows.
  for (const TCase& c : {TCase{15, 200}, TCase{8, 290}}) {
    SCOPED_TRACE(c.jump);
    TRecogniserPage t(500, 300);
    t.Fill(100, 100, 201, 108);
    t.Fill(201, 100 + c.jump, 301, 108 + c.jump);
    TLocBeamLine line(&t.Page());
    ASSERT_TRUE(line.TraceFromStem(100, 100, 400, 250, &t.params));
    // A step the trace follows is still cut from the fitted line's end.
    EXPECT_NEAR(line.x1, c.wantX1, 10);
  }
}

TEST(BeamTrace, ThreeColumnsTooThinForALineInARowEndTheCount) {
  TRecogniserPage t(500, 300, 20, 13);
  t.Fill(100, 100, 201, 114);
  // Beyond column 200 the band goes on half a beam high: misses from there.
  t.Fill(201, 100, 301, 107);
  TLocBeamLine line(&t.Page());
  ASSERT_TRUE(line.TraceFromStem(100, 100, 400, 250, &t.params));
  EXPECT_EQ(line.x1, 203);
  EXPECT_EQ(line.lineCount, 1);
  EXPECT_EQ(line.thickness, 14);
}

TEST(BeamTrace, TheToleranceIsTheLargestOfQuarterSpacingLineInkAndHalfBeam) {
  TRecogniserPage t(100, 100, 20, 6);  // quarter spacing 5, three tenths of 5 rounded 2, half beam 3
  EXPECT_EQ(GetBeamTraceTolerance(&t.params), 5);
  t.params.ResetWeighted(13);
  EXPECT_EQ(GetBeamTraceTolerance(&t.params), 7);
}

TEST(BeamTrace, TheSlantedBandCountsEachColumnInsideThePage) {
  TRecogniserPage t(200, 100);
  t.Fill(10, 10, 20, 30);
  CLocPage& page = t.Page();
  uint16_t values[16] = {};
  int min = 0, max = 0, mean = 0;
  // Rows 25 + i .. 25 + i + 9 of columns 15 .. 24.
  CountBlackInSlantedBand(15, 25, 10, 10, 1.0, values, min, max, mean, &t.params, &page);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[4], 1);
  EXPECT_EQ(values[5], 0);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 5);
  EXPECT_EQ(mean, (15 + 5) / 10);
  // Past the page's right edge nothing is counted.
  CountBlackInSlantedBand(195, 0, 10, 100, 0, values, min, max, mean, &t.params, &page);
  EXPECT_EQ(max, 0);
  CountBlackInSlantedBand(15, 25, 0, 10, 0, values, min, max, mean, &t.params, &page);
  EXPECT_EQ(max, 0);
}

TEST(BeamTrace, AParallelBandIsFoundBesideAKnownOneButNotFromThreeRows) {
  TRecogniserPage t(500, 300);
  t.Fill(100, 100, 301, 108);
  t.Fill(100, 112, 301, 120);
  CLocPage& page = t.Page();
  int y0 = 100, y1 = 103, far = -1;
  EXPECT_FALSE(FindParallelBeamBand(y0, y1, far, 150, 250, 0, &t.params, &page));
  EXPECT_EQ(far, -1);

  y0 = 108, y1 = 116;
  ASSERT_TRUE(FindParallelBeamBand(y0, y1, far, 150, 250, 0, &t.params, &page));
  EXPECT_NEAR(y0, 112, 1);
  EXPECT_NEAR(far, 120, 1);

  // Nothing further below the second band.
  y0 = 120, y1 = 128;
  EXPECT_FALSE(FindParallelBeamBand(y0, y1, far, 150, 250, 0, &t.params, &page));
}

}  // namespace
