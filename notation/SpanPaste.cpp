/*
 * Maps the markers of a copied span into the measures pasted for them and builds the new span
 * there through the transaction. PasteMarkedSpan creates the span, records it in the association
 * map, maps both markers with MapPastedMarker, adds them only when both found a place, and copies
 * the settings last. The measures must be associated beforehand, since the markers find their
 * targets through that map.
 */
#include "notation/SpanPaste.h"

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

constexpr int32_t kStaffBitsMask = 0x2f0000;

}  // namespace

CMeasure* MapPastedMarker(const CLongChunkEnd& marker, const CPasteAssociationsMap& map, int32_t shift,
                          int32_t& position) {
  CMeasure* measure = marker.GetMeasure() ? map.FindAtPosition(marker.GetMeasure()->GetId(), 0) : nullptr;
  position = marker.GetPosition() + shift;
  // With a maximum of M, a position of M itself stays, and M + 5 becomes 5 in the next measure.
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
  // Clearing the bits turns 0x10005 into 5.
  return head ? head->GetPosition() & ~kStaffBitsMask : 0;
}

CLongChunkData* PasteMarkedSpan(const CLongChunkData& source, CStaff* staff, CEditTransaction& transaction,
                                CPasteAssociationsMap& map, int32_t shift, int32_t kind) {
  uint32_t* counter = staff ? staff->GetIdCounter() : nullptr;
  if (!counter) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, source.GetTag(), id, kind))) return nullptr;
  CLongChunkData* copy = staff->FindSpanById(id);
  if (!copy) return nullptr;
  // Recorded before the markers are placed, so a copy that ends up without markers is associated
  // too.
  map.Associate(source.GetId(), copy);
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = source.GetStartMarker() ? MapPastedMarker(*source.GetStartMarker(), map, shift, startPosition)
                                            : nullptr;
  CMeasure* end = source.GetEndMarker() ? MapPastedMarker(*source.GetEndMarker(), map, shift, endPosition) : nullptr;
  // A walk that ran out of measures leaves the position past the measure.
  const bool placed = start && end && startPosition <= CMeasureChunk::kMaxPosition &&
                      endPosition <= CMeasureChunk::kMaxPosition;
  if (placed) {
    // In one measure a start at 40 and an end at 10 would run backwards; the end goes to the
    // measure's last position instead.
    if (start == end && endPosition < startPosition) endPosition = CMeasureChunk::kMaxPosition;
    const uint32_t kindTag = source.GetTag() & 0xFFFFFF00u;
    // Fresh ids in measures of the score: both markers are made.
    transaction.Perform(
        std::make_unique<COpLongChunkEndCreate>(copy, start, kindTag | '[', ++*counter, startPosition));
    transaction.Perform(
        std::make_unique<COpLongChunkEndCreate>(copy, end, kindTag | ']', ++*counter, endPosition));
  }
  copy->CopyFrom(transaction, source);
  return copy;
}
