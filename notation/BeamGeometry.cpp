/*
 * Beam lines are worked out in two passes over the same records. CountBeamLines first turns each
 * record's own count into a left and a right count, and BeamStrokes then reads only those and the
 * x values, so it needs the counts set beforehand. The first and last records only bound the
 * segment and get no stubs.
 */
#include "notation/BeamGeometry.h"

#include <algorithm>

namespace {

// Duration codes below an eighth have no beam lines.
constexpr int32_t kCodesWithoutLines = 4;

}  // namespace

int32_t BeamLinesOf(int32_t durationCode) { return std::max(0, durationCode - kCodesWithoutLines); }

void CountBeamLines(std::vector<TBeamRecord>& records) {
  // With two records no chord lies between the neighbours, and with fewer size() - 2 would wrap
  // round.
  if (records.size() < 3) return;
  const size_t last = records.size() - 2;
  const bool hasEarlier = records.front().count > 0;
  const bool hasLater = records.back().count > 0;
  for (size_t k = 1; k <= last; ++k) {
    TBeamRecord& r = records[k];
    r.leftCount = std::min(records[k - 1].count, r.count);
    r.rightCount = std::min(r.count, records[k + 1].count);
    // Counts 1, 2, 1 share one line on each side, so the middle chord's second line needs a stub.
    // Counts 1, 2, 2 need none: the right side already carries both lines.
    if (r.count <= r.leftCount || r.count <= r.rightCount) continue;
    // Tested before the first chord's case, so a lone chord without neighbours gets its stub on
    // the left.
    if (k == last && !hasLater) {
      r.leftCount = r.count;
    } else if (k == 1 && !hasEarlier) {
      r.rightCount = r.count;
    } else if (r.stubLeft) {
      r.leftCount = r.count;
    } else {
      r.rightCount = r.count;
    }
  }
  // The neighbours' records face the segment with their lines.
  records.front().rightCount = records.front().count;
  records.back().leftCount = records.back().count;
}

std::vector<TBeamStroke> BeamStrokes(const std::vector<TBeamRecord>& records, int32_t stubLength) {
  std::vector<TBeamStroke> strokes;
  for (size_t k = 0; k + 1 < records.size(); ++k) {
    const TBeamRecord& a = records[k];
    const TBeamRecord& b = records[k + 1];
    const int32_t full = std::min(a.rightCount, b.leftCount);
    // With 2 lines right of a and 1 left of b, one full line joins them and a's stub stroke
    // carries both of its lines.
    if (full > 0) strokes.push_back({full, a.x, b.x});
    // The neighbours' records draw no stubs of their own here.
    if (a.rightCount > full && k > 0) strokes.push_back({a.rightCount, a.x, a.x + stubLength});
    if (b.leftCount > full && k + 2 < records.size()) strokes.push_back({b.leftCount, b.x - stubLength, b.x});
  }
  return strokes;
}
