#include "recognition/page/RunTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "recognition/page/PageBitmap.h"

namespace {

constexpr int kHeaderWords = 8;
// The tables grow by doubling, checked before each row or column strip,
// never per record, against the room the longest record(s) of that step can
// take. Every word a step writes is a record's, so the room beyond the
// written words need not be read as zeros: large fixed steps cleared
// megabytes that a sparse page never used, on every build of its runs.
// Columns are encoded 32 at a time (4 bytes of every row); the index still has
// an entry every 16 columns.
constexpr int kStripColumns = 32;

void EnsureRoom(std::vector<uint16_t>& words, size_t used, size_t reserve) {
  if (words.size() >= used + reserve) return;
  words.resize(std::max(2 * words.size(), used + reserve), 0);
}

void SetIndexEntry(std::vector<uint16_t>& words, int k, size_t offset) {
  const auto value = static_cast<int32_t>(offset);
  std::memcpy(words.data() + 2 * static_cast<size_t>(k), &value, sizeof value);
}

uint32_t LoadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Writes a record from its run boundaries (first boundary = first black
// start) and returns its length. endsBlack tells the colour of the last pixel.
uint16_t WriteRecord(uint16_t* record, const uint16_t* boundaries, int count, bool endsBlack,
                     int lineLength, uint16_t previousLength) {
  uint16_t* pairs = record + kHeaderWords;
  std::memcpy(pairs, boundaries, static_cast<size_t>(count) * sizeof(uint16_t));
  pairs[count++] = static_cast<uint16_t>(lineLength);
  if (!endsBlack) pairs[count++] = static_cast<uint16_t>(lineLength);
  int black = 0;
  for (int i = 0; i < count; i += 2) black += pairs[i + 1] - pairs[i];
  const auto length = static_cast<uint16_t>(kHeaderWords + count);
  record[0] = length;
  record[1] = previousLength;
  record[2] = static_cast<uint16_t>(black);
  std::fill(record + 3, record + kHeaderWords, uint16_t{0});
  return length;
}

// Appends the positions where the colour changes within one 32-pixel chunk
// (bit 31 leftmost, 1 = black) given the colour of the pixel before it.
int AppendBoundaries(uint32_t chunk, uint32_t previousPixel, int base, uint16_t* out) {
  uint32_t changes = chunk ^ ((chunk >> 1) | (previousPixel << 31));
  int count = 0;
  while (changes != 0) {
    const int p = std::countl_zero(changes);
    out[count++] = static_cast<uint16_t>(base + p);
    changes ^= 0x80000000u >> p;
  }
  return count;
}

// The page is encoded again after every erasing step: the room of the last
// encoding is kept rather than taken afresh, which the kernel fills page by
// page (and the checked build maps and unmaps) at every build.
void ClearKeepingRoom(TRunTable& table) {
  table.words.clear();
  table.lineCount = 0;
  table.lineOffsets.clear();
}

size_t Fail(TRunTable& table) {
  table = TRunTable{};
  return 0;
}

}  // namespace

int32_t TRunTable::IndexEntry(int k) const {
  int32_t value = 0;
  std::memcpy(&value, words.data() + 2 * static_cast<size_t>(k), sizeof value);
  return value;
}

const uint16_t* TRunTable::FindRecord(int line) const {
  if (line < 0 || line >= lineCount) return nullptr;
  return words.data() + lineOffsets[static_cast<size_t>(line)];
}

size_t BuildRowRuns(const TPageBitmap& page, std::span<const uint8_t> bits, TRunTable& table) {
  if (!IsEncodablePage(page, bits.size())) return Fail(table);
  const int height = page.height;
  const int stride = page.stride;
  const int lineLength = stride * 8;
  const uint32_t invert = page.polarity != 0 ? 0xFFFFFFFFu : 0u;
  const size_t room = 2 * static_cast<size_t>((height >> 4) + 2);
  // A row holds at most lineLength boundaries plus its closing pair.
  const size_t reserve = kHeaderWords + static_cast<size_t>(lineLength) + 2;
  try {
    ClearKeepingRoom(table);
    table.words.assign(std::max<size_t>(page.size / 4, room), 0);
    std::vector<uint16_t> boundaries(static_cast<size_t>(lineLength) + 1);
    table.lineOffsets.resize(height);
    size_t used = room;
    uint16_t previousLength = 0;
    for (int y = 0; y < height; ++y) {
      EnsureRoom(table.words, used, reserve);
      if ((y & 15) == 0) SetIndexEntry(table.words, y >> 4, used);
      table.lineOffsets[y] = static_cast<int32_t>(used);
      const uint8_t* row = bits.data() + static_cast<size_t>(height - 1 - y) * stride;
      int count = 0;
      uint32_t previousPixel = 0;
      for (int c = 0; c < stride / 4; ++c) {
        const uint32_t chunk = LoadBigEndian32(row + 4 * c) ^ invert;
        if (chunk != (previousPixel ? 0xFFFFFFFFu : 0u)) {
          count += AppendBoundaries(chunk, previousPixel, 32 * c, boundaries.data() + count);
        }
        previousPixel = chunk & 1u;
      }
      previousLength = WriteRecord(table.words.data() + used, boundaries.data(), count,
                                   previousPixel != 0, lineLength, previousLength);
      used += previousLength;
    }
    table.words.resize(used);
    table.lineCount = height;
    return used;
  } catch (const std::bad_alloc&) {
    // Not swallowed: an empty table is this function's failure, which the
    // page analysis reports.
    return Fail(table);
  }
}

size_t BuildColumnRuns(const TPageBitmap& page, std::span<const uint8_t> bits, TRunTable& table) {
  if (!IsEncodablePage(page, bits.size())) return Fail(table);
  const int height = page.height;
  const int stride = page.stride;
  const int columns = stride * 8;
  const uint32_t invert = page.polarity != 0 ? 0xFFFFFFFFu : 0u;
  const int indexEntries = std::max((page.width >> 4) + 4, columns / 16);
  const size_t room = 2 * static_cast<size_t>(indexEntries);
  // A column holds at most height boundaries plus its closing pair.
  const size_t perColumn = static_cast<size_t>(height) + 2;
  const size_t reserve = kStripColumns * (kHeaderWords + perColumn);
  try {
    ClearKeepingRoom(table);
    table.words.assign(std::max<size_t>(page.size / 4, room), 0);
    std::vector<uint16_t> work(kStripColumns * perColumn);
    table.lineOffsets.resize(columns);
    size_t used = room;
    uint16_t previousLength = 0;
    for (int strip = 0; strip < stride / 4; ++strip) {
      EnsureRoom(table.words, used, reserve);
      int counts[kStripColumns] = {};
      uint32_t previous = 0;
      const uint8_t* cell = bits.data() + static_cast<size_t>(height - 1) * stride + 4 * strip;
      for (int y = 0; y < height; ++y, cell -= stride) {
        const uint32_t value = LoadBigEndian32(cell) ^ invert;
        uint32_t changes = value ^ previous;
        previous = value;
        while (changes != 0) {
          const int p = std::countl_zero(changes);
          work[p * perColumn + counts[p]++] = static_cast<uint16_t>(y);
          changes ^= 0x80000000u >> p;
        }
      }
      for (int i = 0; i < kStripColumns; ++i) {
        const int column = strip * kStripColumns + i;
        if (column % 16 == 0) SetIndexEntry(table.words, column / 16, used);
        table.lineOffsets[column] = static_cast<int32_t>(used);
        const bool endsBlack = (previous >> (31 - i)) & 1u;
        previousLength = WriteRecord(table.words.data() + used, work.data() + i * perColumn,
                                     counts[i], endsBlack, height, previousLength);
        used += previousLength;
      }
    }
    table.words.resize(used);
    table.lineCount = columns;
    return used;
  } catch (const std::bad_alloc&) {
    // Not swallowed: as for the row runs.
    return Fail(table);
  }
}

namespace {

int PairCount(const uint16_t* record) { return (record[0] - kHeaderWords) / 2; }
int PairStart(const uint16_t* record, int i) { return record[kHeaderWords + 2 * i]; }
int PairEnd(const uint16_t* record, int i) { return record[kHeaderWords + 2 * i + 1]; }

// The first pair whose end lies beyond position, or the pair count when none.
int FirstPairEndingAfter(const uint16_t* record, int position) {
  int low = 0;
  int high = PairCount(record);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (PairEnd(record, middle) > position) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

uint16_t CountBlackInSpan(int from, int to, const uint16_t* record) {
  const int pairs = PairCount(record);
  if (from >= to || to < PairStart(record, 0) || from >= PairEnd(record, pairs - 1)) return 0;
  int black = 0;
  for (int i = FirstPairEndingAfter(record, from); i < pairs; ++i) {
    const int start = PairStart(record, i);
    const int end = PairEnd(record, i);
    if (start >= to) break;
    black += std::min(to, end) - std::max(from, start);
    if (end >= to) break;
  }
  return static_cast<uint16_t>(black);
}

void AddRowInk(const uint16_t* record, uint16_t* counts, int limit) {
  const int pairs = PairCount(record);
  for (int i = 0; i < pairs; ++i) {
    const int end = std::min(PairEnd(record, i), limit);
    for (int p = PairStart(record, i); p < end; ++p) ++counts[p];
  }
}

int FindRunInRecord(int& position, int& end, const uint16_t* record, int limit) {
  const int p = position;
  const int i = FirstPairEndingAfter(record, p);
  int start = 0;
  int runEnd = limit;
  int colour = 1;
  if (i == PairCount(record)) {
    start = PairEnd(record, i - 1);
  } else if (p < PairStart(record, i)) {
    start = i > 0 ? PairEnd(record, i - 1) : 0;
    runEnd = PairStart(record, i);
  } else {
    start = PairStart(record, i);
    runEnd = PairEnd(record, i);
    colour = 0;
  }
  position = std::min(start, limit);
  end = std::min(runEnd, limit);
  return colour;
}
