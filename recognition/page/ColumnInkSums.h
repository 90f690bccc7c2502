#pragma once
// The black pixels of every column of a page counted from the top row down,
// so that the black pixels of any span of a column take two look-ups. The
// beam, head and key searches ask for thousands of short column spans around
// every stem; a search of the column's runs for each of them took most of a
// page's recognition.

#include <cstddef>
#include <cstdint>
#include <memory>

struct TRunTable;

class CColumnInkSums {
 public:
  // The largest page (width times height plus one row) whose sums are kept;
  // a larger one is counted from its runs.
  static constexpr size_t kMaxEntries = size_t{40} * 1000 * 1000;

  void Clear();
  // From the row runs of a page of width by height pixels (at most 65535
  // rows). False, with the sums left empty, when the page is larger than
  // kMaxEntries allows or memory ran out.
  bool Build(const TRunTable& rows, int width, int height);
  bool IsBuilt() const { return m_width != 0; }

  // Black pixels of column x at rows from <= y < to; the caller keeps
  // 0 <= x < width and 0 <= from <= to <= height.
  int Count(int x, int from, int to) const {
    return m_sums[static_cast<size_t>(to) * m_width + x] - m_sums[static_cast<size_t>(from) * m_width + x];
  }

 private:
  // Row y + 1 holds, for every column, the black pixels of rows 0 to y.
  // Every entry is written by the build before it is read (each row from
  // the row above, just written), so the room is taken uncleared and kept
  // from build to build: clearing 17 MB of a letter page for each of the
  // four builds of a page was a third of a worker's memory traffic.
  std::unique_ptr<uint16_t[]> m_sums;
  size_t m_room = 0;
  size_t m_width = 0;
};
