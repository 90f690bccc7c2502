// The trace of system barlines: each barline piece found between the staves
// of a system is followed down through all its staves, measured in each, and
// entered into every stave's row at one slot, or into none.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/barlines/SystemFrame.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

// The bits 2, 4 and 8 appear in two fields with different meanings: kSystemTraced and the piece
// bits belong to barlineFlags, the link bits to linkFlags, and kTraceLinkRightEnd is set in
// groupFlags too.
constexpr int32_t kSystemTraced = 2;
constexpr int32_t kTracePiecesBelow = 4;
constexpr int32_t kTracePiecesAbove = 8;
constexpr int32_t kTraceLinkRightEnd = 2;
constexpr int32_t kTraceLinkNext = 4;
constexpr int32_t kTraceLinkPrevious = 8;
constexpr int32_t kTraceLinkSystem = 16;


// Removes both records of a connection, the links and the pieces, so that neither outlives the
// other. kTraceLinkRightEnd is left as it is.
void Unlink(TStaveRecord& stave) {
  stave.linkFlags &= ~(kTraceLinkSystem | kTraceLinkPrevious | kTraceLinkNext);
  stave.barlineFlags &= ~(kSystemTraced | kTracePiecesAbove | kTracePiecesBelow);
}

}  // namespace

void CBarlineDetection::TraceAllSystems() {
  if (!m_page.staveTable) return;
  TStaveTable& table = *m_page.staveTable;
  // Both row lists are indexed by stave number, so the shorter of them limits the staves that are
  // visited.
  const int count = std::min<int>(
      table.count, static_cast<int>(std::min(m_page.staveBarlines.size(), m_page.gapBarlines.size())));
  for (int f = 0; f < count - 1;) {
    // A system is the half-open range from f to e. With kGroupContinues set on staves 1 and 3 of
    // four, the ranges are 0 to 2 and 2 to 4.
    int e = f + 1;
    while (e < count && (table.staves[e].groupFlags & kGroupContinues)) ++e;
    bool pieces = false;
    for (int s = f; s < e; ++s) {
      // Slot 0 is the row's header. TraceSystemBarline stores k + 1 in its x0 once slot k is
      // accepted, so 1 stands for a row without barlines.
      m_page.staveBarlines[static_cast<size_t>(s)].entries[0].x0 = 1;
      pieces = pieces || (table.staves[s].barlineFlags & kTracePiecesAbove);
    }
    if (pieces) {
      TraceSystem(f, e, false);
      // Too few barlines traced: the stave is searched on its own as well.
      for (int s = f; s < e; ++s) {
        if (m_page.staveBarlines[static_cast<size_t>(s)].Count() < 4) table.staves[s].barlineFlags &= ~kSystemTraced;
      }
    } else {
      for (int s = f; s < e; ++s) Unlink(table.staves[s]);
      // Only the last group gets a trial trace without pieces. Unlink has just cleared the system
      // link, so TraceSystem skips its link cutting, and the trial leaves the traced bit unset.
      if (e == count) TraceSystem(f, e, true);
    }
    f = e;
  }
}

void CBarlineDetection::TraceSystem(int f, int e, bool trial) {
  TStaveTable& table = *m_page.staveTable;
  // The pieces for the whole system are read from the gap row of its first stave.
  const TBarlineRow& pieces = m_page.gapBarlines[static_cast<size_t>(f)];
  for (int s = f; s < e; ++s) {
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    EndsAbove(row) = 0;
    EndsBelow(row) = 0;
  }
  if (pieces.Last() >= 1) {
    TStaffLines lines{};
    lines.x = pieces.entries[1].x0;
    InterpolateStaffLines(lines, table.staves[f]);
    // The top line of the first stave, at the first piece, is the height from which
    // TraceSystemBarline reckons the drift of every stave.
    const int top = TopLine(lines);
    for (int i = 1; i <= pieces.Last(); ++i) {
      if (pieces.entries[i].kind != 0) TraceSystemBarline(i, f, e, top, trial);
    }
  }
  if (table.staves[f].linkFlags & kTraceLinkSystem) {
    // Staves most of whose barlines end at them are cut from their neighbours.
    for (int s = f; s < e; ++s) {
      TStaveRecord& stave = table.staves[s];
      TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
      // The flag fields each lower the number that the ends are compared with. From a count of 5,
      // two nonzero fields leave 3, half of that is 1, and so two ends cut the link.
      int n = row.Count();
      if (stave.groupFlags != 0) {
        --n;
        stave.groupFlags |= kTraceLinkRightEnd;
      }
      if (stave.linkFlags != 0) {
        --n;
        stave.linkFlags |= kTraceLinkRightEnd;
      }
      if (n < 1) {
        // One stave with nothing left to judge by unlinks the whole system, including staves
        // already handled, and ends the pass.
        for (int t = f; t < e; ++t) Unlink(table.staves[t]);
        break;
      }
      if (EndsAbove(row) > n / 2) {
        stave.barlineFlags &= ~kTracePiecesAbove;
        stave.linkFlags &= ~kTraceLinkPrevious;
        // A gap is recorded by the staves on both sides of it, so the neighbour's matching bits go
        // at the same time.
        if (s > f) {
          table.staves[s - 1].barlineFlags &= ~kTracePiecesBelow;
          table.staves[s - 1].linkFlags &= ~kTraceLinkNext;
        }
      }
      if (EndsBelow(row) > n / 2) {
        stave.barlineFlags &= ~kTracePiecesBelow;
        stave.linkFlags &= ~kTraceLinkNext;
        if (s + 1 < e) {
          table.staves[s + 1].barlineFlags &= ~kTracePiecesAbove;
          table.staves[s + 1].linkFlags &= ~kTraceLinkPrevious;
        }
      }
    }
  }
  ClassifyBarlineWidths(f, e);
}

EStrokeWidth CBarlineDetection::MeasureStroke(const CStrokeProbe& window, int threshold, int& x, int& width) const {
  const int U = m_page.unit;
  const TRleRect& r = window.Rect();
  const int seed = FindFromMiddle(window, threshold, r.left, true);
  if (seed < 0) {
    x = (r.left + r.right) / 2;
    width = 0;
    return EStrokeWidth::kNone;
  }
  // At low resolution the stroke may grow over columns a sixteenth shorter than the seed needs: a
  // threshold of 48 lets it grow down to 45.
  const int level = m_page.dpi <= 192 ? threshold - threshold / 16 : threshold;
  const TSpan stroke = GrowSpan(window, seed, seed + 1, level);
  x = stroke.first;
  width = stroke.Width();
  // With U 3, g is 6: up to 6 columns are thin, 7 to 15 thick and 16 or more wider. With U 1, g is
  // 4 and thick ends at 11.
  const int g = U == 1 ? 4 : 2 * U;
  if (width <= g) return EStrokeWidth::kThin;
  return width > 2 * g + std::max(U, 3) ? EStrokeWidth::kWider : EStrokeWidth::kThick;
}

// Compares the stroke at two heights. The core grows near the full height max, then the extent
// grows from it at the lower threshold, and a wide difference means sloping or blurred sides. With
// U 4, six extra columns refuse the stroke, an extent up to 7 is thin, 8 to 15 thick, and 16 or
// more is refused.
EStrokeWidth CBarlineDetection::ClassifyStroke(const CStrokeProbe& window, int threshold, int max) const {
  const int U = m_page.unit;
  const TRleRect& r = window.Rect();
  const int level = max - 2 * U;
  const int seed = FindFromMiddle(window, level, r.left + (r.right - r.left) / 4, true);
  if (seed < 0) return EStrokeWidth::kNone;
  const TSpan core = GrowSpan(window, seed, seed + 1, level);
  const TSpan extent = GrowSpan(window, core.first, core.end, threshold);
  if (extent.Width() - core.Width() >= U + U / 2) return EStrokeWidth::kNone;
  if (extent.Width() < 2 * U) return EStrokeWidth::kThin;
  return extent.Width() < 4 * U ? EStrokeWidth::kThick : EStrokeWidth::kNone;
}
