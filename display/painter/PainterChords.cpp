// Guitar chord diagrams and names on the device context: the drawer's
// lengths are at 100 per cent zoom around the chord's anchor.

#include <cmath>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"

// m_zoom is a percentage, and halves round away from zero: 7 at 150 gives 10.5, so 11.
int32_t CScorePainter::ChordLength(double length) const {
  return static_cast<int32_t>(std::lround(length * m_zoom / 100));
}

// The anchor is converted on its own and each offset is rounded separately, so a diagram's points
// keep their distances from it wherever the anchor lies.
TGfxPoint CScorePainter::ChordPoint(int32_t x, int32_t code, double dx, double dy) const {
  return {DeviceX(x) + ChordLength(dx), FinePositionToY(code) + ChordLength(dy)};
}

COLORREF CScorePainter::ChordColor() const { return m_penStack.empty() ? m_defaultColor : m_penStack.back().color; }

void CScorePainter::DrawChordLine(int32_t x, int32_t code, double x1, double y1, double x2, double y2,
                                  double width) {
  if (!m_dc || !GetCurrentRow()) return;
  // A width that rounds to 0 still gives a pen of 1, so thin lines survive a small zoom; the pen
  // replaced here goes back at the end.
  const TGfxPen previous = m_dc->SelectPen({ChordColor(), std::max(ChordLength(width), 1), EPenStyle::kSolid});
  const TGfxPoint a = ChordPoint(x, code, x1, y1);
  const TGfxPoint b = ChordPoint(x, code, x2, y2);
  m_dc->MoveTo(a.x, a.y);
  m_dc->LineTo(b.x, b.y);
  m_dc->SelectPen(previous);
}

void CScorePainter::DrawChordDot(int32_t x, int32_t code, double cx, double cy, double radius, bool filled) {
  if (!m_dc || !GetCurrentRow()) return;
  const TGfxPoint c = ChordPoint(x, code, cx, cy);
  const int32_t r = std::max(ChordLength(radius), 1);
  const TGfxPen pen = m_dc->SelectPen({ChordColor(), 1, EPenStyle::kSolid});
  // The second brush field is set for an unfilled dot, which leaves just the outline from the pen.
  const TGfxBrush brush = m_dc->SelectBrush({ChordColor(), !filled});
  m_dc->Ellipse({c.x - r, c.y - r, c.x + r, c.y + r});
  m_dc->SelectBrush(brush);
  m_dc->SelectPen(pen);
}

void CScorePainter::DrawChordCross(int32_t x, int32_t code, double cx, double cy, double radius) {
  DrawChordLine(x, code, cx - radius, cy - radius, cx + radius, cy + radius, 1);
  DrawChordLine(x, code, cx - radius, cy + radius, cx + radius, cy - radius, 1);
}

void CScorePainter::DrawChordArc(int32_t x, int32_t code, double x1, double x2, double y, double rise) {
  if (!m_dc || !GetCurrentRow()) return;
  const TGfxPen previous = m_dc->SelectPen({ChordColor(), 1, EPenStyle::kSolid});
  // Both inner control points lie rise above the ends, and a cubic curve reaches three quarters of
  // that: a rise of 4 lifts the middle by 3.
  m_dc->PolyBezier({ChordPoint(x, code, x1, y), ChordPoint(x, code, x1, y - rise), ChordPoint(x, code, x2, y - rise),
                    ChordPoint(x, code, x2, y)});
  m_dc->SelectPen(previous);
}

void CScorePainter::DrawChordText(int32_t x, int32_t code, double tx, double ty, const std::string& text,
                                  double height) {
  if (!m_dc || !GetCurrentRow()) return;
  TGfxFontSpec spec;
  // A negative height asks the platform for a character height without internal leading; it is at
  // least 1 before the sign, because 0 would select a default size.
  spec.height = -std::max(ChordLength(height), 1);
  spec.face = "Arial";
  const auto previous = m_dc->SelectFont(CGfxFont::Create(spec));
  const COLORREF colour = m_dc->SetTextColor(ChordColor());
  const TGfxPoint at = ChordPoint(x, code, tx, ty);
  m_dc->TextOut(at.x, at.y, text);
  m_dc->SetTextColor(colour);
  m_dc->SelectFont(previous);
}
