#include "recognition/page/ColumnInkSums.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "recognition/page/RunTable.h"

void CColumnInkSums::Clear() {
  // The room is kept: the page's run lengths are made again after each
  // erasing step, and the sums with them, in memory already the page's.
  m_width = 0;
}

bool CColumnInkSums::Build(const TRunTable& rows, int width, int height) {
  Clear();
  if (width <= 0 || height <= 0 || height > 0xFFFF) return false;
  const size_t columns = static_cast<size_t>(width);
  const size_t entries = columns * (static_cast<size_t>(height) + 1);
  if (entries > kMaxEntries || rows.lineCount < height) return false;
  if (entries > m_room) {
    m_sums.reset();
    m_room = 0;
    try {
      m_sums = std::make_unique_for_overwrite<uint16_t[]>(entries);
    } catch (const std::bad_alloc&) {
      // The counts then come from the runs, as for a page too large to keep.
      return false;
    }
    m_room = entries;
  }
  std::fill(m_sums.get(), m_sums.get() + columns, uint16_t{0});
  for (int y = 0; y < height; ++y) {
    const uint16_t* above = m_sums.get() + static_cast<size_t>(y) * columns;
    uint16_t* below = m_sums.get() + static_cast<size_t>(y + 1) * columns;
    // Rows never overlap; copied as bytes, not moved: the checked build's
    // move is a byte at a time, a third of a page's column sums.
    std::memcpy(below, above, columns * sizeof(uint16_t));
    if (const uint16_t* record = rows.FindRecord(y)) AddRowInk(record, below, width);
  }
  m_width = columns;
  return true;
}
