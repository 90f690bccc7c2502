/*
 * Turns a page's barlines into measures, stave by stave, and gathers the symbol columns near the
 * measures' starts. DivideMeasures reads the clef and key extent from slot 0, which must be filled
 * beforehand, may move the end of barline 1 there, searches the columns with that changed row,
 * then fills the slots from 1 upward. The column buffers are shared, so they end up holding the
 * last searched stave's columns.
 */
#include "recognition/systems/MeasureDivider.h"

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveScan.h"
#include "recognition/page/StaveTable.h"
#include "recognition/systems/MeasureColumns.h"
#include "recognition/systems/MeasureSpan.h"
#include "recognition/systems/MeasureTable.h"

namespace {

// Stave d and the staves beside it that its measure scans look past.
TStaveRefs MeasureNeighbours(const TStaveTable& staves, int d) {
  TStaveRefs refs;
  refs.current = &staves.staves[d];
  const int previous = PreviousStaveSkippingOssias(staves, d - 1);
  const int next = NextStaveSkippingOssias(staves, d + 1);
  // Ossias are skipped in the search, so one stave serves as both previous references; without a
  // neighbour the reference keeps its initial value.
  if (previous >= 0) refs.previous = refs.previousUnmarked = &staves.staves[previous];
  if (next >= 0) refs.next = &staves.staves[next];
  return refs;
}

}  // namespace

bool CMeasureDivider::DivideMeasures(TStaveTable& staves, TBarlineTable& staveBarlines,
                                     std::vector<TMeasureSlot>& measures, const std::vector<TStaveBlock>& map,
                                     TMeasureColumnBuffers& columns) const {
  const int slots = static_cast<int>(measures.size());
  for (size_t d = 0; d < map.size(); ++d) {
    const TStaveBlock place = map[d];
    if (place.block < 0 || place.block >= static_cast<int>(staveBarlines.size()) || place.row < 0) continue;
    const TStaveRecord& stave = staves.staves[d];
    const TStaffLines& lines = stave.samples[0];
    if (lines.count < 1) continue;
    const int top = lines.GetLineY(0);
    const int bottom = lines.GetLineY(lines.count - 1);
    const int H = bottom - top;
    const size_t r = static_cast<size_t>(place.row);
    TBarlineRow& row = staveBarlines[static_cast<size_t>(place.block)];
    const int n = std::clamp(row.Count(), 0, std::min(kBarlineRowEntries - 1, slots - 1));
    // Where the clef and the key end, or where the column analysis put the
    // music's start.
    const auto& start = measures.front().rows[r];
    int m = start[0].right;
    for (int k = 1; k < kMeasureRowBoxes; ++k) {
      if (!start[static_cast<size_t>(k)].IsEmpty()) m = std::max<int>(m, start[static_cast<size_t>(k)].right);
    }
    // Must come before the column search: measure 2 starts at the right end of entry 1, so moving
    // that to m keeps the clef and key out of it.
    if (n > 1) StretchStartBarline(row.entries[1], stave.xStart, H, m);
    TStaveContext context;
    context.staves = MeasureNeighbours(staves, static_cast<int>(d));
    FindStaveMeasureColumns(context, row, start[kMeasureRowBoxes - 1], H, columns);
    for (int l = 1; l <= n; ++l) {
      TMeasureSlot& slot = measures[static_cast<size_t>(l)];
      const TMeasureSlot& before = measures[static_cast<size_t>(l - 1)];
      for (size_t v = 0; v < 3; ++v) slot.values[v][r] = before.values[v][r];
      // Values and boxes carry over from slot to slot, and only box 0 is replaced below. When the
      // last stretch is too short, slot n keeps the box 0 copied from slot n - 1.
      slot.rows[r] = before.rows[r];
      int end = 0;
      if (!MeasureEnd(row, l, n, stave.xEnd, H, end)) break;
      slot.rows[r][0].Set(end, top, end + m_page->unit, bottom);
    }
  }
  return true;
}

void CMeasureDivider::FindStaveMeasureColumns(const TStaveContext& context, const TBarlineRow& row,
                                              const TRleRect& window, int H, TMeasureColumnBuffers& columns) const {
  const TStaveRecord& stave = *context.staves.current;
  columns.merged = TRunList{};
  for (TRunList& band : columns.bands) band = TRunList{};
  TStaffLines work = stave.samples[0];
  // Measure 1 begins at this x, one unit inside the line, so a first barline starting at or left
  // of it leaves no measure 1.
  work.x = static_cast<int16_t>(stave.xStart + m_page->unit);
  InterpolateStaffLines(work, stave);
  const CMeasureSpans spans(*m_page);
  const CMeasureColumns measure(*m_page);
  for (int k = 1;; ++k) {
    TMeasureSpan span{};
    span.rect = window;
    if (!spans.GetMeasureSpan(k, &work, span, row)) {
      // A barline at the line start opens no measure before it.
      if (k == 1) continue;
      break;
    }
    // A measure's columns are looked for near its start only: two stave
    // heights hold whatever opens it.
    const int limit = span.bands[0].left + 2 * H;
    // With H = 80 and a left edge at 300, a band ending at 700 is cut to 460, while one ending at
    // 400 stays.
    for (TRleRect& band : span.bands) band.right = static_cast<int16_t>(std::min<int>(band.right, limit));
    measure.FindMeasureSymbolColumns(context, columns, span);
  }
}
