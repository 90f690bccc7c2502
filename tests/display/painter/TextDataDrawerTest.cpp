/*
 * Checks how multi-line text is measured, hit-tested and drawn, first with the text drawer alone
 * and then through the painter's lyric calls. The drawer takes its context, text and styles by
 * pointer, together with a zoom and a centring flag. The first fixture sets a known font height so
 * that sizes can be calculated by hand, and the second builds a page with one staff row for
 * lyrics.
 */
#include <gtest/gtest.h>

#include <climits>

#include "display/painter/Painter.h"
#include "display/painter/TextDataDrawer.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"
#include "support/Ink.h"

namespace {

class TextDataDrawerTest : public ::testing::Test {
 protected:
  TextDataDrawerTest() {
    tagETextStyle style = m_styles.GetAt(0);
    style.lf.SetNumber(TFontRecord::kHeight, -20);
    EXPECT_TRUE(m_styles.SetAt(0, style));
  }
  CETextStyleMgr m_styles;
  CDeviceContext m_dc{400, 200};
};

TEST_F(TextDataDrawerTest, HeightsScaleWithTheZoom) {
  const CTextData text({"one", "two", "three"}, 0);
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 100.0, false);
  // -20 * 127 * 0.75 / 100 is -19.05, and a zoom of 100 makes it -1905. The sign is that of the
  // font height, while GetHeight is positive: 3 lines of 1905 give 5715.
  EXPECT_EQ(drawer.GetScaledHeight(), -1905);
  EXPECT_EQ(drawer.GetHeight(), 5715);
}

TEST_F(TextDataDrawerTest, WidthsAndHitsCountCharacters) {
  // The accented letter takes two bytes in UTF-8, so the first line has 6 bytes but 5 characters.
  // Counting bytes would break the prefix and hit checks below.
  const CTextData text({"h\xc3\xa9llo", "ab"}, 0);
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 1.0, false);
  const int32_t all = drawer.GetLineWidth(0);
  EXPECT_GT(all, 0);
  EXPECT_EQ(drawer.GetPrefixWidth(0, 5), all);
  // A count beyond the end of the line is cut to its length.
  EXPECT_EQ(drawer.GetPrefixWidth(0, 99), all);
  EXPECT_LT(drawer.GetPrefixWidth(0, 2), drawer.GetPrefixWidth(0, 3));
  EXPECT_EQ(drawer.GetMaxLineWidth(), all);

  // Starting values that no expected result uses, so an output that HitTest failed to write would
  // show.
  int charIndex = 7;
  int lineIndex = 7;
  drawer.HitTest(0, 0, charIndex, lineIndex);
  // An x of 0 still counts as before the first character and gives -1; one pixel further in gives
  // 0, as the second line shows below.
  EXPECT_EQ(charIndex, -1);
  EXPECT_EQ(lineIndex, 0);
  drawer.HitTest(all + 5, 0, charIndex, lineIndex);
  EXPECT_EQ(charIndex, 5);
  drawer.HitTest(drawer.GetPrefixWidth(0, 2) + 1, 0, charIndex, lineIndex);
  EXPECT_EQ(charIndex, 2);
  const int32_t h = drawer.GetLineHeight();
  drawer.HitTest(1, h + 1, charIndex, lineIndex);
  EXPECT_EQ(lineIndex, 1);
  EXPECT_EQ(charIndex, 0);
  drawer.HitTest(1, 50 * h, charIndex, lineIndex);  // below the text: its last line
  EXPECT_EQ(lineIndex, 1);
}

TEST_F(TextDataDrawerTest, CaretDrawnTwiceLeavesNoTrace) {
  const CTextData text({"caret", "here"}, 0);
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 1.0, false);
  m_dc.FillSolidRect({0, 0, 400, 200}, MakeRgb(30, 120, 200));
  drawer.Draw(10, 10);
  const auto before = ImageBytes(m_dc);
  drawer.DrawCaret(10, 10, 1, 2);
  EXPECT_NE(ImageBytes(m_dc), before);
  // The caret inverts what lies beneath it, so it is erased by drawing it again with the same
  // arguments. The drawing mode must be back to plain copying afterwards, or later lines would be
  // inverted as well.
  drawer.DrawCaret(10, 10, 1, 2);
  EXPECT_EQ(ImageBytes(m_dc), before);
  EXPECT_EQ(m_dc.GetROP2(), ERop2::kCopyPen);
}

TEST_F(TextDataDrawerTest, LinesHangFromThePoint) {
  const CTextData text({"Hy", "Hy"}, 0);
  // The last argument centres each line on the x given to Draw; the y is the top of the first
  // line.
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 1.0, true);
  drawer.Draw(200, 20);
  const TInkBox ink = FindInk(m_dc, IsDark);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.bottom, 20 + drawer.GetHeight());
  EXPECT_NEAR(ink.CentreX(), 200, 2);
}

TEST_F(TextDataDrawerTest, MissingStylesFallBackOrDrawNothing) {
  const CTextData text({"fallback"}, 42);
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 1.0, false);
  // Style 42 does not exist, so the first style with its height of -20 is used: -19.05, truncated
  // to -19.
  EXPECT_EQ(drawer.GetScaledHeight(), static_cast<int32_t>(-20 * 127 * 0.75 / 100));
  CETextStyleMgr none;
  none.RemoveAll();
  CTextDataDrawer empty(&m_dc, &text, &none, 1.0, false);
  empty.Draw(10, 10);
  int charIndex = 0;
  int lineIndex = 0;
  empty.HitTest(5, 5, charIndex, lineIndex);
  EXPECT_EQ(charIndex, -1);
  EXPECT_EQ(empty.GetMaxLineExtent(), 0);
  EXPECT_TRUE(FindInk(m_dc, IsDark).Empty());
}

TEST_F(TextDataDrawerTest, DamagedHeightsStayWithinRange) {
  tagETextStyle style = m_styles.GetAt(0);
  // INT32_MIN has no positive counterpart, and the zoom and 3000 lines enlarge the result further.
  // The total must stop at INT32_MAX instead of wrapping, and drawing must still get through, even
  // on the last line.
  style.lf.SetNumber(TFontRecord::kHeight, INT32_MIN);
  ASSERT_TRUE(m_styles.SetAt(0, style));
  const CTextData text(std::vector<std::string>(3000, "x"), 0);
  CTextDataDrawer drawer(&m_dc, &text, &m_styles, 1000.0, false);
  EXPECT_LT(drawer.GetScaledHeight(), 0);
  EXPECT_EQ(drawer.GetHeight(), INT32_MAX);
  drawer.Draw(0, 0);
  drawer.DrawCaret(0, 0, 2999, 1);
}

// Lyric lines on a painter's staff row.
class LyricLineTest : public ::testing::Test {
 protected:
  LyricLineTest() : m_painter(&m_styles) {
    m_painter.SetZoom(3.0);
    m_painter.ResetLayout(4);
    m_painter.AddPage(&m_key, 20000, 10000, 0, 0, 0, 0, 0, 0, false);
    m_painter.AddStaffRow(0, &m_key, 0, 1000, 600, 3000, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
  }
  // The ink of a line of hyphens from x1 to x2 (layout units).
  TInkBox Draw(int32_t x1, int32_t x2) {
    CDeviceContext dc(600, 200);
    m_painter.BeginPaint(&dc, true, false);
    m_painter.SetCurrentObject(&m_key);
    // The position carries 8 extra low bits for fractions of a half space, so the row marker is
    // shifted by 8 as well. 0x7ffc is 4 half spaces below the bottom line.
    m_painter.DrawLyricLine(x1, x2, 0x7ffc00 | (CScorePainter::kCurrentRow << 8), 0, 0, "-", false);
    m_painter.EndPaint();
    return FindInk(dc, IsDark);
  }
  int32_t HyphenWidth() {
    CDeviceContext dc(10, 10);
    const CTextData hyphen({"-"}, 1);
    return CTextDataDrawer(&dc, &hyphen, &m_styles, 3.0, false).GetLineWidth(0);
  }
  // Its address is the key shared by AddPage, AddStaffRow and SetCurrentObject, so the same one
  // must be passed to each.
  int m_key = 0;
  // Declared before the painter, which receives its address on construction.
  CETextStyleMgr m_styles;
  CScorePainter m_painter;
};

TEST_F(LyricLineTest, CopiesFillTheSpace) {
  const int32_t t = HyphenWidth();  // device units; a layout unit is 0.03 of one
  ASSERT_GT(t, 0);
  // One hyphen's width in layout units. With t = 6 it is 200: ending at 5700, 300 left of the
  // start, draws nothing, 5900 still gives one copy, and 7000 gives a row of them.
  const int32_t unit = t * 100 / 3;
  EXPECT_TRUE(Draw(6000, 6000 - 3 * unit / 2).Empty());
  const TInkBox one = Draw(6000, 6000 - unit / 2);
  ASSERT_FALSE(one.Empty());
  EXPECT_LE(one.Width(), t);
  const TInkBox many = Draw(6000, 6000 + 5 * unit);
  EXPECT_GT(many.Width(), 4 * t);
}

TEST_F(LyricLineTest, SyllablesOnOneNoteAreJoinedByATieNotABox) {
  const auto draw = [this](const std::string& text, CDeviceContext& dc) {
    m_painter.BeginPaint(&dc, true, false);
    m_painter.SetCurrentObject(&m_key);
    m_painter.DrawLyric(6000, 0x7ffc00 | (CScorePainter::kCurrentRow << 8), 0, 0, text);
    m_painter.EndPaint();
    return FindInk(dc, IsDark);
  };
  CDeviceContext single(600, 200);
  const TInkBox one = draw("la", single);
  CDeviceContext joined(600, 200);
  const TInkBox both = draw("la\u203fla", joined);
  ASSERT_FALSE(one.Empty());
  ASSERT_FALSE(both.Empty());
  // Centred as one: the pair is wider than two syllables by the gap alone.
  EXPECT_NEAR(both.CentreX(), one.CentreX(), 2);
  EXPECT_GT(both.Width(), 2 * one.Width());
  EXPECT_LT(both.Width(), 4 * one.Width());
  // Between the syllables only the tie's low arc, no glyph's box as tall as
  // the letters.
  const CSurfacePixels pixels(joined);
  // Cuts one syllable's width off both ends. A pair from 100 to 160 with syllables 20 wide leaves
  // columns 121 to 140, where the tie alone may show.
  const TInkBox gap = FindInkWithin(pixels, both.left + one.Width() + 1, 0, both.right - one.Width(), pixels.Height(),
                                    IsDark);
  ASSERT_FALSE(gap.Empty());
  EXPECT_GT(gap.top, both.top + both.Height() / 2);
}

}  // namespace
