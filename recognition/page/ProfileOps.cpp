#include "recognition/page/ProfileOps.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kNoPeak = 4087;

template <typename Matches>
int FindLastFromRight(const TRleRect& rect, const uint16_t* values, Matches matches) {
  for (int i = rect.right - rect.left - 1; i >= 0; --i) {
    if (matches(values[i])) return rect.left + i;
  }
  return rect.left - 1;
}

// The first value from 2 whose counter exceeds the level, or the counter count.
int FirstAboveLevel(const std::vector<uint16_t>& counters, int level) {
  int v = 2;
  while (v < static_cast<int>(counters.size()) && counters[v] <= level) ++v;
  return v;
}

// The first largest counter of the run above the level that starts at first.
int PeakOfRun(const std::vector<uint16_t>& counters, int first, int level) {
  int best = first;
  for (int v = first; v < static_cast<int>(counters.size()) && counters[v] > level; ++v) {
    if (counters[v] > counters[best]) best = v;
  }
  return best;
}

}  // namespace

int FindLastBelow(int threshold, const TRleRect& rect, const uint16_t* values) {
  return FindLastFromRight(rect, values, [threshold](int v) { return v < threshold; });
}

int FindLastAtLeast(int threshold, const TRleRect& rect, const uint16_t* values) {
  return FindLastFromRight(rect, values, [threshold](int v) { return v >= threshold; });
}

int BuildCumulativeHistogram(const TRleRect& rect, int firstColumn, int columnLimit,
                             const uint16_t* values, uint16_t* counters) {
  const int h = rect.bottom - rect.top;
  if (h <= 0) return 0;
  std::fill(counters, counters + h, uint16_t{0});
  // Columns outside the profile's rectangle have no value to count.
  for (int column = std::max<int>(firstColumn, rect.left); column < columnLimit && column < rect.right; ++column) {
    const int top = std::min<int>(values[column - rect.left], h - 1);
    for (int k = 0; k <= top; ++k) ++counters[k];
  }
  return 0;
}

int SubtractColumnProfile(const TRleRect& r1, uint16_t* p1, const TRleRect& r2, const uint16_t* p2) {
  TRleRect common;
  if (!IntersectRleRects(common, r1, r2)) return 0;
  for (int x = common.left; x < common.right; ++x) {
    // Overlapping known objects would take a column's ink twice; a count
    // that wrapped below 0 would read as a column full of ink.
    const int left = p1[x - r1.left] - p2[x - r2.left];
    p1[x - r1.left] = static_cast<uint16_t>(std::max(left, 0));
  }
  return 1;
}

int BuildValueHistogram(const TRleRect& rect, const uint16_t* values, THistogramRecord& record) {
  const int h = std::max(rect.bottom - rect.top, 0);
  record = THistogramRecord{};
  record.rect = rect;
  record.counters.assign(h, 0);
  for (int i = 0; i < rect.right - rect.left; ++i) {
    if (values[i] < h) ++record.counters[values[i]];
  }
  int largest = 0;
  for (int v = 2; v < h; ++v) largest = std::max<int>(largest, record.counters[v]);
  return largest;
}

int FindHistogramPeak(const THistogramRecord& record) {
  const int reference = record.reference;
  const int peakCount = record.peakCount;
  const int lowest = reference + reference / 4;
  if (lowest >= kNoPeak) return kNoPeak;
  // With no count at all no level finds a value: the answer walks down to
  // the lower bound.
  if (peakCount == 0) return lowest;
  // Below a peak count of 8 an eighth is 0; the level must still fall, or the
  // search would swing between a value and the one below it for ever.
  const int levelStep = std::max(peakCount / 8, 1);
  int found = kNoPeak;
  int level = peakCount - peakCount / 4;
  while (level >= peakCount / 2 && found > lowest) {
    level -= levelStep;
    const int first = FirstAboveLevel(record.counters, level);
    if (first >= static_cast<int>(record.counters.size())) {
      --found;
      continue;
    }
    const int candidate = PeakOfRun(record.counters, first, level);
    found = candidate == found ? candidate - 1 : candidate;
  }
  return found;
}

namespace {

constexpr int16_t kInvalid = -1;

void InvalidateOutliers(int16_t* v, int n, int limit) {
  for (int i = 0; i < n; ++i) {
    if (v[i] > limit) v[i] = kInvalid;
    if (i + 1 < n && std::abs(v[i + 1] - v[i]) > 5) {
      v[i + 1] = kInvalid;
      ++i;
    }
  }
}

// An entry next to an invalid one falls with it when its other side is
// invalid too or much lower.
bool IsStranded(int16_t value, int16_t other) { return other == kInvalid || 3 * other < 2 * value; }

void InvalidateStranded(int16_t* v, int n) {
  for (int i = 1; i <= n - 2; ++i) {
    if (v[i - 1] == kInvalid && v[i] != kInvalid && IsStranded(v[i], v[i + 1])) v[i] = kInvalid;
  }
  for (int i = n - 2; i >= 1; --i) {
    if (v[i + 1] == kInvalid && v[i] != kInvalid && IsStranded(v[i], v[i - 1])) v[i] = kInvalid;
  }
}

void FillInvalidRuns(int16_t* v, int n) {
  int g = 0;
  int f = 0;
  for (int i = 0; i < n; ++i) {
    if (v[i] != kInvalid) {
      g = i;
      f = v[i];
      continue;
    }
    int e = i + 1;
    while (e < n && v[e] == kInvalid) ++e;
    const int d = e < n ? v[e] : 0;
    if (e >= n) e = i + 1;
    v[i] = static_cast<int16_t>(f + (d - f) * (i - g) / (e - g));
  }
}

}  // namespace

void RepairProfile(int16_t* values, int count, int limit, bool repair) {
  if (values == nullptr || count <= 0) return;
  if (repair) {
    InvalidateOutliers(values, count, limit);
    InvalidateStranded(values, count);
  }
  FillInvalidRuns(values, count);
}
