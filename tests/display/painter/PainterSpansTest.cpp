/*
 * Draws the marks that stretch over several notes, such as slurs, beams, octave and pedal lines,
 * hairpins and tuplets, and checks their ink. Draw runs one drawing call in black on a new
 * surface, and the test then measures the ink box or counts pixels along a row or column. Heights
 * are given in the fine position form and converted by FY, horizontal places in layout units by X.
 * Several marks are also given the limits of a line segment, and they must keep to their share of
 * it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/PaintedPage.h"

namespace {

constexpr int32_t kRowFine = 0x8000000;  // the current row, fine form

// Puts a position in the current row and in the fine form with no fraction: Fine(0x8004), the
// middle line, is 0x8800400.
int32_t Fine(int32_t position) { return kRowFine | (position << 8); }

class PainterSpansTest : public PaintedPageTest {
 protected:
  // The image after one drawing in black on a blank page, row 0 current.
  CDeviceContext& Draw(const std::function<void()>& draw) {
    // The new surface replaces the old one, so a reference returned by an earlier Draw is dead
    // from here on. Tests that draw twice must finish reading the first image before the second
    // call.
    m_dc = std::make_unique<CDeviceContext>(900, 800);
    Begin(*m_dc);
    m_painter.PushSolidColor(0);
    draw();
    End();
    return *m_dc;
  }
  bool Blank(const std::function<void()>& draw) { return FindInk(Draw(draw), IsInk).Empty(); }
  // The position names the current row, so the result depends on which row is current at the call.
  int32_t FY(int32_t fine) const { return m_painter.FinePositionToY(fine); }
  int32_t X(int32_t x) const { return m_painter.DeviceX(x); }

  std::unique_ptr<CDeviceContext> m_dc;
};

TEST_F(PainterSpansTest, SlurWithCoincidingEndsDrawsNothing) {
  // The first and last points are equal. The two points between them differ, which alone must not
  // produce a curve.
  const TGfxPoint closed[4] = {{1000, Fine(0x800a)}, {2000, Fine(0x800e)}, {3000, Fine(0x800e)}, {1000, Fine(0x800a)}};
  EXPECT_TRUE(Blank([&] { m_painter.DrawSlurOrTie(closed, 0, 5000); }));
  const TGfxPoint open[4] = {{1000, Fine(0x800a)}, {2000, Fine(0x800e)}, {3000, Fine(0x800e)}, {4000, Fine(0x800a)}};
  EXPECT_FALSE(Blank([&] { m_painter.DrawSlurOrTie(open, 0, 5000); }));
}

TEST_F(PainterSpansTest, CurveStepsFollowItsWidth) {
  CDeviceContext dc(400, 200);
  // The curve is drawn straight on the surface without the painter's paint, so the test selects a
  // solid black pen itself.
  dc.SelectPen({0, 0, EPenStyle::kSolid});
  const TGfxPoint points[4] = {{20, 150}, {120, 40}, {280, 40}, {380, 150}};
  // The return value is the number of steps, 20 for each unit of width: 5 gives 100 and 6 gives
  // 120.
  EXPECT_EQ(CScorePainter::DrawTaperedCurve(&dc, points, 5, true), 100);
  EXPECT_EQ(CScorePainter::DrawTaperedCurve(&dc, points, 6, true), 120);
  EXPECT_EQ(CScorePainter::DrawTaperedCurve(&dc, points, 1, true), 1);  // a plain curve
  const TGfxPoint same[4] = {{20, 150}, {120, 40}, {280, 40}, {20, 150}};
  // With both ends on one point no step is taken, whatever the width.
  EXPECT_EQ(CScorePainter::DrawTaperedCurve(&dc, same, 6, true), 0);
}

TEST_F(PainterSpansTest, CurveIsThickInTheMiddleAndThinAtItsEnds) {
  CDeviceContext dc(400, 200);
  dc.SelectPen({0, 0, EPenStyle::kSolid});
  const TGfxPoint points[4] = {{20, 150}, {120, 40}, {280, 40}, {380, 150}};
  CScorePainter::DrawTaperedCurve(&dc, points, 12, true);
  SavePng(dc, "curve");
  // Counts dark pixels down a column. Where the curve slopes, this is more than its thickness
  // measured across it.
  auto thickness = [&](int x) {
    int n = 0;
    for (int y = 0; y < 200; ++y) n += IsDark(dc.GetPixel(x, y)) ? 1 : 0;
    return n;
  };
  // The points are symmetric about x = 200, so this column crosses the curve at its middle, where
  // it runs level.
  EXPECT_NEAR(thickness(200), 12, 2);
  EXPECT_LT(thickness(40), 9);
  // No gaps along the curve.
  for (int x = 25; x < 375; ++x) EXPECT_GT(thickness(x), 0) << x;
}

TEST_F(PainterSpansTest, RoundingCarriesItsError) {
  double carry = 0;
  EXPECT_EQ(CScorePainter::RoundWithCarry(2.4, carry), 2);
  // The carry becomes the result less the value passed in: 2 - 2.4.
  EXPECT_NEAR(carry, -0.4, 1e-9);
  EXPECT_EQ(CScorePainter::RoundWithCarry(2.4, carry), 2);  // 2.0 with the carry: nearer 2
  carry = 0.3;
  EXPECT_EQ(CScorePainter::RoundWithCarry(2.4, carry), 3);  // 2.7
  // Again 3 - 2.4; the old carry of 0.3 decided the rounding but does not enter the new one.
  EXPECT_NEAR(carry, 0.6, 1e-9);
}

TEST_F(PainterSpansTest, BeamsOutsideTheirClipOrOfNoLengthDrawNothing) {
  // The segment starts and ends at 2000, so it has no room for any of the beam; in the next call
  // the beam itself has length 0.
  EXPECT_TRUE(Blank([&] { m_painter.DrawBeam(3000, 512, 1000, 2000, 2000, Fine(0x800a), false, false); }));
  EXPECT_TRUE(Blank([&] { m_painter.DrawBeam(0, 512, 1000, 0, 5000, Fine(0x800a), false, false); }));
  CDeviceContext& dc = Draw([&] { m_painter.DrawBeam(3000, 512, 1000, 1500, 3000, Fine(0x800a), false, false); });
  const TInkBox ink = FindInk(dc, IsInk);
  ASSERT_FALSE(ink.Empty());
  EXPECT_EQ(ink.left, X(1500));  // cut to the segment
  EXPECT_LT(ink.right, X(3000));
  // Half a space thick.
  const int x = X(1000) + (X(4000) - X(1000)) * 3 / 4 / 2;
  int thickness = 0;
  for (int y = 0; y < 800; ++y) thickness += IsInk(dc.GetPixel(x, y)) ? 1 : 0;
  EXPECT_NEAR(thickness, S * 187 / 512 + 1, 2);
}

TEST_F(PainterSpansTest, CrescendoWordBelongsToTheFirstSegmentOnly) {
  const int32_t position = Fine(0x7ffc);
  // The span starts at 500. The first segment starts there too, while the later one starts at 4000
  // and continues a span whose word has already been drawn.
  const TInkBox first = FindInk(Draw([&] { m_painter.DrawCrescendoSpan(500, position, true, 0, true, 500, 500, 9000, 9000); }), IsInk);
  const TInkBox later = FindInk(Draw([&] { m_painter.DrawCrescendoSpan(500, position, true, 0, true, 500, 4000, 9000, 9000); }), IsInk);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(later.Empty());
  const int32_t y = FY(position);
  EXPECT_GT(first.bottom, y + S / 4);  // the word stands on y + S / 2
  EXPECT_LE(later.bottom, y + 1);      // the line and its hook, half a space up
  EXPECT_GE(later.top, y - S / 2);
  // The continued line must not reach back before its own segment, and it ends exactly at the
  // span's end.
  EXPECT_GE(later.left, X(4000));
  EXPECT_EQ(later.right + 1, X(9000) + 1);
}

TEST_F(PainterSpansTest, DashedExtensionWithoutRoomDrawsNothing) {
  const int32_t p = Fine(0x800c);
  // The last argument is the room in pixels already taken from the start. Here it uses up the
  // whole distance to 2000, and in the next call it leaves 40 pixels.
  EXPECT_TRUE(Blank([&] { m_painter.DrawDashedExtension(1000, 0, 9000, 2000, p, p + 256, X(2000) - X(1000)); }));
  // Room for a dash and its gap at this zoom's pen.
  CDeviceContext& dc = Draw([&] { m_painter.DrawDashedExtension(1000, 0, 9000, 2000, p, p + 256, X(2000) - X(1000) - 40); });
  const TInkBox ink = FindInk(dc, IsInk);
  EXPECT_EQ(ink.left, X(2000) - 40);
  // Dashed: a gap somewhere along the line.
  int gaps = 0;
  for (int x = ink.left; x < X(2000); ++x) gaps += IsInk(dc.GetPixel(x, FY(p))) ? 0 : 1;
  EXPECT_GT(gaps, 0);
}

TEST_F(PainterSpansTest, OctaveHookPointsTowardsTheStaff) {
  // Tells by the pixels a quarter space above and below the line's end which way the hook goes: 1
  // for up, -1 for down, 0 if neither or both are inked.
  auto hook = [&](int32_t position) {
    CDeviceContext& dc = Draw([&] { m_painter.DrawOctaveLine(false, 1000, 0, 9000, 6000, true, position); });
    const int32_t y = FY(position);
    const int x = X(6000);
    const bool up = IsInk(dc.GetPixel(x, y - S / 4));
    const bool down = IsInk(dc.GetPixel(x, y + S / 4));
    return up && !down ? 1 : down && !up ? -1 : 0;
  };
  // These are the middle line, one half space above it and one below. On the middle line itself
  // the hook points up.
  EXPECT_EQ(hook(0x8800400), 1);
  EXPECT_EQ(hook(0x8800500), -1);
  EXPECT_EQ(hook(0x8800300), 1);
}

// A hairline dash would all but vanish from a page printed at 300 dpi.
TEST_F(PainterSpansTest, OctaveLineDashesAreAsHeavyAsAHairpinAndKeepTheirGaps) {
  const int32_t position = 0x8800500;
  CDeviceContext& dc = Draw([&] { m_painter.DrawOctaveLine(false, 1000, 0, 9000, 6000, true, position); });
  const int32_t y = FY(position);
  std::vector<std::pair<int, int>> dashes;  // first and last column
  // Stops half a space before the end, so the hook there is not taken for part of a dash.
  for (int x = X(1000); x < X(6000) - S / 2; ++x) {
    if (!IsInk(dc.GetPixel(x, y))) continue;
    // A column next to the last inked one extends that dash; a column after a gap starts a new
    // one.
    if (!dashes.empty() && dashes.back().second == x - 1) {
      dashes.back().second = x;
    } else {
      dashes.emplace_back(x, x);
    }
  }
  // With three or more, the second dash is an inner one, which neither end of the line cuts short;
  // its thickness is measured below.
  ASSERT_GE(dashes.size(), 3u);
  // Counts the blank columns between two dashes: one ending at 14 and the next starting at 18
  // leave 18 - 14 - 1 = 3.
  for (size_t k = 1; k < dashes.size(); ++k) EXPECT_GE(dashes[k].first - dashes[k - 1].second - 1, 2) << k;
  const int middle = (dashes[1].first + dashes[1].second) / 2;
  int rows = 0;
  for (int r = y - S; r <= y + S; ++r) rows += IsInk(dc.GetPixel(middle, r)) ? 1 : 0;
  EXPECT_GE(rows, 2);
  EXPECT_LE(rows, S / 4);
}

TEST_F(PainterSpansTest, TupletNumberInsideABracketBelowSitsHalfASpaceAboveItsMiddle) {
  const int32_t y1 = Fine(0x7ffb), y2 = Fine(0x7ff9);
  // Style 3 draws the number alone.
  CDeviceContext& dc = Draw([&] { m_painter.DrawTupletBracket(1000, y1, 0, 9000, 5000, y2, "3", 3, false, true); });
  const TInkBox number = FindInk(dc, IsInk);
  ASSERT_FALSE(number.Empty());
  // The two ends differ in height, so the number is measured from the height halfway between them.
  const int32_t ym = (FY(y1) + FY(y2)) / 2;
  EXPECT_NEAR(number.bottom + 1, ym - S / 2, 1);
  EXPECT_NEAR(number.CentreX(), (X(1000) + X(5000)) / 2.0, 2);
  // The straight bracket below hooks upwards at both ends.
  CDeviceContext& bracket = Draw([&] { m_painter.DrawTupletBracket(1000, y1, 0, 9000, 5000, y1, "", 0, false, true); });
  EXPECT_TRUE(IsInk(bracket.GetPixel(X(1000), FY(y1) - S / 2)));
  EXPECT_FALSE(IsInk(bracket.GetPixel(X(1000), FY(y1) + S / 2)));
}

TEST_F(PainterSpansTest, HairpinOpensTowardsItsEnd) {
  CDeviceContext& dc =
      Draw([&] { m_painter.DrawHairpin(1000, 0, 9000, 6000, true, Fine(0x7ffa), Fine(0x7ff6)); });
  // The distance between the highest and lowest inked rows of a column, or 0 if the column is
  // blank.
  auto spread = [&](int x) {
    const std::vector<int> rows = [&] {
      std::vector<int> r;
      for (int y = 0; y < 800; ++y) {
        if (IsInk(dc.GetPixel(x, y))) r.push_back(y);
      }
      return r;
    }();
    return rows.empty() ? 0 : rows.back() - rows.front();
  };
  EXPECT_LT(spread(X(1500)), spread(X(5500)));
  // Just inside the open end the lines are almost the full opening apart: from 0x7ffa to 0x7ff6 is
  // four half spaces.
  EXPECT_NEAR(spread(X(6000) - 2), FY(Fine(0x7ff6)) - FY(Fine(0x7ffa)), 3);
}

TEST_F(PainterSpansTest, DashedLineLeavesGapsOfItsDash) {
  CDeviceContext& dc = Draw([&] { m_painter.DrawDashedLine(100, 100, 200, 100, 10); });
  // With a dash of 10 the line is inked from 100 to 110, blank to 120 and inked again to 130; the
  // probes take the middle of each piece.
  EXPECT_TRUE(IsInk(dc.GetPixel(105, 100)));
  EXPECT_FALSE(IsInk(dc.GetPixel(115, 100)));
  EXPECT_TRUE(IsInk(dc.GetPixel(125, 100)));
  // A line with neither length nor dash must return without drawing.
  EXPECT_TRUE(Blank([&] { m_painter.DrawDashedLine(100, 100, 100, 100, 0); }));
}

TEST_F(PainterSpansTest, PedalLineNotchesAtItsChanges) {
  const std::vector<int32_t> changes = {3000};
  CDeviceContext& dc = Draw([&] {
    m_painter.DrawPedalLine(1000, 1000, 8000, 8000, Fine(0x7ff8), Fine(0x7ffa), changes);
  });
  const int32_t y1 = FY(Fine(0x7ff8)), y2 = FY(Fine(0x7ffa));
  // Changes are measured from the line's start, so 3000 lies at 1000 + 3000.
  const int32_t o = X(1000 + 3000);
  EXPECT_TRUE(IsInk(dc.GetPixel(X(2000), y1)));
  EXPECT_FALSE(IsInk(dc.GetPixel(o, y1)));                    // the notch rises there
  // The notch slants, so at half its height the ink may round to either of two columns.
  EXPECT_TRUE(IsInk(dc.GetPixel(o, (y1 + y2) / 2)) || IsInk(dc.GetPixel(o - 1, (y1 + y2) / 2)));
  EXPECT_TRUE(IsInk(dc.GetPixel(X(1000), (y1 + y2) / 2)));  // the start hook
}

TEST_F(PainterSpansTest, CrossStaffArpeggioReachesTheOtherRowAndKeepsThePlace) {
  Row(1);
  CDeviceContext dc(900, 800);
  m_painter.BeginPaint(&dc, false, false);
  // The arpeggio needs both rows to find its ends, but the row current before the call must be
  // current again after it.
  Row(1);
  m_painter.PushSolidColor(0);
  m_painter.DrawCrossStaffArpeggio(500, &m_rows[0], Fine(0x8006), &m_rows[1], Fine(0x8002), false);
  EXPECT_EQ(m_painter.GetCurrentRow(), &m_painter.GetPage(0)->rows[1]);
  End();
  const TInkBox ink = FindInk(dc, IsInk);
  ASSERT_FALSE(ink.Empty());
  // The upper end is one space below the first staff's top line and the lower end one space above
  // the second staff's bottom line. The ink must therefore pass the middle line of both.
  EXPECT_LT(ink.top, RowTop(0) + 2 * S);
  EXPECT_GT(ink.bottom, RowTop(1) + 2 * S);
}

}  // namespace
