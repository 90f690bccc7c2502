// Span markers that follow the time column their span begins or ends at.

#include "notation/SpanMarkerMoves.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"

namespace {

void MoveMarkerInMeasure(CLongChunkEnd& marker, CMeasure& measure, int32_t position, CEditTransaction& transaction) {
  if (marker.GetMeasure() != &measure) {
    // The steps name a marker and a measure of the score, so they apply.
    Change<COpMeasureChunkChangeMeasure>(transaction, &marker, &measure);
  }
  // The step names the marker in that measure, so it applies.
  Change<COpMeasureChunkMove>(transaction, &marker, position);
}

}  // namespace

void MoveAnchoredMarkers(const std::vector<TAnchoredSpan>& spans, CMeasure& measure, CEditTransaction& transaction,
                         int32_t position, bool force, bool keep, bool ends,
                         std::vector<CLongChunkData*>* moved) {
  position = std::clamp(position, 0, CMeasureChunk::kMaxPosition);
  for (const TAnchoredSpan& line : spans) {
    if (ends ? !line.ends : !line.starts) continue;
    CLongChunkEnd* marker = ends ? line.span->GetEndMarker() : line.span->GetStartMarker();
    if (!marker || !(force || marker->GetMeasure() == &measure)) continue;
    const bool single = line.anchors <= 1 && (ends ? line.singleKeepsEnd : line.singleKeepsStart);
    const bool inMeasure = marker->GetMeasure() == &measure;
    const bool beyond = ends ? marker->GetPosition() >= position : marker->GetPosition() <= position;
    if ((keep || single) && inMeasure && beyond) continue;
    // Two voices of a column may name one span: the second finds it moved.
    if (inMeasure && marker->GetPosition() == position) continue;
    MoveMarkerInMeasure(*marker, measure, position, transaction);
    if (!moved) {
      line.span->RebuildSegments();
    } else if (std::find(moved->begin(), moved->end(), line.span) == moved->end()) {
      moved->push_back(line.span);
    }
  }
}
