// A stem's ends: beams traced from them on drawn pages, page beams attached
// to them, and further beam lines stacked on an attached one.

#include <gtest/gtest.h>

#include "recognition/stems/RecogniserPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

using recognisertests::TRecogniserPage;

CLocStem StemOn(CLocPage& page, int left, int top, int right, int bottom) {
  CLocStem stem(&page);
  stem.stemRect = RECT{left, top, right, bottom};
  stem.bounds = stem.stemRect;
  return stem;
}

TEST(LocStemEnds, ABeamCloseToTheStemsEndMeetsItHalfWay) {
  TRecogniserPage t(400, 300);
  CLocPage& page = t.Page();
  struct TCase {
    int y, end, wantEndY;
  };
  // Two thirds of 6, rounded up, is 4 rows.
  for (const TCase& c : {TCase{104, 0, 102}, TCase{105, 0, 105}, TCase{172, 1, 179}, TCase{150, 1, 156}}) {
    SCOPED_TRACE(c.y);
    CLocStem stem = StemOn(page, 200, 100, 202, 180);
    ASSERT_EQ(stem.SetEndBeam(c.y, 150, 260, 6, 0.0, c.end), 1);
    const TLocStemEnd& info = stem.endInfo[static_cast<size_t>(c.end)];
    EXPECT_EQ(info.endY, c.wantEndY);
    EXPECT_EQ(info.thickness, c.end == 0 ? 6 : -6);
    EXPECT_EQ(info.leftFarY, info.endY + info.thickness);
    EXPECT_EQ(info.leftBeams, 1);
    EXPECT_EQ(info.rightBeams, 1);
    // An end that holds beams takes no second.
    EXPECT_EQ(stem.SetEndBeam(c.y, 150, 260, 6, 0.0, c.end), 0);
  }
}

TEST(LocStemEnds, ABeamThatHardlyLeavesTheStemIsNotAttached) {
  TRecogniserPage t(400, 300);
  CLocPage& page = t.Page();
  // Three halves of 6 is 9 columns beyond the stem's edges 200 and 202.
  struct TCase {
    int x0, x1, wantLeft, wantRight;
  };
  for (const TCase& c : {TCase{192, 210, 0, 0}, TCase{191, 210, 1, 0}, TCase{192, 211, 0, 1}}) {
    CLocStem stem = StemOn(page, 200, 100, 202, 180);
    EXPECT_EQ(stem.SetEndBeam(120, c.x0, c.x1, 6, 0.0, 0), c.wantLeft + c.wantRight);
    EXPECT_EQ(stem.endInfo[0].leftBeams, c.wantLeft);
    EXPECT_EQ(stem.endInfo[0].rightBeams, c.wantRight);
    // Only an attached beam moves the stem's top to it.
    EXPECT_EQ(stem.stemRect.top, c.wantLeft + c.wantRight ? 120 : 100);
  }
}

TEST(LocStemEnds, AttachingAtTheBottomLengthensTheStemToTheBeamsFarEdgeWithinThePage) {
  TRecogniserPage t(400, 200);
  CLocPage& page = t.Page();
  CLocStem stem = StemOn(page, 200, 100, 202, 170);
  ASSERT_EQ(stem.SetEndBeam(180, 150, 260, 6, 0.0, 1), 1);
  EXPECT_EQ(stem.stemRect.bottom, 186);
  CLocStem low = StemOn(page, 200, 100, 202, 190);
  ASSERT_EQ(low.SetEndBeam(196, 150, 260, 6, 0.0, 1), 1);
  EXPECT_EQ(low.stemRect.bottom, 200);

  int x = 0, y0 = 0, y1 = 0;
  ASSERT_EQ(stem.GetEndBeamSpan(1, 1, x, y0, y1, 0), 1);
  EXPECT_EQ(x, 202);
  EXPECT_EQ(y0, stem.endInfo[1].endY - 6);
  EXPECT_EQ(y1, stem.endInfo[1].endY);
  EXPECT_EQ(stem.GetEndBeamSpan(1, 1, x, y0, y1, 1), 0);
  ASSERT_EQ(stem.GetEndFirstBeam(1, 0, x, y0, y1), 1);
  EXPECT_EQ(x, 200);
  const TLocRect zone = stem.GetEndBeamZone(1, 2);
  EXPECT_EQ(zone.left, 200);
  EXPECT_EQ(zone.width, 2);
  EXPECT_EQ(zone.top, y0);
  EXPECT_EQ(zone.height, y1 - y0);
  EXPECT_TRUE(stem.GetEndBeamZone(0, 2).IsEmpty());
}

TEST(LocStemEnds, BothEndsAreTracedAndAStackIsCountedUpToFourLines) {
  TRecogniserPage t(500, 400);
  t.Fill(250, 100, 252, 300);
  // Five beam lines of 6 rows, 4 rows apart, at the stem's top, to the
  // right; one line at its bottom, to the left.
  for (int k = 0; k < 5; ++k) t.Fill(250, 100 + 10 * k, 420, 106 + 10 * k);
  t.Fill(100, 294, 252, 300);
  CLocPage& page = t.Page();
  CLocStem stem = StemOn(page, 250, 100, 252, 300);
  stem.RefineEnds(&t.params, 0);
  const TLocBeamLine& top = stem.endSegment[0];
  ASSERT_EQ(top.valid, 1);
  EXPECT_NEAR(top.x0, 252, 2);
  EXPECT_NEAR(top.x1, 419, 3);
  EXPECT_EQ(top.y0, 100);
  const TLocBeamLine& bottom = stem.endSegment[1];
  ASSERT_EQ(bottom.valid, 1);
  EXPECT_NEAR(bottom.x0, 100, 3);
  EXPECT_EQ(bottom.y0, 294);
  EXPECT_EQ(bottom.thickness, 6);

  ASSERT_EQ(stem.SetEndBeam(top.y0, top.x0, top.x1, 6, top.slope, 0), 1);
  EXPECT_EQ(stem.endInfo[0].rightBeams, 1);
  EXPECT_EQ(stem.endInfo[0].leftBeams, 0);
  stem.TraceEndBeams(0, &t.params);
  EXPECT_EQ(stem.endInfo[0].rightBeams, 4);
  EXPECT_NEAR(stem.endInfo[0].rightFarY, 136, 2);
}

TEST(LocStemEnds, LinesBeyondTheAttachedOneAreCountedOutwardUpToFour) {
  TRecogniserPage t(500, 400);
  t.Fill(250, 100, 252, 300);
  for (int k = 0; k < 5; ++k) t.Fill(100, 100 + 10 * k, 420, 106 + 10 * k);
  CLocPage& page = t.Page();
  // The beam manager met the innermost line, rows 140 to 145.
  CLocStem stem = StemOn(page, 250, 140, 252, 300);
  ASSERT_EQ(stem.SetEndBeam(140, 100, 419, 6, 0.0, 0), 1);
  stem.CountEndBeams(0, &t.params);
  EXPECT_EQ(stem.endInfo[0].leftBeams, 4);
  EXPECT_EQ(stem.endInfo[0].rightBeams, 4);
  EXPECT_NEAR(stem.endInfo[0].endY, 110, 2);
}

TEST(LocStemEnds, AStemBrokenBelowItsBeamIsTracedFromBelowTheGap) {
  TRecogniserPage t(500, 400);
  // A speck of stem above the beam, a gap, then the beam and the stem.
  t.Fill(250, 90, 252, 96);
  t.Fill(250, 108, 252, 300);
  t.Fill(250, 108, 420, 114);
  CLocPage& page = t.Page();
  CLocStem stem = StemOn(page, 250, 90, 252, 300);
  stem.RefineEnds(&t.params, 0);
  ASSERT_EQ(stem.endSegment[0].valid, 1);
  EXPECT_EQ(stem.stemRect.top, 107);
  EXPECT_NEAR(stem.endSegment[0].y0, 108, 1);
}

TEST(LocStemEnds, AGapInTheStemIsFoundAfterBlack) {
  TRecogniserPage t(300, 300);
  t.Fill(100, 50, 102, 100);
  t.Fill(100, 104, 102, 200);
  CLocPage& page = t.Page();
  CLocStem stem = StemOn(page, 100, 50, 102, 200);
  int start = 0, end = 0;
  ASSERT_EQ(stem.FindGapInStem(1, 50, 200, 100, 101, start, end), 1);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 103);
  ASSERT_EQ(stem.FindGapInStem(1, 200, 50, 100, 101, start, end), 1);
  EXPECT_EQ(start, 103);
  EXPECT_EQ(end, 100);
  // From inside the gap there is no black before it.
  EXPECT_EQ(stem.FindGapInStem(1, 101, 140, 100, 101, start, end), 0);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(stem.FindGapInStem(1, 50, 51, 100, 101, start, end), 0);
}

TEST(LocStemEnds, TheLineThatRunsFurtherPastTheTracedOneIsKept) {
  TRecogniserPage t(500, 300);
  CLocPage& page = t.Page();
  const CLocStem stem = StemOn(page, 200, 100, 202, 200);
  TLocBeamLine traced(&page), proposed(&page), invalid(&page);
  traced.SetEnds(150, 100, 300, 100, 6);
  proposed.SetEnds(151, 100, 301, 100, 6);
  EXPECT_EQ(stem.ChooseEndSegment(traced, proposed, 0, &t.params).x1, 300);  // the same line
  EXPECT_EQ(stem.ChooseEndSegment(invalid, proposed, 0, &t.params).x1, 301);
  EXPECT_EQ(stem.ChooseEndSegment(traced, invalid, 0, &t.params).x1, 300);
  proposed.SetEnds(150, 100, 330, 100, 6);  // a spacing longer
  EXPECT_EQ(stem.ChooseEndSegment(traced, proposed, 0, &t.params).x1, 330);
}

}  // namespace
