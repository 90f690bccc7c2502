#include "recognition/pipeline/ProfileOps.h"

#include <algorithm>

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
  for (int column = firstColumn; column < columnLimit && column < rect.right; ++column) {
    const int top = std::min<int>(values[column - rect.left], h - 1);
    for (int k = 0; k <= top; ++k) ++counters[k];
  }
  return 0;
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
