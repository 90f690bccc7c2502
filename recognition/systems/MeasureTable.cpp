/*
 * Sizes the measure table, ties staves to barline blocks and decides from the distances between
 * barlines and line ends where measures begin and end. The map comes first, since its block and
 * row numbers index the other tables, with -1 where there is nothing to index.
 */
#include "recognition/systems/MeasureTable.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/page/StaveTable.h"

std::vector<TMeasureSlot> MakeMeasureTable(int barlines) {
  return std::vector<TMeasureSlot>(static_cast<size_t>(std::max(barlines, 0) + 3));
}

std::vector<TStaveBlock> MapStaveBlocks(const TStaveTable& staves, int blockCount) {
  const int count = std::clamp(staves.count, 0, kMaxStaves);
  std::vector<TStaveBlock> map(static_cast<size_t>(count));
  int unmarked = 0;
  for (int d = 0; d < count; ++d) {
    TStaveBlock& place = map[static_cast<size_t>(d)];
    if (unmarked < blockCount) place.block = unmarked;
    if (d < kMeasureTableStaves) place.row = d;
    // An ossia does not advance the block, so a plain stave, an ossia and a plain stave get blocks
    // 0, 1, 1 and rows 0, 1, 2.
    if (!staves.staves[d].ossiaMark) ++unmarked;
  }
  return map;
}

int LargestBarlineCount(const TBarlineTable& blocks, const std::vector<TStaveBlock>& map) {
  int largest = 0;
  for (const TStaveBlock& place : map) {
    if (place.block < 0 || place.block >= static_cast<int>(blocks.size())) continue;
    largest = std::max(largest, blocks[static_cast<size_t>(place.block)].Count());
  }
  return std::min(largest, kBarlineRowEntries - 1);
}

int CloseBarlineBlock(TBarlineRow& row, const TStaveRecord& stave, int unit) {
  const int n = std::clamp(row.Count(), 0, kBarlineRowEntries - 2);
  row.entries[0].kind = static_cast<int16_t>(n);
  if (n <= 1) {
    row.entries[2] = row.entries[1];
    row.entries[2].x0 = static_cast<int16_t>(stave.xEnd - 2 * unit);
    row.entries[2].x1 = static_cast<int16_t>(stave.xEnd);
    row.entries[0].kind = static_cast<int16_t>(n + 1);
  }
  return std::abs(row.entries[1].x0 - stave.xStart) <= stave.lineSpacing ? 2 : 1;
}

void StretchStartBarline(TBarlineEntry& entry, int lineStart, int H, int m) {
  // With H = 80 and the line start at 100, an end at 109 is moved to m and one at 110 stays.
  if (entry.x1 - lineStart < H / 8) entry.x1 = static_cast<int16_t>(m);
}

bool MeasureEnd(const TBarlineRow& row, int l, int n, int lineEnd, int H, int& end) {
  const int last = std::clamp(n - 1, 0, kBarlineRowEntries - 1);
  if (l < n) {
    end = row.entries[std::clamp(l, 0, kBarlineRowEntries - 1)].x1;
    return true;
  }
  const int after = last >= 1 ? row.entries[last].x1 : lineEnd;
  // With H = 80 and the line end at 1000, a last entry ending at 980 leaves a measure, one ending
  // at 981 does not; end is then left unset.
  if (lineEnd - after < H / 4) return false;
  end = lineEnd;
  return true;
}
