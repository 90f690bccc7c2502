/*
 * Draws the page itself and what frames the music: paper and shadow, margins, page number,
 * background image, row highlights and guides, braces, brackets and header texts. Methods that
 * take a page or row key first make it current through PageOf or SelectRow and then read the
 * current page and row, so they leave that selection changed for whatever is drawn next. Those
 * that span two rows copy what they need from one before selecting the other. Pens, brushes and
 * colours are pushed and popped in pairs, and a return between the two would leave the stack
 * uneven.
 */
#include <algorithm>
#include <cstdio>

#include "display/painter/Painter.h"
#include "display/painter/TextDataDrawer.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "score/layout/ScaledSize.h"

namespace {

// Text styles of the page furniture.
constexpr int kTitleStyle = 2;
constexpr int kComposerStyle = 3;
constexpr int kPartNameStyle = 4;

constexpr COLORREF kShadow = 0x888888;

}  // namespace

// More than a lookup: it makes the page current. Moving to another page resets m_row to -1, since
// a row index is only good within its own page; asking for the same page again keeps the row. An
// unknown key or an index past m_pages gives null and changes nothing.
const TPainterPage* CScorePainter::PageOf(const void* page) {
  auto it = m_pagePlaces.find(page);
  if (it == m_pagePlaces.end() || it->second < 0 || it->second >= static_cast<int>(m_pages.size())) return nullptr;
  if (it->second != m_page) m_row = -1;
  m_page = it->second;
  return &m_pages[static_cast<size_t>(m_page)];
}

void CScorePainter::DrawPage(const void* page, bool imageBackground) {
  if (!m_dc) return;
  const TPainterPage* p = PageOf(page);
  if (!p) return;
  const int32_t left = ToDevice(p->left), top = ToDevice(p->top);
  const TScaledSize size(ClampToInt(int64_t{p->right} - p->left), ClampToInt(int64_t{p->bottom} - p->top), m_zoom);
  const int32_t right = ClampToInt(int64_t{left} + size.scaledWidth);
  const int32_t bottom = ClampToInt(int64_t{top} + size.scaledHeight);
  PushPen(0, 0, EPenStyle::kSolid);
  PushBrush(imageBackground ? m_colors[kImageBackground] : ChooseColor(-1, 0x20, 0));
  m_dc->Rectangle({left, top, right, bottom});
  PopBrush(1);
  PopPen(1);
  // The added 1 keeps a shadow when the scaled gap is 0. Two bars, moved right and down by g, form
  // it: for a page from 0, 0 to 100, 150 and g = 4 they are 4, 150 to 104, 154 and 100, 4 to 104,
  // 154.
  const int32_t g = 1 + ToDevice(m_pageGap);
  PushSolidColor(kShadow);
  m_dc->Rectangle({left + g, bottom, right + g, bottom + g});
  m_dc->Rectangle({right, top + g, right + g, bottom + g});
  PopColor(1);
}

// The four distances are measured inwards from the page's edges. The far corner is the near one
// plus the scaled inner size: a page 1000 wide with 100 left and 50 right has a frame 850 wide
// before scaling.
void CScorePainter::DrawPageMargins(const void* page, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  if (!m_dc) return;
  const TPainterPage* p = PageOf(page);
  if (!p) return;
  const int32_t x1 = PageX(*p, left);
  const int32_t x2 = ClampToInt(int64_t{x1} + ToDevice(ClampToInt(int64_t{p->right} - p->left - left - right)));
  const int32_t y1 = PageY(*p, top);
  const int32_t y2 = ClampToInt(int64_t{y1} + ToDevice(ClampToInt(int64_t{p->bottom} - p->top - top - bottom)));
  PushSolidColor(m_colors[kMargins]);
  m_dc->MoveTo(x1, y1);
  m_dc->LineTo(x2, y1);
  m_dc->LineTo(x2, y2);
  m_dc->LineTo(x1, y2);
  m_dc->LineTo(x1, y1);
  PopColor(1);
}

// The sign of alignment chooses the place: negative the left margin, positive the right one, zero
// the middle between them. distance is counted from the top edge or up from the bottom edge.
void CScorePainter::DrawPageNumber(const void* page, bool atTop, int32_t distance, int32_t leftMargin,
                                   int32_t rightMargin, int alignment, int number) {
  if (!m_dc) return;
  const TPainterPage* p = PageOf(page);
  if (!p) return;
  const int32_t x1 = PageX(*p, leftMargin);
  const int32_t x2 =
      ClampToInt(int64_t{x1} + ToDevice(ClampToInt(int64_t{p->right} - p->left - leftMargin - rightMargin)));
  const int32_t y = atTop ? PageY(*p, distance) : ToDevice(ClampToInt(int64_t{p->bottom} - distance));
  // A page number belongs to no row, so the font size comes from the zoom alone and not from a
  // line spacing.
  const int32_t size = Scaled(1000);
  m_fonts.Prepare(m_dc, size, size, m_zoom);
  char text[16];
  std::snprintf(text, sizeof text, "%i", number);
  PushTextColor(m_defaultColor);
  if (alignment < 0) {
    m_fonts.DrawTextAligned(x1, y, CScoreFontTable::kPageNumbers, text, TA_BASELINE | TA_LEFT);
  } else if (alignment > 0) {
    m_fonts.DrawTextAligned(x2, y, CScoreFontTable::kPageNumbers, text, TA_BASELINE | TA_RIGHT);
  } else {
    m_fonts.DrawTextAligned((x1 + x2) / 2, y, CScoreFontTable::kPageNumbers, text, TA_BASELINE | TA_CENTER);
  }
  PopTextColor(1);
}

void CScorePainter::DrawPageImage(const void* page, const TGfxImage& image, const TGfxRect& visibleRect) {
  // PageOf must come first, because it sets the m_page that GetPageRect uses next.
  if (!m_dc || !PageOf(page)) return;
  const TGfxRect pageRect = GetPageRect(m_page);
  const TGfxRect cut{std::max(pageRect.left, visibleRect.left), std::max(pageRect.top, visibleRect.top),
                     std::min(pageRect.right, visibleRect.right), std::min(pageRect.bottom, visibleRect.bottom)};
  if (cut.Width() < 1 || cut.Height() < 1) return;
  // The source offset keeps the image fixed to the page's corner while only the visible part is
  // drawn. With the page at 40 and the visible area from 100, drawing starts at 100 with column 60
  // of the image.
  m_dc->DrawTransparentImage(image, cut.left, cut.top, cut.Width(), cut.Height(), 0xffffff, cut.left - pageRect.left,
                             cut.top - pageRect.top);
}

void CScorePainter::DrawRowRangeHighlight(const void* rowKey1, const void* rowKey2) {
  if (!m_dc || !SelectRow(rowKey1) || !GetCurrentRow()) return;
  const int32_t left = ToDevice(CurrentPage()->left) + 10;
  // Taken before the second SelectRow, after which GetCurrentRow answers for the other row.
  const int32_t top = GetCurrentRow()->y - GetCurrentRow()->spaceAbove;
  if (!SelectRow(rowKey2) || !GetCurrentRow()) return;
  const TPainterRow& row2 = *GetCurrentRow();
  const int32_t right = ToDevice(CurrentPage()->right) - 10;
  const int32_t bottom = ClampToInt(int64_t{BottomLineY(row2)} + row2.spaceBelow);
  PushSolidColor(GetRangeHighlightColor());
  m_dc->Rectangle({left, top, right, bottom});
  PopColor(1);
}

void CScorePainter::DrawRowSpacingGuides(const void* rowKey1, const void* rowKey2) {
  // The last row is selected first, so that the first one is current afterwards and m_row can
  // start the loop. Rows on different pages draw nothing, nor do rows given in reverse order.
  if (!m_dc || !SelectRow(rowKey2)) return;
  const int last = m_row;
  const int lastPage = m_page;
  if (!SelectRow(rowKey1) || m_page != lastPage || !CurrentPage()) return;
  const TPainterPage& page = *CurrentPage();
  const int32_t left = ToDevice(page.left) + 10;
  const int32_t right = ToDevice(page.right) - 10;
  PushSolidColor(ChooseColor(0, 0x02, 0));
  for (int r = m_row; r <= last && r < static_cast<int>(page.rows.size()); ++r) {
    const TPainterRow& row = page.rows[static_cast<size_t>(r)];
    const int32_t below = ClampToInt(int64_t{BottomLineY(row)} + row.spaceBelow);
    const int32_t above = row.y - row.spaceAbove;
    // Each guide is two pixels thick, one on either side of the edge of the row's room.
    m_dc->PatBlt({left, below - 1, right, below + 1});
    m_dc->PatBlt({left, above - 1, right, above + 1});
  }
  PopColor(1);
}

void CScorePainter::DrawBrace(const void* rowKey1, const void* rowKey2, bool shifted) {
  if (!m_dc || !SelectRow(rowKey1) || !GetCurrentRow()) return;
  int32_t x = ToDevice(GetCurrentRow()->xOrigin);
  // The shift is four pixels at least, however small the zoom.
  if (shifted) x -= 4 * std::max(1, Scaled(274));
  const int32_t top = GetCurrentRow()->y;
  if (!SelectRow(rowKey2) || !GetCurrentRow()) return;
  DrawBraceGlyph(x, top, BottomLineY(*GetCurrentRow()));
}

void CScorePainter::DrawBraceGlyph(int32_t x, int32_t top, int32_t bottom) {
  if (!m_dc || bottom <= top) return;  // a brace of no height has no glyph
  // The font is made a ninth taller than the span, 100 for a span of 90. The other size given to
  // the font follows the zoom and not the span.
  const int64_t height = (int64_t{bottom} - top) * 10 / 9;
  auto font = CGfxFont::Create({-ClampToInt(height), Scaled(1524), 0, false, false, "Times New Roman"});
  if (!font) return;
  auto previousFont = m_dc->SelectFont(font);
  const EBkMode previousMode = m_dc->SetBkMode(EBkMode::kTransparent);
  const uint32_t previousAlign = m_dc->SetTextAlign(TA_BASELINE | TA_RIGHT);
  TGlyphMetrics metrics;
  // TextOut places the baseline, so the glyph's rise above it is added to bring the top of its ink
  // to top. The metrics depend on the selected font and must be read after SelectFont.
  if (m_dc->GetGlyphMetrics(U'{', metrics)) m_dc->TextOut(x, top + metrics.originY, "{");
  m_dc->SetTextAlign(previousAlign);
  m_dc->SetBkMode(previousMode);
  m_dc->SelectFont(previousFont);
}

void CScorePainter::DrawSystemBracketAcross(const void* rowKey1, const void* rowKey2) {
  if (!m_dc || !SelectRow(rowKey1) || !GetCurrentRow()) return;
  const int32_t x = ToDevice(GetCurrentRow()->xOrigin);
  const int32_t top = GetCurrentRow()->y;
  if (!SelectRow(rowKey2) || !GetCurrentRow()) return;
  DrawSystemBracket(x, top, BottomLineY(*GetCurrentRow()));
}

void CScorePainter::DrawSystemBracket(int32_t x, int32_t top, int32_t bottom) {
  if (!m_dc || bottom <= top) return;  // a bracket of no height has no ends to draw
  const int32_t b = LineThickness(kBracketLine);
  PushSolidColor(ChooseColor(-1, 0x08, 0));
  // The bar leaves two thicknesses free before x: for b = 2 and x = 50 it covers 44 to 46. Both
  // ends start from the same left edge.
  m_dc->PatBlt({x - 3 * b, top, x - 2 * b, bottom});
  // This changes the size held by m_fonts, so later drawing has to prepare its own again.
  m_fonts.Prepare(m_dc, Scaled(914), m_textSize, m_zoom);
  m_fonts.DrawBracketEnd(true, x - 3 * b, top);
  m_fonts.DrawBracketEnd(false, x - 3 * b, bottom);
  PopColor(1);
}

int CScorePainter::HeaderStyle(int wanted) const {
  if (!m_textStyles || m_textStyles->GetSize() == 0) return -1;
  // A style the list does not reach falls back to style 0: with three styles the title keeps 2
  // while the composer gets 0. Without styles the result is -1, which the callers test before
  // drawing.
  return wanted < m_textStyles->GetSize() ? wanted : 0;
}

void CScorePainter::DrawPartName(const void* rowKey, const void* lastRowKey, const CTextData& text, int32_t x,
                                 bool small) {
  const int style = HeaderStyle(kPartNameStyle);
  // The last row is selected only for its bottom line; the first is selected after it, so that
  // CurrentPage and the row read below belong to the first.
  if (!m_dc || style < 0 || !SelectRow(lastRowKey) || !GetCurrentRow()) return;
  const int32_t bottom = BottomLineY(*GetCurrentRow());
  if (!SelectRow(rowKey) || !GetCurrentRow()) return;
  const TPainterRow& row = *GetCurrentRow();
  // Only the lines of the given text are used; its own style is replaced.
  const CTextData styled(text.GetLines(), style);
  CTextDataDrawer drawer(m_dc, &styled, m_textStyles, small ? m_zoom * 3 / 4 : m_zoom, false);
  // Halfway between the first staff's top line and the last one's bottom line.
  const int64_t middle = (int64_t{row.y} + bottom) / 2;
  PushTextColor(StyleTextColor(style));
  // Half the block's height is taken off to centre it: rows from 100 to 300 and a block 40 high
  // start at 180.
  drawer.Draw(PageX(*CurrentPage(), x), ClampToInt(middle - drawer.GetHeight() / 2));
  PopTextColor(1);
}

void CScorePainter::DrawHeader(int32_t distance, const CTextData& text, int style, bool rightAligned) {
  const TPainterPage* page = CurrentPage();
  if (!m_dc || style < 0 || !page) return;
  const CTextData styled(text.GetLines(), style);
  CTextDataDrawer block(m_dc, &styled, m_textStyles, m_zoom, false);
  // distance fixes the foot of the block, counted from the top margin, so added lines push the
  // text upwards and not into the music.
  const int32_t top = PageY(*page, ClampToInt(int64_t{page->topMargin} + distance)) - block.GetHeight();
  const int32_t right = ToDevice(ClampToInt(int64_t{page->right} - page->rightMargin));
  // Centred between the page's edges, not its margins, whereas right-aligned text ends at the
  // right margin.
  const int32_t centre = ToDevice(ClampToInt((int64_t{page->left} + page->right) / 2));
  PushTextColor(StyleTextColor(style));
  // Every line of the block keeps the block's alignment on its own.
  const auto& lines = styled.GetLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const CTextData line({lines[i]}, style);
    CTextDataDrawer drawer(m_dc, &line, m_textStyles, m_zoom, false);
    const int32_t width = drawer.GetLineWidth(0);
    const int32_t x = rightAligned ? right - width : centre - width / 2;
    drawer.Draw(x, ClampToInt(int64_t{top} + int64_t{block.GetLineHeight()} * static_cast<int64_t>(i)));
  }
  PopTextColor(1);
}

// Takes no page key and draws on the current page, so one must have been selected before; without
// it DrawHeader returns.
void CScorePainter::DrawTitle(int32_t distance, const CTextData& text) {
  DrawHeader(distance, text, HeaderStyle(kTitleStyle), false);
}

void CScorePainter::DrawComposer(int32_t distance, const CTextData& text) {
  DrawHeader(distance, text, HeaderStyle(kComposerStyle), true);
}
