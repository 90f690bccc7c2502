/*
 * Keeps the painter's column records in the order added and cuts a row's ossia ranges, given along
 * the whole line, down to the part each column shows.
 */
#include "score/layout/PainterColumnLayout.h"

#include <algorithm>
#include <cassert>

#include "score/layout/LayoutUnits.h"

const TPainterStaffLayout& TPainterColumnLayout::GetStaffLayout(int32_t i) const {
  assert(i >= 0 && i < GetStaffCount());
  return staves[static_cast<size_t>(i)];
}

TStretchList ClipStretchesToColumn(const TStretchList& ranges, int32_t x, int32_t width) {
  // Edges are 64-bit so that x plus width cannot overflow; a negative width counts as zero and
  // yields nothing.
  const int64_t left = x;
  const int64_t right = left + std::max(width, 0);
  TStretchList clipped;
  for (const auto& [from, to] : ranges) {
    // Reversed ranges are accepted: 50 to 10 against a column at 30, 100 wide, becomes 0 to 20.
    const int64_t start = std::max<int64_t>(std::min(from, to), left);
    const int64_t end = std::min<int64_t>(std::max(from, to), right);
    if (start < end) clipped.emplace_back(ClampToLayout(start - left), ClampToLayout(end - left));
  }
  return clipped;
}

TPainterColumnLayout& CPainterColumnTable::Add(const TPainterColumnLayout& column) {
  m_columns.push_back(column);
  // The reference lasts only until the table next grows or is cleared.
  return m_columns.back();
}

const TPainterColumnLayout& CPainterColumnTable::Get(int32_t i) const {
  assert(i >= 0 && i < GetCount());
  return m_columns[static_cast<size_t>(i)];
}

void CPainterColumnTable::SetRowStretches(const void* rowKey, const TStretchList& ranges) {
  for (TPainterColumnLayout& column : m_columns) {
    for (TPainterStaffLayout& staff : column.staves) {
      if (staff.rowKey == rowKey) staff.ossiaRanges = ClipStretchesToColumn(ranges, column.x, column.width);
    }
  }
}
