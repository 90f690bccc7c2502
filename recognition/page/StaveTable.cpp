/*
 * Keeps barline rows and the stave table within their fixed arrays, and finds a stave's neighbours
 * by walking the table past marked staves and split parts.
 */
#include "recognition/page/StaveTable.h"

#include <algorithm>

#include "recognition/page/BarlineTable.h"

int TBarlineRow::Last() const { return std::clamp(Count() - 1, 0, kBarlineRowEntries - 1); }

bool TBarlineRow::Add(int x0, int y0, int x1, int y1, int kind) {
  // Entry 0 is no barline: its x0 keeps the next free index, so the first barline goes to index 1
  // and sets x0 to 2.
  const int index = std::max(Count(), 1);
  if (index >= kBarlineRowEntries) return false;
  entries[index] = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                    static_cast<int16_t>(y1), static_cast<int16_t>(kind)};
  entries[0].x0 = static_cast<int16_t>(index + 1);
  return true;
}

bool InsertStaveRecord(TStaveTable& table, int index, const TStaveRecord& record) {
  if (table.count < 0 || table.count >= kMaxStaves || index < 0 || index > table.count) return false;
  // The ranges overlap, so the move runs from the end; count below kMaxStaves leaves the slot it
  // needs.
  std::move_backward(table.staves + index, table.staves + table.count, table.staves + table.count + 1);
  table.staves[index] = record;
  ++table.count;
  return true;
}

int PreviousStaveSkippingOssias(const TStaveTable& table, int from) {
  int i = from;
  while (i >= 0 && i < table.count && table.staves[i].ossiaMark) --i;
  if (i < 0 || i >= table.count) return -1;
  // Only landing on the left part's last stave skips that part: with staves 2 and 3 as the left
  // part, from 3 gives 1.
  if (table.staves[i].splitFlags & kSplitLeftLast) {
    while (i >= 0 && (table.staves[i].splitFlags & kSplitLeft)) --i;
  }
  return i;
}

int NextStaveSkippingOssias(const TStaveTable& table, int from) {
  int i = from;
  while (i >= 0 && i < table.count && table.staves[i].ossiaMark) ++i;
  if (i < 0 || i >= table.count) return -1;
  if (table.staves[i].splitFlags & kSplitRightFirst) {
    while (i < table.count && (table.staves[i].splitFlags & kSplitRight)) ++i;
  }
  // A right part that ends the table leaves i at count, hence -1.
  return i < table.count ? i : -1;
}
