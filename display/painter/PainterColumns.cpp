// The layout records of bar columns: what the line hands over, placed on the
// screen from the painter's rows.

#include "display/painter/Painter.h"

TPainterRow* CScorePainter::RowRecordOf(const void* rowKey) {
  const auto it = m_rowPlaces.find(rowKey);
  if (it == m_rowPlaces.end()) return nullptr;
  const auto [page, row] = it->second;
  if (page < 0 || static_cast<size_t>(page) >= m_pages.size()) return nullptr;
  auto& rows = m_pages[static_cast<size_t>(page)].rows;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
  return &rows[static_cast<size_t>(row)];
}

void CScorePainter::AddColumnLayout(const TPainterColumnLayout& column) {
  TPainterColumnLayout& record = m_columnLayouts.Add(column);
  const TPainterRow* first = nullptr;
  for (TPainterStaffLayout& staff : record.staves) {
    const TPainterRow* row = RowRecordOf(staff.rowKey);
    if (!row) continue;
    staff.screenY = row->y;
    if (!first) first = row;
  }
  // The rows of a line share their x origin.
  if (!first) return;
  const int64_t left = int64_t{first->xOrigin} + record.x;
  record.screenLeft = ToDevice(ClampToInt(left));
  record.screenRight = ToDevice(ClampToInt(left + record.width));
}
