// The measure span of the measure scans: measure k of a stave runs from the
// end of barline k - 1 (the stave's line start for the first) to the start
// of barline k, between the top and bottom line of the work lines, limited
// to the caller's search window when it has one. Its three bands stand in:
// the "measure span bands" step finds no division of a measure yet, so each
// band is the whole span.

#include <algorithm>

#include "recognition/pipeline/MeasureSpan.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/StaffLines.h"

void CPageRecognizer::FindMeasureSpanBands() {}

bool CPageRecognizer::GetMeasureSpan(int32_t k, TStaffLines* workLines, TMeasureSpan& span, const TBarlineRow& row) {
  const int last = std::max<int>(row.Last(), row.entries[0].kind);
  if (!workLines || k < 1 || k > std::min(last, kBarlineRowEntries - 1) || workLines->count < 1) return false;
  const int left = k == 1 ? workLines->x : row.entries[k - 1].x1;
  const int right = row.entries[k].x0;
  if (right <= left) return false;
  TRleRect rect;
  rect.Set(left, workLines->GetLineY(0), right, workLines->GetLineY(workLines->count - 1) + 1);
  if (!span.rect.IsEmpty()) IntersectRleRects(rect, rect, span.rect);
  span.rect = rect;
  for (TRleRect& band : span.bands) band = rect;
  return true;
}
