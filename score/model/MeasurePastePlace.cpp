// Where a copied chunk lands when its position runs past the measure.

#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"

CMeasure* CMeasure::CarryPastePosition(int32_t& position) {
  CMeasure* measure = this;
  while (measure && position > CMeasureChunk::kMaxPosition) {
    measure = measure->GetNextMeasureInStaff();
    position -= CMeasureChunk::kMaxPosition;
  }
  return measure;
}
