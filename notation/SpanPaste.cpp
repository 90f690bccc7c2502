#include "notation/SpanPaste.h"

#include "editing/undo/PasteAssociationsMap.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kStaffBitsMask = 0x2f0000;

}  // namespace

CMeasure* MapPastedMarker(const CLongChunkEnd& marker, const CPasteAssociationsMap& map, int32_t shift,
                          int32_t& position) {
  CMeasure* measure = marker.GetMeasure() ? map.FindAtPosition(marker.GetMeasure()->GetId(), 0) : nullptr;
  position = marker.GetPosition() + shift;
  while (measure && position > CMeasureChunk::kMaxPosition) {
    CMeasure* next = measure->GetNextMeasureInStaff();
    if (!next) break;
    position -= CMeasureChunk::kMaxPosition;
    measure = next;
  }
  return measure;
}

int32_t FirstHeadCode(const CStemChunk* chord) {
  const CNoteChunk* head = chord ? chord->GetFirstHead() : nullptr;
  return head ? head->GetPosition() & ~kStaffBitsMask : 0;
}
