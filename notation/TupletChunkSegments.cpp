// A tuplet's segments, its markers and its copies.

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanPaste.h"
#include "notation/TupletChunk.h"
#include "notation/TupletChunkData.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

// The base class calls for a segment without knowing the span's kind; the new segment is handed
// this span along with its id.
std::unique_ptr<CLongChunk> CTupletChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CTupletChunk>(id, this);
}

// Start and end markers are told apart from other referenced objects by tag alone and go to
// ResolveMarker; the base class resolves the rest.
void CTupletChunkData::ResolveReference(CScoreObject* object) {
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

// A source of another kind, or this span itself, leaves everything as it is. The base part is
// copied first, then the numbers and text, and last each height that differs.
void CTupletChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  const auto* tuplet = dynamic_cast<const CTupletChunkData*>(&other);
  if (!tuplet || tuplet == this) return;
  CLongChunkData::CopyFrom(transaction, other);
  ChangeNumbers(transaction, tuplet->m_actual, tuplet->m_normal, tuplet->m_text);
  for (int32_t index : {kStartHeight, kEndHeight}) {
    if (GetHeight(index) != tuplet->GetHeight(index)) ChangeHeight(transaction, index, tuplet->GetHeight(index));
  }
}

// Null is returned only up to the point where the new span has been found in the staff; after that
// the caller gets the span even if its markers could not be placed.
CTupletChunkData* CTupletChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                        CPasteAssociationsMap& map, int32_t shift) const {
  if (!staff || !ResolvesIdPaths(transaction) || !GetStartMarker() || !GetEndMarker()) return nullptr;
  uint32_t* counter = staff->GetIdCounter();
  if (!counter) return nullptr;
  // The counter holds the last id given out: from 7, the span takes 8, the start marker 9 and the
  // end marker 10.
  const uint32_t id = ++*counter;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* copy = dynamic_cast<CTupletChunkData*>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = MapPastedMarker(*GetStartMarker(), map, shift, startPosition);
  CMeasure* end = MapPastedMarker(*GetEndMarker(), map, shift, endPosition);
  if (!start || !end) return copy;
  // Within one measure the end must not lie before the start, so it moves to the last position.
  if (start == end && endPosition < startPosition) endPosition = CMeasureChunk::kMaxPosition;
  // Fresh ids in measures of the score: both markers are made.
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, start, kStartTag, ++*counter, startPosition));
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, end, kEndTag, ++*counter, endPosition));
  map.Associate(GetId(), copy);
  copy->CopyFrom(transaction, *this);
  return copy;
}
