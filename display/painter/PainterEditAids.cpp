/*
 * Draws the aids shown while editing: guide and mark lines, handles with their links, and a frame
 * that is moved by inverting pixels. The lines and handles borrow pens and brushes through the
 * push and pop methods and leave the stacks as they found them. InvertFrameChange() cuts each
 * frame into bands, so the old frame vanishes and the new one appears without repainting what lies
 * beneath.
 */
#include <algorithm>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr COLORREF kMarkLine = 0x00aa00;
constexpr COLORREF kGuideLine = 0x0080ff;
constexpr COLORREF kHandleFrame = 0x555555;
constexpr COLORREF kInvert = 0x808080;

// The bands of rect that lie outside rect inset by (dx, dy).
std::vector<TGfxRect> FrameBands(const TGfxRect& rect, int32_t dx, int32_t dy) {
  const TGfxRect inner{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
  // Insets that leave no interior make the frame solid, so the whole rect is one band.
  if (inner.IsEmpty()) return {rect};
  // The side bands stop at the inner top and bottom, so no pixel lies in two bands; one that did
  // would be inverted twice and vanish. A 10 by 10 rect inset by 2 gives full-width bands from 0
  // to 2 and 8 to 10, and sides from 2 to 8.
  return {{rect.left, rect.top, rect.right, inner.top},
          {rect.left, inner.bottom, rect.right, rect.bottom},
          {rect.left, inner.top, inner.left, inner.bottom},
          {inner.right, inner.top, rect.right, inner.bottom}};
}

TGfxRect Intersect(const TGfxRect& a, const TGfxRect* clip) {
  if (!clip) return a;
  // Without overlap the result has its edges crossed, which the caller drops through IsEmpty().
  return {std::max(a.left, clip->left), std::max(a.top, clip->top), std::min(a.right, clip->right),
          std::min(a.bottom, clip->bottom)};
}

TGfxRect Normalised(const TGfxRect& r) {
  // A frame dragged up or left can arrive with its corners swapped, and the insets need left and
  // top to be the smaller.
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

}  // namespace

// Inverting both frames one after the other inverts exactly the pixels that
// lie in one of them only: a pixel inverted twice is restored.
void CScorePainter::InvertFrameChange(const TGfxRect& newRect, int32_t insetX, int32_t insetY, const TGfxRect* oldRect,
                                      int32_t oldInsetX, int32_t oldInsetY, const TGfxRect* newClip,
                                      const TGfxRect* oldClip) {
  if (!m_dc) return;
  const TGfxBrush previous = m_dc->SelectBrush({kInvert, false});
  auto invert = [&](const TGfxRect& rect, int32_t dx, int32_t dy, const TGfxRect* clip) {
    for (const TGfxRect& band : FrameBands(Normalised(rect), dx, dy)) {
      const TGfxRect cut = Intersect(band, clip);
      if (!cut.IsEmpty()) m_dc->PatInvert(cut);
    }
  };
  invert(newRect, insetX, insetY, newClip);
  if (oldRect) invert(*oldRect, oldInsetX, oldInsetY, oldClip);
  m_dc->SelectBrush(previous);
}

void CScorePainter::DrawMarkLine(int32_t x, int32_t position) {
  if (!m_dc || !GetCurrentRow()) return;
  PushPen(kMarkLine, 3, EPenStyle::kSolid);
  m_dc->MoveTo(DeviceX(x), PositionToY(position));
  m_dc->LineTo(DeviceX(x), PositionToY(0x7ff9 | kCurrentRow));
  PopPen(1);
}

void CScorePainter::DrawGuideLineH(int32_t x1, int32_t x2, int32_t position) {
  if (!m_dc || !GetCurrentRow()) return;
  PushPen(kGuideLine, 3, EPenStyle::kSolid);
  m_dc->MoveTo(DeviceX(x1), PositionToY(position));
  m_dc->LineTo(DeviceX(x2), PositionToY(position));
  PopPen(1);
}

void CScorePainter::DrawGuideLineV(int32_t x, int32_t position1, int32_t position2) {
  if (!m_dc || !GetCurrentRow()) return;
  PushPen(kGuideLine, 3, EPenStyle::kSolid);
  m_dc->MoveTo(DeviceX(x), PositionToY(position1));
  m_dc->LineTo(DeviceX(x), PositionToY(position2));
  PopPen(1);
}

void CScorePainter::DrawHandle(TPainterHandle& handle) {
  if (!m_dc || !GetCurrentRow()) return;
  // Kept in the handle because DrawHandleLink() reads them from both ends, so linked handles must
  // be drawn before their link.
  handle.deviceX = DeviceX(handle.x);
  handle.deviceY = FinePositionToY(handle.position);
  PushPen(kHandleFrame, 0, EPenStyle::kSolid);
  PushBrush(ChooseColor(-1, 0x02, 0));
  // Right and bottom edges are exclusive, giving a square of 5 centred on the point.
  m_dc->Rectangle({handle.deviceX - 2, handle.deviceY - 2, handle.deviceX + 3, handle.deviceY + 3});
  PopBrush(1);
  PopPen(1);
}

void CScorePainter::DrawHandleLink(const TPainterHandle& handle) {
  if (!m_dc || !handle.linked) return;
  PushPen(ChooseColor(-1, 0x02, 0), 0, EPenStyle::kDot);
  m_dc->MoveTo(handle.deviceX, handle.deviceY);
  m_dc->LineTo(handle.linked->deviceX, handle.linked->deviceY);
  PopPen(1);
}

TGfxRect CScorePainter::DrawRowHandle(int32_t x, int32_t offset) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return {};
  const int32_t X = DeviceX(x);
  const int32_t y = ClampToInt(int64_t{PositionToY(row->topPosition | kCurrentRow)} + Scaled(offset));
  PushBrush(ChooseColor(-1, 0x02, 0));
  PushPen(ChooseColor(-1, 0x08, 0), 0, EPenStyle::kSolid);
  m_dc->Polygon({{X - 10, y - 7}, {X - 3, y}, {X - 10, y + 7}});
  PopPen(1);
  PopBrush(1);
  // The triangle's bounding box; the early return gives an empty one when nothing was drawn.
  return {X - 10, y - 7, X - 3, y + 7};
}
