// The measure span of the measure scans: measure k of a stave runs from the
// end of barline k - 1 (the stave's line start for the first) to the start
// of barline k, between the top and bottom line of the work lines, limited
// to the caller's search window when it has one.
//
// Its three bands share the span's columns and divide the height around the
// stave:
// - the first is the stave itself widened by one line spacing above and
//   below, so that heads on the first ledger lines and the ends of stems
//   belong to it;
// - the second is the strip above it, the third the strip below it, each a
//   stave height deep.
// No band reaches beyond the line halfway to the nearest stave that shares
// some of the span's columns, so that none holds the neighbour's notes, nor
// beyond the page's edges.
// The staves the strips stop at are those the "measure span bands" step
// listed for the page; before that step (or without it) only the stave
// height and the page edges limit them.

#include "recognition/systems/MeasureSpan.h"

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

// The rows of a stave over its whole length (top line to bottom line,
// bottom exclusive) and its columns.
TRleRect StaveExtent(const TStaveRecord& stave) {
  const int samples = std::clamp(stave.sampleCount, 1, kMaxStaveSamples);
  int top = INT32_MAX, bottom = INT32_MIN;
  for (int s = 0; s < samples; ++s) {
    const TStaffLines& lines = stave.samples[s];
    if (lines.count < 1 || lines.count > kMaxStaffLines) continue;
    top = std::min(top, lines.GetLineY(0));
    bottom = std::max(bottom, lines.GetLineY(lines.count - 1) + 1);
  }
  TRleRect extent;
  if (top <= bottom) extent.Set(stave.xStart, top, stave.xEnd, bottom);
  return extent;
}

// How far the strips reach above and below the first band: a line spacing
// and the stave height of the work lines; a one-line stave has neither, and
// takes a common spacing of five units.
struct TBandReach {
  int spacing = 0;
  int strip = 0;
};

TBandReach ReachOf(const TStaffLines& lines, int unit) {
  TBandReach reach;
  const int height = lines.GetLineY(lines.count - 1) - lines.GetLineY(0);
  reach.spacing = lines.count > 1 ? height / (lines.count - 1) : 5 * std::max(unit, 1);
  reach.strip = lines.count > 1 ? height : 4 * reach.spacing;
  return reach;
}

}  // namespace

void CMeasureSpans::FindMeasureSpanBands(const TStaveTable& staves) {
  m_page->bandStaves.clear();
  const int count = std::clamp(staves.count, 0, kMaxStaves);
  for (int d = 0; d < count; ++d) {
    const TRleRect extent = StaveExtent(staves.staves[d]);
    if (!extent.IsEmpty()) m_page->bandStaves.push_back(extent);
  }
}

void CMeasureSpans::SetMeasureSpanBands(TMeasureSpan& span, int staffTop, int staffBottom,
                                        const TStaffLines& lines) const {
  const TBandReach reach = ReachOf(lines, m_page->unit);
  const int left = span.rect.left;
  const int right = span.rect.right;
  int above = 0;
  int below = m_page->bitmap.height;
  for (const TRleRect& other : m_page->bandStaves) {
    if (other.right <= left || other.left >= right) continue;
    // The stave itself, or one that overlaps it, limits nothing.
    if (other.bottom <= staffTop) above = std::max(above, (other.bottom + staffTop) / 2);
    else if (other.top >= staffBottom) below = std::min(below, (staffBottom + other.top) / 2);
  }
  const int top = std::min(std::max(staffTop - reach.spacing, above), staffTop);
  const int bottom = std::max(std::min(staffBottom + reach.spacing, below), staffBottom);
  span.bands[0].Set(left, top, right, bottom);
  span.bands[1].Set(left, std::min(std::max(top - reach.strip, above), top), right, top);
  span.bands[2].Set(left, bottom, right, std::max(std::min(bottom + reach.strip, below), bottom));
}

bool CMeasureSpans::GetMeasureSpan(int32_t k, const TStaffLines* workLines, TMeasureSpan& span,
                                   const TBarlineRow& row) const {
  const int last = std::max<int>(row.Last(), row.entries[0].kind);
  if (!workLines || k < 1 || k > std::min(last, kBarlineRowEntries - 1) || workLines->count < 1 ||
      workLines->count > kMaxStaffLines) {
    return false;
  }
  const int left = k == 1 ? workLines->x : row.entries[k - 1].x1;
  const int right = row.entries[k].x0;
  if (right <= left) return false;
  const int staffTop = workLines->GetLineY(0);
  const int staffBottom = workLines->GetLineY(workLines->count - 1) + 1;
  TRleRect rect;
  rect.Set(left, staffTop, right, staffBottom);
  if (!span.rect.IsEmpty()) IntersectRleRects(rect, rect, span.rect);
  span.rect = rect;
  SetMeasureSpanBands(span, staffTop, staffBottom, *workLines);
  return true;
}
