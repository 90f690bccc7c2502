/*
 * Draws and removes the marker by one and the same XOR pass, Toggle, run on the old point to erase
 * and on the new point to draw. After a draw the new point becomes the old one, so each erase has
 * to meet the same row, origin and snapping as the draw before it. EraseOld and DrawNew expect
 * painting to have begun; the other entry points begin and end it themselves.
 */
#include "display/painter/InsertionMarker.h"

#include <algorithm>
#include <cstdlib>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr COLORREF kMarkerGrey = 0x808080;
// How far off its staff the marker may stand, in half spaces.
constexpr int32_t kReach = 11;

}  // namespace

void CInsertionMarker::Reset() {
  // Nothing is on the screen yet, and an XOR erase would draw a marker there, so the first erase
  // is skipped.
  m_eraseSkips = 1;
  m_drawSkips = 0;
  m_enabled = false;
}

void CInsertionMarker::Update(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines) {
  m_painter->BeginPaint(dc, false, false);
  EraseOld(xOrigin, rowKey, snapToLines);
  DrawNew(xOrigin, rowKey, snapToLines);
  m_painter->EndPaint();
}

void CInsertionMarker::EraseOnly(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines) {
  m_painter->BeginPaint(dc, false, false);
  EraseOld(xOrigin, rowKey, snapToLines);
  m_painter->EndPaint();
}

void CInsertionMarker::DrawOnly(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines) {
  m_painter->BeginPaint(dc, false, false);
  DrawNew(xOrigin, rowKey, snapToLines);
  m_painter->EndPaint();
}

void CInsertionMarker::EraseOld(int32_t xOrigin, const void* rowKey, bool snapToLines) {
  Toggle(m_oldX, m_oldY, xOrigin, rowKey, snapToLines, m_eraseSkips);
}

void CInsertionMarker::DrawNew(int32_t xOrigin, const void* rowKey, bool snapToLines) {
  const int32_t drawn = Toggle(m_newX, m_newY, xOrigin, rowKey, snapToLines, m_drawSkips);
  // A refused draw leaves the last position standing.
  if (drawn >= 0) m_position = drawn;
  // What is on the screen now is what the next erase removes.
  m_oldX = m_newX;
  m_oldY = m_newY;
}

int32_t CInsertionMarker::Toggle(int32_t x, int32_t y, int32_t xOrigin, const void* rowKey, bool snapToLines,
                                 int32_t& skips) {
  if (!m_enabled || !m_painter) return -1;
  CScorePainter& painter = *m_painter;
  painter.SetCurrentObject(rowKey);
  const TPainterRow* row = painter.GetCurrentRow();
  if (!row) return -1;
  painter.SetOriginFromRow();
  const int32_t p = snapToLines ? painter.YToLinePosition(y) : painter.YToPosition(y, false, 0);
  TStaffAt staff;
  const bool found = m_staffAt && m_staffAt(rowKey, x, staff);
  const bool tablature = found && staff.tablature;
  const int32_t reach = tablature ? 0 : kReach;
  // On a tablature staff the marker stays within the row's own positions. A place refused here
  // when drawing is refused again when erasing.
  const int32_t low = (row->bottomPosition - reach) | CScorePainter::kCurrentRow;
  const int32_t high = (row->topPosition + reach) | CScorePainter::kCurrentRow;
  if (skips > 0 || p < low || p > high) {
    skips = std::max(0, skips - 1);
    return -1;
  }
  painter.PushRop2(ERop2::kXorPen);
  painter.PushBrush(kMarkerGrey);
  painter.PushPen(kMarkerGrey, 0, EPenStyle::kSolid);
  if (!tablature) {
    const int32_t h = found ? staff.firstLine : 0x8000;
    // Lines lie two positions apart: five lines put the top one at h + 8.
    const int32_t top = found ? h + 2 * staff.lineCount - 2 : 0x8000;
    painter.DrawLedgerLines(x - xOrigin, p, p, h, h, 0, h, top);
  }
  painter.PushPen(0, 0, EPenStyle::kSolid);
  DrawGhostNoteHead(x - xOrigin, p);
  // Two pens were pushed, the grey one and the one for the note head.
  painter.PopPen(2);
  painter.PopBrush(1);
  painter.PopRop2(1);
  return p;
}

void CInsertionMarker::DrawGhostNoteHead(int32_t x, int32_t position) {
  CDeviceContext* dc = m_painter ? m_painter->GetDC() : nullptr;
  if (!dc || !m_painter->GetCurrentRow()) return;
  const int32_t cx = m_painter->DeviceX(x) - m_painter->GetLineSpacing() / 2;
  const int32_t t = m_painter->PositionToY(position + 1);
  const int32_t u = m_painter->PositionToY(position - 1);
  const int32_t w = std::abs(u - t);
  const int32_t cy = (t + u) / 2;
  const int32_t r = static_cast<int32_t>(w / 2.5);
  // With w = 10 the circle is 2 * 4 + 1 = 9 wide, with w = 11 it is 10.
  const int32_t k = w % 2 == 0 ? 1 : 2;
  dc->Ellipse({cx - r, cy - r, cx + r + k, cy + r + k});
}
