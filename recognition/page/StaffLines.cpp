#include "recognition/page/StaffLines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "recognition/page/StaveTable.h"

namespace {

// Places far off the page come out clamped rather than wrapped.
int ClampedToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int TStaffLines::GetLineY(int n) const {
  if (count <= 1 || count > kMaxStaffLines) return y[0];
  if (n >= 0 && n < count) return y[n];
  const int last = count - 1;
  const int64_t span = int64_t{y[last]} - y[0];
  if (n < 0) {
    // Upwards the gaps repeat from the bottom gap: line -1 lies one bottom gap
    // above line 0.
    const int r = static_cast<int>((-int64_t{n}) % last);
    const int64_t q = n / last;
    return ClampedToInt(y[0] + q * span + y[last - r] - y[last]);
  }
  // Downwards they repeat from the top gap.
  const int64_t d = int64_t{n} - last;
  return ClampedToInt(y[last] + y[d % last] - int64_t{y[0]} + (d / last) * span);
}

int TStaffLines::GetStepY(int s) const {
  if (s % 2 == 0) return GetLineY(s / 2);
  return static_cast<int>((int64_t{GetLineY((s - 1) / 2)} + GetLineY((s + 1) / 2)) / 2);
}

int TStaffLines::GetNearestStep(int yWanted) const {
  const int gap = y[1] - y[0];
  if (gap == 0) return 0;
  const int e = std::abs(yWanted - y[0]);
  const int first = yWanted >= y[0] ? 2 * (e / gap) : -2 * (e / gap) - 2;
  int best = first;
  for (int s = first + 1; s <= first + 2; ++s) {
    if (std::abs(GetStepY(s) - yWanted) < std::abs(GetStepY(best) - yWanted)) best = s;
  }
  return best;
}

bool InterpolateStaffLines(TStaffLines& record, const TStaveRecord& stave) {
  // A stave of no samples has no lines to give; one of more than its table
  // holds gives those it holds.
  const int n = std::min(stave.sampleCount, kMaxStaveSamples);
  const TStaffLines* samples = stave.samples;
  if (n < 1) {
    record.count = 0;
    return false;
  }
  const int x = record.x;
  if (x <= stave.xStart) {
    record = samples[0];
    return false;
  }
  if (x >= stave.xEnd) {
    record = samples[n - 1];
    return false;
  }
  if (n == 1) {
    record.count = std::clamp(samples[0].count, 0, kMaxStaffLines);
    record.extra = samples[0].extra;
    std::copy(std::begin(samples[0].y), std::end(samples[0].y), std::begin(record.y));
    return true;
  }
  int i = 0;
  while (i < n - 2 && samples[i + 1].x < x) ++i;
  const TStaffLines& a = samples[i];
  const TStaffLines& b = samples[i + 1];
  record.count = std::clamp(a.count, 0, kMaxStaffLines);
  record.extra = a.extra;
  for (int j = 0; j < record.count; ++j) {
    // Coordinates multiply: a rise over a page's width leaves 32 bits.
    const int64_t rise = int64_t{b.y[j]} - a.y[j];
    record.y[j] = b.x == a.x ? a.y[j] : ClampedToInt(a.y[j] + rise * (int64_t{x} - a.x) / (int64_t{b.x} - a.x));
  }
  return true;
}

bool GetCurrentStaveLinesAt(TStaveTable* const* holder, TStaffLines& record) {
  const TStaveTable& table = **holder;
  if (table.current < 0 || table.current >= kMaxStaves) {
    record.count = 0;
    return false;
  }
  return InterpolateStaffLines(record, table.staves[table.current]);
}
