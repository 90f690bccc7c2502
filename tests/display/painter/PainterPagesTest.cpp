/*
 * Paints page furniture, such as sheets with their shadows, barlines, braces, brackets, header
 * texts and part names, into an off-screen surface and looks at the pixels. A test opens a paint
 * with Begin, makes its drawing calls, closes it with End and then probes single pixels or
 * measures the box around the ink. Expected places come from the layout constants converted by
 * Device, or from RowLeft and RowTop. S is the staff space in pixels, so a five-line staff is 4 *
 * S high.
 */
#include <gtest/gtest.h>

#include "notation/TextData.h"
#include "support/PaintedPage.h"

namespace {

// All three bytes are equal, so the byte order of a COLORREF plays no part in the comparisons.
constexpr COLORREF kShadowGrey = 0x888888;

class PainterPagesTest : public PaintedPageTest {};

TEST_F(PainterPagesTest, PageStavesAndBarlinesLieWhereTheLayoutPutsThem) {
  CDeviceContext dc(900, 800);
  Begin(dc);
  m_painter.DrawPage(&m_page, false);
  for (int i = 0; i < 3; ++i) {
    Row(i);
    m_painter.PushColor(0x08, -1, 0);
    m_painter.DrawMeasureStaff(5, kFirstLine, 0, 6000, false, false, false, false);
    // The barline is drawn at the painter's origin, so the origin is moved by the measure's width
    // to its right end first.
    m_painter.m_originX += 6000;
    m_painter.DrawBarline(1, false, false);
    m_painter.PopColor(1);
  }
  End();
  SavePng(dc, "page");

  const int32_t left = Device(3600), top = Device(3600);
  const int32_t right = left + Device(kPageWidth), bottom = top + Device(kPageHeight);
  // Every staff line, and nothing half a space away from it.
  const int32_t x = RowLeft() + 20;
  for (int i = 0; i < 3; ++i) {
    for (int line = 0; line < 5; ++line) {
      EXPECT_TRUE(IsDark(dc.GetPixel(x, RowTop(i) + line * S))) << i << " " << line;
      // Halfway between two lines, and below the last one, the paper must show.
      EXPECT_FALSE(IsDark(dc.GetPixel(x, RowTop(i) + line * S + S / 2))) << i << " " << line;
    }
  }
  // The barline spans its own staff only: the rows do not join.
  const int32_t barX = Device(3600 + kLeftMargin + kIndent + 6000);
  EXPECT_TRUE(IsDark(dc.GetPixel(barX, RowTop(1) + S)));
  // One space above the staff would be dark if the barline ran on to the row above.
  EXPECT_FALSE(IsDark(dc.GetPixel(barX, RowTop(1) - S)));
  EXPECT_FALSE(IsDark(dc.GetPixel(barX + S / 2, RowTop(1) + S)));
  // The sheet's edge, then a grey shadow 1 + (int)(457 * zoom / 100) wide.
  const int32_t g = 1 + static_cast<int32_t>(457 * kZoom / 100);
  const int32_t midY = (top + bottom) / 2;
  // The last column of the sheet is its dark edge; the shadow starts at the next one.
  EXPECT_TRUE(IsDark(dc.GetPixel(right - 1, midY)));
  for (int32_t s = 0; s < g; ++s) EXPECT_EQ(dc.GetPixel(right + s, midY), kShadowGrey) << s;
  EXPECT_EQ(dc.GetPixel(right + g, midY), 0xffffffu);
  EXPECT_EQ(dc.GetPixel((left + right) / 2, bottom + g - 1), kShadowGrey);
  EXPECT_EQ(dc.GetPixel((left + right) / 2, bottom + g), 0xffffffu);
  EXPECT_EQ(dc.GetPixel(left + g - 1, bottom), 0xffffffu);  // the shadow starts g to the right
}

TEST_F(PainterPagesTest, PageNumberFollowsItsAlignmentBetweenTheMargins) {
  const int32_t leftMargin = 2000, rightMargin = 5000;
  const int32_t x1 = Device(3600 + leftMargin);
  // The width between the margins is converted as one length, so x2 rounds once from x1 instead of
  // from the page's right edge.
  const int32_t x2 = x1 + Device(kPageWidth - leftMargin - rightMargin);
  // Each alignment gets a fresh surface, so the box holds that one number's ink.
  auto ink = [&](int alignment) {
    CDeviceContext dc(900, 800);
    Begin(dc);
    m_painter.DrawPageNumber(&m_page, true, 1000, leftMargin, rightMargin, alignment, 12);
    End();
    return FindInk(dc, IsInk);
  };
  const TInkBox centred = ink(0), left = ink(-1), right = ink(1);
  ASSERT_FALSE(centred.Empty());
  EXPECT_NEAR(centred.CentreX(), (x1 + x2) / 2.0, 2);
  EXPECT_NEAR(centred.bottom, Device(3600 + 1000), 1);  // on its baseline
  // Within the side bearings of the figures.
  EXPECT_NEAR(left.left, x1, 8);
  EXPECT_NEAR(right.right, x2, 8);
  // Both differences exceed the tolerance of 8 above, so one position cannot pass for two
  // alignments.
  EXPECT_GT(centred.left, left.left + 8);
  EXPECT_LT(centred.right, right.right - 8);
}

TEST_F(PainterPagesTest, BracketsAndBracesOfNoHeightDrawNothing) {
  CDeviceContext dc(900, 800);
  Begin(dc);
  // Taken after Begin and before the first drawing call, so that the comparison covers the whole
  // surface.
  const auto blank = ImageBytes(dc);
  m_painter.DrawBraceGlyph(300, 200, 200);
  // The bottom at 150 lies above the top at 200, which counts as no height.
  m_painter.DrawSystemBracket(300, 200, 150);
  m_painter.DrawBrace(&m_rows[2], &m_rows[0], false);  // upside down
  End();
  EXPECT_EQ(ImageBytes(dc), blank);
}

TEST_F(PainterPagesTest, ShiftedBraceMovesFourThickWidthsLeft) {
  auto brace = [&](bool shifted) {
    CDeviceContext dc(900, 800);
    Begin(dc);
    m_painter.DrawBrace(&m_rows[0], &m_rows[1], shifted);
    End();
    return FindInk(dc, IsInk);
  };
  const TInkBox plain = brace(false), shifted = brace(true);
  ASSERT_FALSE(plain.Empty());
  // The brace stays left of the row and does not run into the staff.
  EXPECT_LE(plain.right, RowLeft());
  EXPECT_NEAR(plain.top, RowTop(0), 2);  // its black box begins at the top line
  // The joined height runs from the top line of the first staff to the bottom line of the second;
  // the glyph must fill more than nine tenths of it.
  EXPECT_GT(plain.Height(), (RowTop(1) + 4 * S - RowTop(0)) * 9 / 10);
  EXPECT_LE(plain.bottom, RowTop(1) + 4 * S);
  // A thick width is 274 layout units at the zoom, but at least one pixel, so the shift does not
  // vanish at small zooms.
  EXPECT_EQ(plain.right - shifted.right, 4 * std::max(1, static_cast<int32_t>(274 * kZoom / 100)));
}

TEST_F(PainterPagesTest, SystemBracketSpansTheRowsLeftOfTheLine) {
  CDeviceContext dc(900, 800);
  Begin(dc);
  m_painter.DrawSystemBracketAcross(&m_rows[0], &m_rows[2]);
  End();
  const int32_t b = std::max(1, static_cast<int32_t>(274 * kZoom / 100));
  // The stroke stands three thick widths left of the row. One width further right must be clear
  // again, so the bracket does not touch the line.
  const int32_t x = RowLeft() - 3 * b;
  EXPECT_TRUE(IsDark(dc.GetPixel(x, (RowTop(0) + RowTop(2)) / 2)));
  EXPECT_FALSE(IsDark(dc.GetPixel(x + b, (RowTop(0) + RowTop(2)) / 2)));
  const TInkBox ink = FindInk(dc, IsDark);
  EXPECT_LT(ink.top, RowTop(0));             // the hooked ends stand out
  EXPECT_GT(ink.bottom, RowTop(2) + 4 * S);
}

TEST_F(PainterPagesTest, HeaderTextsFallBackToTheFirstStyle) {
  // Draws one header with a painter of its own that has styleCount styles, and returns the box of
  // its dark pixels. With fewer styles than usual, the style a header asks for may be missing.
  auto title = [&](int styleCount, bool composer) {
    CETextStyleMgr styles;
    EXPECT_TRUE(styles.SetSize(styleCount));
    // If more styles are asked for than the fixture has, its last one is repeated. The fixture
    // must hold at least one, or the index would be -1.
    for (int i = 0; i < styleCount; ++i) styles.ElementAt(i) = m_styles.GetAt(std::min(i, m_styles.GetSize() - 1));
    CScorePainter painter(&styles);
    painter.SetZoom(kZoom);
    painter.ResetLayout(0);
    painter.AddPage(&m_page, kPageWidth, kPageHeight, kTopMargin, kLeftMargin, 1000, 1000, 0, 0, false);
    CDeviceContext dc(900, 800);
    painter.BeginPaint(&dc, false, false);
    const CTextData text({"Sonata"}, 0);
    if (composer) {
      painter.DrawComposer(0, text);
    } else {
      painter.DrawTitle(0, text);
    }
    painter.DrawPartName(&m_page, &m_page, text, 0, false);  // no row of that key: nothing
    painter.EndPaint();
    return FindInk(dc, IsDark);
  };
  const TInkBox full = title(5, false);
  ASSERT_FALSE(full.Empty());
  EXPECT_NEAR(full.CentreX(), Device(3600 + kPageWidth / 2), 3);
  EXPECT_LE(full.bottom, Device(3600 + kTopMargin));  // the block ends at the distance
  EXPECT_FALSE(title(1, false).Empty());              // style 0 stands in
  // With no style at all there is nothing to fall back to, and no text appears.
  EXPECT_TRUE(title(0, false).Empty());
  const TInkBox composer = title(5, true);
  ASSERT_FALSE(composer.Empty());
  EXPECT_NEAR(composer.right, Device(3600 + kPageWidth - 1000), 4);
}

TEST_F(PainterPagesTest, EveryLineOfAHeaderKeepsItsAlignment) {
  for (bool composer : {false, true}) {
    SCOPED_TRACE(composer ? "composer" : "title");
    CDeviceContext dc(900, 800);
    Begin(dc);
    // A short line over a long one: each is centred, or set against the
    // right margin, on its own.
    const CTextData text({"Op. 1", "Sonata in G"}, 0);
    if (composer) {
      m_painter.DrawComposer(2000, text);
    } else {
      m_painter.DrawTitle(2000, text);
    }
    End();
    const TInkBox all = FindInk(dc, IsDark);
    ASSERT_FALSE(all.Empty());
    const CSurfacePixels pixels(dc);
    // Half the height of all the ink falls between the two lines of text, so it separates them for
    // measuring.
    const int middle = static_cast<int>(all.CentreY());
    const TInkBox upper = FindInkWithin(pixels, 0, 0, pixels.Width(), middle, IsDark);
    const TInkBox lower = FindInkWithin(pixels, 0, middle, pixels.Width(), pixels.Height(), IsDark);
    ASSERT_FALSE(upper.Empty());
    ASSERT_FALSE(lower.Empty());
    // Makes the next checks mean something: with widths this different, lines sharing a left edge
    // could share neither their centres nor their right edges.
    EXPECT_LT(upper.Width(), lower.Width() / 2);
    // Within the slant of an italic letter's side.
    if (composer) {
      EXPECT_NEAR(upper.right, lower.right, 5);
    } else {
      EXPECT_NEAR(upper.CentreX(), lower.CentreX(), 5);
    }
  }
}

TEST_F(PainterPagesTest, PartNameIsCentredOnItsStaffOrItsStaves) {
  CDeviceContext dc(900, 800);
  Begin(dc);
  // The same key twice means a part of one staff, whose middle line lies 2 * S below its top line.
  m_painter.DrawPartName(&m_rows[1], &m_rows[1], CTextData({"Violin"}, 0), kLeftMargin, false);
  End();
  const TInkBox ink = FindInk(dc, IsInk);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CentreY(), RowTop(1) + 2 * S, S / 2);
  EXPECT_NEAR(ink.left, Device(3600 + kLeftMargin), 3);

  // An instrument of two staves: its name between them.
  CDeviceContext both(900, 800);
  Begin(both);
  m_painter.DrawPartName(&m_rows[0], &m_rows[1], CTextData({"Piano"}, 0), kLeftMargin, false);
  End();
  const TInkBox across = FindInk(both, IsInk);
  ASSERT_FALSE(across.Empty());
  // Halfway between the top line of the upper staff and the bottom line of the lower one, which is
  // at RowTop(1) + 4 * S.
  EXPECT_NEAR(across.CentreY(), (RowTop(0) + RowTop(1) + 4 * S) / 2, S / 2);
}

TEST_F(PainterPagesTest, PageImageLeavesWhiteTransparentAndCutsToTheVisibleRect) {
  TGfxImage image;
  // The image has the page's size in device pixels, so its column 5 falls on page.left + 5.
  image.width = Device(kPageWidth);
  image.height = Device(kPageHeight);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xffffff);
  // A black column from top to bottom shows by its length where the image is cut off.
  for (int32_t y = 0; y < image.height; ++y) image.pixels[static_cast<size_t>(y) * image.width + 5] = 0x000000;
  CDeviceContext dc(900, 800);
  Begin(dc);
  m_painter.DrawPage(&m_page, true);
  const TGfxRect page = m_painter.GetPageRect(0);
  // The visible rectangle covers rows 10 to 40 of the page. Row 20 is probed inside it and row 50
  // outside.
  m_painter.DrawPageImage(&m_page, image, {0, page.top + 10, 900, page.top + 40});
  End();
  EXPECT_TRUE(IsDark(dc.GetPixel(page.left + 5, page.top + 20)));
  EXPECT_FALSE(IsDark(dc.GetPixel(page.left + 5, page.top + 50)));  // outside the visible rect
  EXPECT_EQ(dc.GetPixel(page.left + 20, page.top + 20), 0xc0ffffu);  // the image background shows
}

}  // namespace
