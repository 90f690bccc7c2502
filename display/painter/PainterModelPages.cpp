// The painter calls of the model's page drawing that the display's own page
// code does not already answer.

#include "display/painter/Painter.h"
#include "score/layout/DisplayItem.h"

// The sum is made in 64 bits and clamped, so it cannot wrap.
void CScorePainter::AdvanceRunningY(int32_t distance) {
  m_runningY = ClampToInt(static_cast<int64_t>(m_runningY) + distance);
}

void CScorePainter::SetRowStretches(const void* rowKey, const TStretchList& stretches) {
  // The layouts get the stretches even if the row has no record yet; an empty list marks a
  // recorded row as not partial.
  m_columnLayouts.SetRowStretches(rowKey, stretches);
  TPainterRow* row = RowRecordOf(rowKey);
  if (!row) return;
  row->stretches = stretches;
  row->partial = !stretches.empty();
}

// Finds the square around a slot given from the page's margins, or a default rectangle for an
// unknown page. Unlike PageOf, it leaves the current page and row alone.
TGfxRect CScorePainter::GetSlotRect(const void* page, int32_t x, int32_t y) const {
  const auto it = m_pagePlaces.find(page);
  if (it == m_pagePlaces.end() || it->second < 0 || static_cast<size_t>(it->second) >= m_pages.size()) return {};
  const TPainterPage& p = m_pages[static_cast<size_t>(it->second)];
  const int32_t left = ToDevice(ClampToInt(static_cast<int64_t>(p.left) + p.leftMargin + x));
  const int32_t top = ToDevice(ClampToInt(static_cast<int64_t>(p.top) + p.topMargin + y));
  const int32_t half = ToDevice(kSlotHalfSize);
  return {left - half, top - half, left + half, top + half};
}

void CScorePainter::DrawNudgeHandle(const TNudgeHandle& handle) { DrawHandle(0, handle.value, handle.shape); }
