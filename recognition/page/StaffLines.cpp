#include "recognition/page/StaffLines.h"

#include <cstdlib>

#include "recognition/page/StaveTable.h"

int TStaffLines::GetLineY(int n) const {
  if (count == 1) return y[0];
  if (n >= 0 && n < count) return y[n];
  const int last = count - 1;
  const int span = y[last] - y[0];
  if (n < 0) {
    // Upwards the gaps repeat from the bottom gap: line -1 lies one bottom gap
    // above line 0.
    const int r = (-n) % last;
    const int q = n / last;
    return y[0] + q * span + y[last - r] - y[last];
  }
  // Downwards they repeat from the top gap.
  const int d = n - last;
  return y[last] + y[d % last] - y[0] + (d / last) * span;
}

int TStaffLines::GetStepY(int s) const {
  if (s % 2 == 0) return GetLineY(s / 2);
  return (GetLineY((s - 1) / 2) + GetLineY((s + 1) / 2)) / 2;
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
  const int n = stave.sampleCount;
  const TStaffLines* samples = stave.samples;
  const int x = record.x;
  if (x <= stave.xStart) {
    record = samples[0];
    return false;
  }
  if (x >= stave.xEnd) {
    record = samples[n - 1];
    return false;
  }
  int i = 0;
  while (i < n - 2 && samples[i + 1].x < x) ++i;
  const TStaffLines& a = samples[i];
  const TStaffLines& b = samples[i + 1];
  record.count = a.count;
  record.extra = a.extra;
  for (int j = 0; j < a.count; ++j) {
    record.y[j] = b.x == a.x ? a.y[j] : a.y[j] + (b.y[j] - a.y[j]) * (x - a.x) / (b.x - a.x);
  }
  return true;
}

bool GetCurrentStaveLinesAt(TStaveTable* const* holder, TStaffLines& record) {
  const TStaveTable& table = **holder;
  return InterpolateStaffLines(record, table.staves[table.current]);
}
