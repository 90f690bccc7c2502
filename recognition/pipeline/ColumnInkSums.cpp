#include "recognition/pipeline/ColumnInkSums.h"

#include <algorithm>
#include <memory>
#include <new>

#include "recognition/pipeline/RunTable.h"

void CColumnInkSums::Clear() {
  // The room is kept: the page's run lengths are made again after each
  // erasing step, and the sums with them, in memory already the page's.
  m_width = 0;
}

bool CColumnInkSums::Build(const TRunTable& columns, int width, int height) {
  Clear();
  if (width <= 0 || height <= 0 || height > 0xFFFF) return false;
  const size_t length = static_cast<size_t>(height) + 1;
  const size_t entries = static_cast<size_t>(width) * length;
  if (entries > kMaxEntries || columns.lineCount < width) return false;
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
  for (int x = 0; x < width; ++x) {
    uint16_t* column = m_sums.get() + static_cast<size_t>(x) * length;
    if (const uint16_t* record = columns.FindRecord(x)) {
      SumLineInk(record, column, height);
    } else {
      std::fill(column, column + length, uint16_t{0});
    }
  }
  m_width = static_cast<size_t>(width);
  m_columnLength = length;
  return true;
}
