#pragma once
// The black pixels of every column of a page counted from the top row down,
// so that the black pixels of any span of a column take two look-ups (in
// the same column's entries, side by side for a short span). The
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
  // From the column runs of a page of width by height pixels (at most 65535
  // rows). False, with the sums left empty, when the page is larger than
  // kMaxEntries allows or memory ran out.
  bool Build(const TRunTable& columns, int width, int height);
  bool IsBuilt() const { return m_width != 0; }

  // Black pixels of column x at rows from <= y < to; the caller keeps
  // 0 <= x < width and 0 <= from <= to <= height.
  int Count(int x, int from, int to) const {
    const uint16_t* column = m_sums.get() + static_cast<size_t>(x) * m_columnLength;
    return column[to] - column[from];
  }

 private:
  // Column by column, height + 1 entries each: entry y + 1 of a column
  // holds the black pixels of its rows 0 to y. Each column is written once
  // from its runs, never read back while the sums are made; the room is
  // taken uncleared and kept from build to build. Rows of sums, each a copy
  // of the row above with the row's ink added, cleared first, crossed a
  // letter page's 17 MB of sums three times for each of the four builds of
  // a page: the greater part of a worker's memory traffic.
  std::unique_ptr<uint16_t[]> m_sums;
  size_t m_room = 0;
  size_t m_width = 0;
  size_t m_columnLength = 0;
};
