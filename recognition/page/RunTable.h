#pragma once
// Run tables: a page's black runs, line by line (a line is a row or a column).
//
// A table is a sequence of 16-bit words. It starts with room for an index of
// signed 32-bit entries, entry k giving the word offset of the record of line
// 16k; the records follow, one a line in line order:
//   word 0      length of the record in words, the 8 header words included
//   word 1      length of the previous line's record (0 for line 0)
//   word 2      number of black pixels on the line
//   words 3-7   0
//   word 8 on   pairs (start, end) of the black runs, half-open, ascending
// The last pair closes the line: the last black run ending at the line length N
// when the line ends black, else the empty pair (N, N). N is stride times 8 for
// rows (padding bits are encoded too) and the height for columns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TPageBitmap;

struct TRunTable {
  std::vector<uint16_t> words;
  int lineCount = 0;
  // The offset of every line's record, so that a look-up needs no record skips;
  // the same records the index leads to.
  std::vector<int32_t> lineOffsets;

  int IndexEntryCount() const { return (lineCount + 15) / 16; }
  int32_t IndexEntry(int k) const;
  // The record of the line, nullptr outside 0 to lineCount - 1.
  const uint16_t* FindRecord(int line) const;
};

// Encode the rows (top row first) and the columns of a page. Each returns the
// number of words used, 0 when the page is not encodable (IsEncodablePage) or
// memory ran out; the table is then empty.
size_t BuildRowRuns(const TPageBitmap& page, std::span<const uint8_t> bits, TRunTable& table);
size_t BuildColumnRuns(const TPageBitmap& page, std::span<const uint8_t> bits, TRunTable& table);

// Black pixels of the line at positions from <= p < to.
uint16_t CountBlackInSpan(int from, int to, const uint16_t* record);

// The run of the line that holds position: 0 when it is black, 1 when white.
// position becomes the run's start and end its (exclusive) end, both clipped
// to limit.
int FindRunInRecord(int& position, int& end, const uint16_t* record, int limit);

// Adds 1 to counts[p] for every black pixel of the line at p < limit.
void AddRowInk(const uint16_t* record, uint16_t* counts, int limit);
