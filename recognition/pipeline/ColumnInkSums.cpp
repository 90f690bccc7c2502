#include "recognition/pipeline/ColumnInkSums.h"

#include <algorithm>
#include <new>

#include "recognition/pipeline/RunTable.h"

void CColumnInkSums::Clear() {
  // The room is kept: the page's run lengths are made again after each
  // erasing step, and the sums with them, in memory already the page's.
  m_sums.clear();
  m_width = 0;
}

bool CColumnInkSums::Build(const TRunTable& rows, int width, int height) {
  Clear();
  if (width <= 0 || height <= 0 || height > 0xFFFF || rows.lineCount < height) return false;
  const size_t columns = static_cast<size_t>(width);
  const size_t entries = columns * (static_cast<size_t>(height) + 1);
  if (entries > kMaxEntries) return false;
  try {
    m_sums.assign(entries, 0);
  } catch (const std::bad_alloc&) {
    // The counts then come from the runs, as for a page too large to keep.
    m_sums = {};
    m_width = 0;
    return false;
  }
  m_width = columns;
  for (int y = 0; y < height; ++y) {
    const uint16_t* above = m_sums.data() + static_cast<size_t>(y) * columns;
    uint16_t* below = m_sums.data() + static_cast<size_t>(y + 1) * columns;
    std::copy(above, above + columns, below);
    const uint16_t* record = rows.FindRecord(y);
    if (record) AddRowInk(record, below, width);
  }
  return true;
}
