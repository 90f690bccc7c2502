// A rest's or chord's column moves: the markers of the spans anchored there
// follow it.

#include <vector>

#include "notation/DurationChunk.h"
#include "notation/SpanMarkerMoves.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"

void CDurationChunk::CollectAnchoredSpans(std::vector<TAnchoredSpan>& spans, const CMeasure* onlyIn) const {
  (void)onlyIn;
  const CVerticalEventChunk* column = GetColumn();
  if (!column) return;
  // A tuplet holds whatever lies between its markers, so even over a single
  // chunk both markers follow the column: a start left behind would take in
  // a grace column or chord that the move brought inside.
  for (CTupletChunkData* tuplet : m_tuplets) {
    const CDurationChunk* first = tuplet->GetFirstAnchor();
    const CDurationChunk* last = tuplet->GetLastAnchor();
    spans.push_back({tuplet, first && first->GetColumn() == column, last && last->GetColumn() == column,
                     tuplet->GetChunks().size(), false, false});
  }
}

void CDurationChunk::MoveSpanEnds(CEditTransaction& transaction, int32_t position, bool force, bool keep,
                                    std::vector<CLongChunkData*>* moved) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  std::vector<TAnchoredSpan> spans;
  CollectAnchoredSpans(spans, force ? nullptr : measure);
  MoveAnchoredMarkers(spans, *measure, transaction, position, force, keep, true, moved);
}

void CDurationChunk::MoveSpanStarts(CEditTransaction& transaction, int32_t position, bool force, bool keep,
                                    std::vector<CLongChunkData*>* moved) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  std::vector<TAnchoredSpan> spans;
  CollectAnchoredSpans(spans, force ? nullptr : measure);
  MoveAnchoredMarkers(spans, *measure, transaction, position, force, keep, false, moved);
}
