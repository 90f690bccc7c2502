/*
 * Follows a dragged band from its start through each pointer move and derives the rectangles
 * needed to redraw it. Begin sets all three places and MoveTo passes the current one on to the
 * previous. GetDragRects also stores the scroll origin it is given, so it belongs once to each
 * move: a second request would find no scroll difference.
 */
#include "editing/controller/SelectionRect.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels a band must go beyond its start to be more than a click.
constexpr int64_t kFarDistance = 40;

}  // namespace

void CSelectionRect::Begin(int32_t deviceX, int32_t deviceY, int32_t logicalX, int32_t logicalY) {
  m_start = {deviceX, deviceY, logicalX, logicalY, 0};
  m_current = m_start;
  m_previous = m_start;
  m_visible = false;
}

void CSelectionRect::MoveTo(int32_t deviceX, int32_t deviceY, int32_t logicalX, int32_t logicalY) {
  m_previous = m_current;
  // The extra value travels with the current place, while Begin sets it to 0.
  m_current = {deviceX, deviceY, logicalX, logicalY, m_current.extra};
}

TGfxRect CSelectionRect::GetRect() const {
  return {std::min(m_start.deviceX, m_current.deviceX), std::min(m_start.deviceY, m_current.deviceY),
          std::max(m_start.deviceX, m_current.deviceX), std::max(m_start.deviceY, m_current.deviceY)};
}

bool CSelectionRect::HasMovedFar() const {
  // Widening to 64 bits keeps the difference from overflowing. Exactly 40 pixels still counts as
  // near, 41 as far.
  return std::llabs(static_cast<int64_t>(m_current.deviceX) - m_start.deviceX) > kFarDistance ||
         std::llabs(static_cast<int64_t>(m_current.deviceY) - m_start.deviceY) > kFarDistance;
}

TDragRects CSelectionRect::GetDragRects(const TGfxRect& clip, int32_t originX, int32_t originY) {
  m_previousOrigin = m_origin;
  m_origin = {originX, originY};
  // Scrolling from origin 100 to 130 gives -30, so a clip edge at 10 moves to -20.
  const int32_t dx = ClampToInt(static_cast<int64_t>(m_previousOrigin.x) - originX);
  const int32_t dy = ClampToInt(static_cast<int64_t>(m_previousOrigin.y) - originY);
  TDragRects rects;
  rects.current = {m_start.deviceX, m_start.deviceY, m_current.deviceX, m_current.deviceY};
  if (!m_firstMove) rects.previous = TGfxRect{m_start.deviceX, m_start.deviceY, m_previous.deviceX, m_previous.deviceY};
  m_firstMove = false;
  rects.clip = {ClampToInt(static_cast<int64_t>(clip.left) + dx), ClampToInt(static_cast<int64_t>(clip.top) + dy),
                ClampToInt(static_cast<int64_t>(clip.right) + dx), ClampToInt(static_cast<int64_t>(clip.bottom) + dy)};
  return rects;
}
