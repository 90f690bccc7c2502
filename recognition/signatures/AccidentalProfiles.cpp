/*
 * Counts black pixels per column or row of a window on the run-length page image, and reads
 * strokes, peaks and staff heights for the accidental tests. Both Take functions pass through
 * TakeSignProfile, which fills the caller's buffer and has Summarise add the statistics. The
 * profile returned points into that buffer, so a second take into it changes the values seen
 * through the first, while the first's min, max and mean stay as they were. The walks further down
 * work on bare arrays and rely on the caller for valid indices.
 */
#include "recognition/signatures/AccidentalProfiles.h"

#include <algorithm>

#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaffLines.h"

namespace {

// Statistics over the whole profile, the entries off the page included.
TAccidentalProfile Summarise(const uint16_t* values, int count) {
  TAccidentalProfile p;
  p.values = values;
  p.count = count;
  // Leaves before values[0] is read, so an empty profile keeps zero statistics.
  if (count <= 0) return p;
  int sum = 0;
  p.min = values[0];
  p.max = values[0];
  for (int i = 0; i < count; ++i) {
    p.min = std::min<int>(p.min, values[i]);
    p.max = std::max<int>(p.max, values[i]);
    sum += values[i];
  }
  // Half the count is added first to round: a sum of 10 over 4 entries gives 3, not 2.
  p.mean = (sum + count / 2) / count;
  return p;
}

}  // namespace

int TAccidentalProfile::FirstMaxIndex(int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, count);
  // The strict comparison below keeps the earliest of equal maxima. An empty range returns the
  // clamped from, which may lie past the last entry; At() reads 0 there.
  int best = from;
  for (int i = from; i < to; ++i) {
    if (values[i] > values[best]) best = i;
  }
  return best;
}

int TAccidentalProfile::MinOfRange(int from, int to) const {
  if (count <= 0) return 0;
  // Clamping from to an existing entry keeps the empty-range fallback of the free function inside
  // the buffer.
  return ::MinOfRange(values, std::clamp(from, 0, count - 1), std::min(to, count));
}

int TAccidentalProfile::RunWidthAround(int i, int level, bool orEqual, int& first, int& last) const {
  auto inRun = [&](int k) { return orEqual ? At(k) >= level : At(k) > level; };
  first = last = i;
  if (i < 0 || i >= count || !inRun(i)) return 0;
  while (first > 0 && inRun(first - 1)) --first;
  while (last + 1 < count && inRun(last + 1)) ++last;
  return last - first + 1;
}

namespace {

// Columns (left to right) or rows (top to bottom) of the window; the part of
// the window outside the page counts as white.
TAccidentalProfile TakeSignProfile(const CRleImage& rle, int left, int top, int right, int bottom, bool columns,
                               uint16_t* buffer) {
  const int count = columns ? right - left : bottom - top;
  if (count <= 0 || (columns ? bottom <= top : right <= left)) return Summarise(buffer, 0);
  // The page call below gets only the clipped part, so entries off the page must already be zero.
  std::fill(buffer, buffer + count, uint16_t{0});
  TRleRect clipped;
  clipped.Set(left, top, right, bottom);
  rle.ClipRleRectToPage(clipped);
  if (!clipped.IsEmpty()) {
    int min = 0, max = 0, mean = 0;
    if (columns) {
      // The offset keeps entry i on column left + i: with left at -3, page column 0 lands in entry
      // 3.
      rle.GetColumnProfile(clipped, min, max, mean, buffer + (clipped.left - left));
    } else {
      rle.GetRowProfile(clipped, min, max, mean, buffer + (clipped.top - top));
    }
  }
  return Summarise(buffer, count);
}

}  // namespace

TAccidentalProfile TakeColumnProfile(const CRleImage& rle, int left, int top, int right, int bottom,
                                     uint16_t* buffer) {
  return TakeSignProfile(rle, left, top, right, bottom, true, buffer);
}

TAccidentalProfile TakeRowProfile(const CRleImage& rle, int left, int top, int right, int bottom,
                                  uint16_t* buffer) {
  return TakeSignProfile(rle, left, top, right, bottom, false, buffer);
}

int CountZeroValues(const uint16_t* values, int count) {
  return static_cast<int>(std::count(values, values + std::max(count, 0), uint16_t{0}));
}

int FindPeakIndex(const uint16_t* values, int count, int key, int tolerance) {
  int best = 0;
  int bestValue = -1;
  for (int i = 0; i < count; ++i) {
    const int v = values[i];
    if (v == key) return i;
    // With key 20 and tolerance 5, the values 3, 17, 9, 20 give index 1: 17 becomes the best and 9
    // ends the walk before the exact match. If nothing qualifies, the result is 0.
    if (v > key - tolerance && v > bestValue) {
      best = i;
      bestValue = v;
    } else if (bestValue >= 0 && v < bestValue && v < key - tolerance) {
      return best;
    }
  }
  return best;
}

int FindDescendingIndex(const uint16_t* values, int start, int key, int tolerance) {
  int best = std::max(start, 0);
  int bestValue = -1;
  for (int i = start; i >= 0; --i) {
    const int v = values[i];
    if (v == key) return i;
    if (v > key - tolerance && v > bestValue) {
      best = i;
      bestValue = v;
    } else if (bestValue >= 0 && v < bestValue && v < key - tolerance) {
      return best;
    }
  }
  return best;
}

int MinOfRange(const uint16_t* values, int a, int b) {
  if (a >= b) return values[a];
  return *std::min_element(values + a, values + b);
}

bool HasAtMostOneDescent(const uint16_t* values, int n) {
  int descents = 0;
  bool falling = false;
  for (int i = 1; i < n; ++i) {
    if (values[i] < values[i - 1]) {
      // Equal neighbours do not end a fall: 5, 4, 4, 3 is one descent, 5, 3, 4, 2 is two.
      if (!falling) ++descents;
      falling = true;
    } else if (values[i] > values[i - 1]) {
      falling = false;
    }
  }
  return descents <= 1;
}

int PositionCodeY(const TStaffLines& lines, int code) {
  // A stave height down for every 8 codes below the bottom line, up for
  // every 8 above the top line.
  const int height = StaveHeightAt(lines);
  int shift = 0;
  if (code < 128) shift = (128 - code + 7) / 8;
  if (code > 136) shift = -((code - 136 + 7) / 8);
  const int inside = code + 8 * shift;
  return (lines.GetLineY((137 - inside) / 2) + lines.GetLineY((136 - inside) / 2)) / 2 + shift * height;
}

int StaveHeightAt(const TStaffLines& lines) { return lines.GetLineY(4) - lines.GetLineY(0); }

int SignSearchLeft(const CRleImage& rle, int x, int y, int H, int spacings) {
  const int S = H / 4;
  const int reach = std::max(x - spacings * S, 0);
  // A head on the row (a blob around the row, wider than any stroke of a
  // sign) belongs to another note: the search ends at it. Stems and
  // barlines are passed.
  int blob = 0;
  for (int c = x - 1; c >= reach; --c) {
    int start = y, end = 0;
    const bool black = rle.GetColumnRun(c, start, end) == kBlackRun;
    const bool around = black && start <= y - S / 4 && end > y + S / 4 && end - start < 13 * H / 16;
    blob = around ? blob + 1 : 0;
    // The blob covers columns c to c + blob - 1, so this is the column just right of it. With H 40
    // it takes 8 adjacent columns, each with a run under 32 rows tall.
    if (blob > 3 * S / 4) return c + blob;
  }
  return reach;
}
