// Systems that share a wide white gap across all their staves (two pieces
// set side by side) are split there into a left and a right system.

#include <algorithm>
#include <new>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/SystemDetection.h"

namespace {

// One buffer of this size takes both the row counts of a window and the column counts of the open
// range, so the band's longer side is checked against it before either profile is taken.
constexpr size_t kWorkValues = 10000;

struct TRange {
  int from = 0;
  int to = 0;
};

// The stretch of the band where the rows first open up: two neighbouring
// windows whose rows together leave at least 8 units of white.
bool FindOpenRange(const CRleImage& image, const TRleRect& band, int window, int unit, uint16_t* work,
                   TRange& range) {
  // The held window is the previous one if its fullest row left at least a unit of white. With a
  // window of 400 and a unit of 3, fullest rows of 380 and 390 leave 30, which reaches the 24
  // needed.
  bool held = false;
  int heldStart = 0;
  int heldG = 0;
  for (int start = band.left;; start += window) {
    const int end = start + window;
    if (end >= band.right) return false;
    TRleRect rect;
    rect.Set(start, band.top, end, band.bottom);
    int low = 0, G = 0, mean = 0;
    image.GetRowProfile(rect, low, G, mean, work);
    if (held) {
      if (2 * window - heldG - G >= 8 * unit) {
        // A second window with an almost full row adds nothing, so the range then stops where it
        // starts.
        range = {heldStart, G > window - unit ? start : end};
        return true;
      }
      held = false;
    }
    if (G <= window - unit) {
      held = true;
      heldStart = start;
      heldG = G;
    }
  }
}

// Looks for white columns with ink after them; profile[0] belongs to column left. A white run that
// reaches the range's right edge is no gap.
bool FindGap(const uint16_t* profile, int left, int right, int unit, TRange& gap) {
  int P = 0;
  for (int x = left; x < right; ++x) P = std::max<int>(P, profile[x - left]);
  auto at = [&](int x) { return static_cast<int>(profile[x - left]); };
  int position = left;
  while (position < right) {
    int s = position;
    while (s < right && at(s) != 0) ++s;
    if (s >= right) return false;
    int e = s + 1;
    while (e < right && at(e) == 0) ++e;
    if (e >= right) return false;
    int t = e + 1;
    while (t < right && at(t) <= P - P / 4) ++t;
    // With no strong column further right the run is taken at any width; the caller applies its
    // own minimum.
    if (t >= right) {
      gap = {s, e};
      return true;
    }
    if (t - e < 16 * unit) {
      // Faint ink before a strong stroke still belongs to the gap.
      int k = t;
      while (k > e && at(k - 1) > P / 2) --k;
      // With P 40, white from 100 to 103, a strong column at 110 and 25 in columns 108 and 109, k
      // stops at 108 and the gap ends at 107.
      if (k > e) e = k - 1;
    }
    if (e - s >= 2 * unit) {
      gap = {s, e};
      return true;
    }
    position = std::max(e, s + 1);
  }
  return false;
}

void KeepLeftPart(TStaveRecord& stave, int gapStart) {
  stave.xEnd = gapStart;
  int k = 0;
  while (k < stave.sampleCount - 1 && stave.samples[k].x < gapStart) ++k;
  // The first sample at or past the gap, or else the last one, becomes the new end: only its x
  // changes, its line heights stay.
  stave.samples[k].x = gapStart;
  stave.sampleCount = k + 1;
  stave.splitFlags |= kSplitLeft;
}

void KeepRightPart(TStaveRecord& stave, int gapEnd) {
  stave.xStart = gapEnd;
  int k = 0;
  while (k < stave.sampleCount - 1 && stave.samples[k].x < gapEnd) ++k;
  // One slot is reserved for the added start sample. Samples at 0, 100, 200 and 300 with the gap's
  // end at 170 become 170, 200 and 300, the first with the heights of the one at 200.
  const int kept = std::min(stave.sampleCount - k, kMaxStaveSamples - 1);
  TStaffLines samples[kMaxStaveSamples] = {};
  samples[0] = stave.samples[k];
  samples[0].x = gapEnd;
  for (int i = 0; i < kept; ++i) samples[i + 1] = stave.samples[k + i];
  std::copy(samples, samples + kMaxStaveSamples, stave.samples);
  stave.sampleCount = kept + 1;
  stave.splitFlags |= kSplitRight;
}

}  // namespace

// Relies on the group flags being set already, since they delimit the systems. Rows pick a range
// and its columns then give the gap.
EStepResult CSystemDetection::SplitSystemsAtGaps() {
  std::vector<uint16_t> work;
  try {
    work.assign(kWorkValues, 0);
  } catch (const std::bad_alloc&) {
    // Its caller goes on with the systems unsplit: the page fails instead.
    m_page.NoteFault("system gaps: not enough memory");
    return EStepResult::kFailed;
  }
  TStaveTable& table = *m_page.staveTable;
  const int U = m_page.unit;
  const int L = m_page.sixth;
  for (int first = 0; first < table.count;) {
    int last = first;
    while (last + 1 < table.count && (table.staves[last + 1].groupFlags & kGroupContinues)) ++last;
    const int size = last - first + 1;
    const int next = last + 1;
    const TStaveRecord& a = table.staves[first];
    const TStaveRecord& b = table.staves[last];
    int top = a.samples[0].y[0];
    for (int k = 0; k < a.sampleCount; ++k) top = std::min(top, a.samples[k].y[0]);
    int bottom = 0;
    for (int k = 0; k < b.sampleCount; ++k) bottom = std::max(bottom, b.samples[k].GetLineY(b.samples[k].count - 1));
    TRleRect band;
    // Only columns shared by the system's first and last staves count.
    band.Set(std::max(a.xStart, b.xStart), top - U, std::min(a.xEnd, b.xEnd), bottom + U);
    TRange range, gap;
    // A split that needs more stave slots than the table has is not made.
    const bool fits = table.count + size <= kMaxStaves;
    if (fits && m_page.ClipRleRect(band, band) && static_cast<size_t>(std::max(band.bottom - band.top, band.right - band.left)) <= kWorkValues &&
        FindOpenRange(m_page.rleImage, band, 4 * L, U, work.data(), range)) {
      TRleRect rect;
      rect.Set(range.from, band.top, range.to, band.bottom);
      int low = 0, high = 0, mean = 0;
      m_page.rleImage.GetColumnProfile(rect, low, high, mean, work.data());
      if (FindGap(work.data(), range.from, range.to, U, gap) && gap.from >= band.left + 4 * L &&
          gap.to <= band.right - 4 * L && gap.to - gap.from >= 2 * L) {
        // Later staves move up from the end because the ranges overlap. With 5 staves and a system
        // in slots 0 and 1, slots 2 to 4 move to 4 to 6 and the right parts fill 2 and 3.
        std::copy_backward(table.staves + next, table.staves + table.count, table.staves + table.count + size);
        for (int k = 0; k < size; ++k) {
          TStaveRecord& left = table.staves[first + k];
          TStaveRecord& right = table.staves[next + k];
          // The copy has to precede KeepLeftPart, which cuts off the samples the right part needs.
          right = left;
          KeepLeftPart(left, gap.from);
          KeepRightPart(right, gap.to);
        }
        table.staves[first].splitFlags |= kSplitLeftFirst;
        table.staves[last].splitFlags |= kSplitLeftLast;
        table.staves[next].splitFlags |= kSplitRightFirst;
        table.staves[next + size - 1].splitFlags |= kSplitRightLast;
        table.count += size;
        // Continues after both halves, so the right one is not searched for a further gap.
        first = next + size;
        continue;
      }
    }
    first = next;
  }
  return EStepResult::kDone;
}
