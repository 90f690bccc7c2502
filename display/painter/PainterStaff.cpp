/*
 * Paints measure backgrounds, staff lines, ledger lines, multi-measure rests and small marks.
 * Lines here are filled rectangles in the current brush, not pen strokes, and LineThickness scales
 * staff and ledger lines to the row. Heights given as positions go through PositionToY, so a row
 * must be selected first. Signs and numbers come from m_fonts, which PrepareFonts has to size
 * before they are drawn.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

int32_t CScorePainter::LineThickness(double staffSpaces) const {
  const TPainterRow* row = GetCurrentRow();
  // A staff of 1.75 mm spaces where the layout gives no size.
  constexpr double kCommonSpace = 630;
  double space = row ? row->exactSpacing : 0;
  // Without a row size the text size stands in, if it is a usable number, and otherwise the zoom:
  // 50 gives 315. The result is at least one pixel, so thin lines never vanish.
  if (space <= 0) space = m_textSize > 0 && m_textSize < INT32_MAX ? m_textSize : m_zoom * kCommonSpace / 100;
  return std::max(1, TruncToInt(std::lround(staffSpaces * space)));
}

void CScorePainter::PrepareFonts(int32_t staffSize) { m_fonts.Prepare(m_dc, staffSize, m_textSize, m_zoom); }

void CScorePainter::FillBar(int32_t left, int32_t right, int32_t y, int32_t thickness) {
  // Centres the bar on y and keeps its full thickness when odd: 3 at y 100 fills 99 up to 102.
  m_dc->PatBlt({left, y - thickness / 2, right, y - thickness / 2 + thickness});
}

void CScorePainter::DrawMeasureStaff(int32_t lineCount, int32_t firstLinePosition, uint32_t hiddenLines, int32_t width,
                                     bool repeatSign, bool selected, bool error, bool fill) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t S = row->spacing;
  const int32_t left = ToDevice(m_originX);
  const int32_t W = ToDevice(width);
  const TGfxRect area{left, row->y, left + W, row->y + (row->topPosition - row->bottomPosition) / 2 * S};
  // Error colouring is for the screen in colour; a selected measure takes precedence over it.
  const bool showError = error && !m_monochrome && !m_printing;
  PushSolidColor(m_colors[selected ? kSelectedMeasure : showError ? kErrorColor : kPageBackground]);
  if (selected || showError || fill) m_dc->PatBlt(area);
  PopColor(1);
  const int32_t staffLine = LineThickness(kStaffLine);
  // Bit i of hiddenLines hides line i, counted upward from firstLinePosition. The limit of 32
  // keeps the shift within the mask's width.
  for (int32_t i = 0; i < lineCount && i < 32; ++i) {
    if (hiddenLines & (1u << i)) continue;
    // The extra pixel on the right lets the lines run into the next measure without a gap.
    FillBar(left, left + W + 1, PositionToY(firstLinePosition + 2 * i), staffLine);
  }
  if (repeatSign) {
    PrepareFonts(S);
    m_fonts.DrawMeasureRepeatSign(ToDevice(width / 2 + m_originX), PositionToY(0x8004));
  }
}

void CScorePainter::DrawMultiRestAt(int32_t x, int32_t count) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  PrepareFonts(row->spacing);
  const int32_t X = DeviceX(x);
  m_fonts.DrawMultiRestSign(X, PositionToY(0x8004));
  char text[16];
  std::snprintf(text, sizeof text, "%i", count);
  // 0x8009 is half a space above 0x8008, so the count stands over the staff. The 16 characters
  // hold the longest 32-bit number with its sign.
  m_fonts.DrawTextAligned(X, PositionToY(0x8009), CScoreFontTable::kMultiRestNumbers, text, TA_BASELINE | TA_CENTER);
}

void CScorePainter::DrawHandle(int32_t x, int32_t code, int32_t kind) {
  (void)kind;
  TPainterHandle handle;
  handle.x = x;
  // Turns a coarse position into a fine one; shifting as unsigned avoids signed overflow from the
  // selector bits.
  handle.position = static_cast<int32_t>(static_cast<uint32_t>(code) << 8);
  DrawHandle(handle);
}

void CScorePainter::DrawVelocityMark(int32_t x, int32_t y) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t X = DeviceX(x);
  // Here y is already in pixels. A line width of 2 gives a mark 5 pixels wide and 7 high, standing
  // on y.
  m_dc->PatBlt({X - m_lineWidth, y - 3 * m_lineWidth, X + m_lineWidth + 1, y + 1});
}

void CScorePainter::DrawHorizontalSegment(int32_t fromX, int32_t toX, int32_t code) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t a = DeviceX(fromX);
  const int32_t b = DeviceX(toX);
  FillBar(std::min(a, b), std::max(a, b), PositionToY(code), Thin());
}

void CScorePainter::DrawVerticalSegment(int32_t x, int32_t fromCode, int32_t toCode) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t X = DeviceX(x);
  const int32_t t = Thin();
  const int32_t a = PositionToY(fromCode);
  const int32_t b = PositionToY(toCode);
  m_dc->PatBlt({X - t / 2, std::min(a, b), X - t / 2 + t, std::max(a, b)});
}

void CScorePainter::DrawLedgerLines(int32_t x, int32_t width, int32_t code) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t p = code & 0xffff;
  const int32_t selector = code & ~0xffff;
  const int32_t left = DeviceX(x) - row->spacing / 4;
  const int32_t right = DeviceX(x + width) + row->spacing / 4;
  const int32_t t = LineThickness(kLedgerLine);
  // At most 50 half spaces away from the staff, as far as a head is drawn.
  for (int32_t q = row->bottomPosition - 2; q >= p && q >= row->bottomPosition - 50; q -= 2) {
    FillBar(left, right, PositionToY(selector | q), t);
  }
  // Lines are two positions apart, starting one space outside the staff. With the top at 0x8008, a
  // note at 0x800d gets lines at 0x800a and 0x800c, and one at 0x8009 gets none. The selector goes
  // back into the position so that PositionToY picks the note's row.
  for (int32_t q = row->topPosition + 2; q <= p && q <= row->topPosition + 50; q += 2) {
    FillBar(left, right, PositionToY(selector | q), t);
  }
}
