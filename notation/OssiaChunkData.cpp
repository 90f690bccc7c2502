/*
 * Lays out, edits, deletes and pastes a range held between two markers, and gives its segments a
 * hit area. Edits go through the caller's transaction as separate operations, markers and span
 * each having their own. Marker positions are the shared state: AdjustEnds normalises them, and
 * LayoutSegments reads them to decide whether the outer segments reach the barlines. The extents
 * set there are what CreateDisplayItems later turns into items, so layout has to come first.
 */
#include "notation/OssiaChunkData.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanAnchors.h"
#include "notation/SpanPaste.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// Half a staff step, the range's hit height either side of its base.
constexpr int32_t kHalfHeight = 256;

// A marker already in place adds no operation to the transaction.
void MoveMarker(CLongChunkEnd& marker, int32_t position, CEditTransaction& transaction) {
  if (marker.GetPosition() == position) return;
  // The step names a marker of this range in its measure, so it applies.
  Change<COpMeasureChunkMove>(transaction, &marker, position);
}

// The limits themselves stay put: 1638 is kept, 1637 becomes 0, and 31131 becomes 0x7fff.
int32_t OffTheBarlines(int32_t position) {
  if (position < COssiaChunkData::kNearStart) return 0;
  if (position > COssiaChunkData::kNearEnd) return COssiaChunkData::kLastPosition;
  return position;
}

}  // namespace

void COssiaChunkData::LayoutSegments() {
  const auto& segments = GetSegments();
  if (segments.empty()) return;
  for (CLongChunk* segment : segments) {
    const CMeasure* measure = segment->GetMeasure();
    segment->SetExtent(0, measure ? measure->GetColumnWidth() : 0);
  }
  // The full width set above stands for a missing marker or one on its barline.
  const CLongChunkEnd* start = GetStartMarker();
  if (start && start->GetPosition() != 0) {
    segments.front()->SetExtent(GetStartX(), segments.front()->GetRightX());
  }
  const CLongChunkEnd* end = GetEndMarker();
  if (end && end->GetPosition() != kLastPosition) {
    // When the range has a single segment, front and back are the same object, so its left edge is
    // read back here to keep the start set just before.
    segments.back()->SetExtent(segments.back()->GetLeftX(), GetEndX());
  }
  MeasureSegmentLengths();
}

void COssiaChunkData::AdjustEnds(CEditTransaction& transaction) {
  CLongChunkEnd* start = GetStartMarker();
  CLongChunkEnd* end = GetEndMarker();
  for (CLongChunkEnd* marker : {start, end}) {
    if (marker) MoveMarker(*marker, OffTheBarlines(marker->GetPosition()), transaction);
  }
  // Positions compare only within one measure, so markers in different measures are left as they
  // are.
  if (!start || !end || start->GetMeasure() != end->GetMeasure()) return;
  // Read after the snapping above and before either marker moves, since each new position derives
  // from the other's old one. With start 20000 and end 8000, start goes to 7999 and end to 20001;
  // equal positions of 5000 become 4999 and 5001.
  const int32_t from = start->GetPosition();
  const int32_t to = end->GetPosition();
  if (from < to) return;
  MoveMarker(*start, to - 1, transaction);
  MoveMarker(*end, from + 1, transaction);
}

bool COssiaChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  // The command that deletes the range labels the step.
  CEditLevel level(transaction, 0);
  // A marker that is absent or in no measure is skipped, and the range is still deleted.
  for (CLongChunkEnd* marker : {GetStartMarker(), GetEndMarker()}) {
    if (!marker || !marker->GetMeasure()) continue;
    // The step names a marker of this range in its measure, so it applies.
    Change<COpLongChunkEndDel>(transaction, marker);
  }
  // Without a record to undo, the span is deleted: its destructor takes it off the staff.
  return TryChange<COpLongChunkDel>(transaction, this);
}

void COssiaChunkData::ResolveReference(CScoreObject* object) {
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

COssiaChunkData* COssiaChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                      CPasteAssociationsMap& map, int32_t shift) const {
  if (!staff || !ResolvesIdPaths(transaction)) return nullptr;
  uint32_t* counter = staff->GetIdCounter();
  if (!counter) return nullptr;
  // The staff's counter supplies the ids of the span and both markers, so each is advanced before
  // use.
  const uint32_t id = ++*counter;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* copy = dynamic_cast<COssiaChunkData*>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  // Associated before the markers are tried, so the map knows the copy even when it is returned
  // without them.
  map.Associate(GetId(), copy);
  if (!GetStartMarker() || !GetEndMarker()) return copy;
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = MapPastedMarker(*GetStartMarker(), map, shift, startPosition);
  CMeasure* end = MapPastedMarker(*GetEndMarker(), map, shift, endPosition);
  if (!start || !end || startPosition > CMeasureChunk::kMaxPosition || endPosition > CMeasureChunk::kMaxPosition) {
    return copy;
  }
  // An end that lands before the start in the same measure is stretched to the last position:
  // start 9000 and end 4000 give 9000 to kMaxPosition.
  if (start == end && endPosition < startPosition) endPosition = CMeasureChunk::kMaxPosition;
  // Fresh ids in measures of the score: both markers are made.
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, start, kStartTag, ++*counter, startPosition));
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, end, kEndTag, ++*counter, endPosition));
  copy->CopyFrom(transaction, *this);
  return copy;
}

// Passing this range as the span is what lets COssiaChunk::GetData downcast without a check.
std::unique_ptr<CLongChunk> COssiaChunkData::NewSegment(uint32_t id) { return std::make_unique<COssiaChunk>(id, this); }

COssiaChunkData* CreateOssiaSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                 CMeasure* endMeasure, int32_t endPosition) {
  // A null result from CreateMarkedSpan passes through the cast as null.
  return dynamic_cast<COssiaChunkData*>(CreateMarkedSpan(transaction, COssiaChunkData::kTag, 0, startMeasure,
                                                         startPosition, endMeasure, endPosition));
}

// ---- the segment ----

COssiaChunkData* COssiaChunk::GetData() const { return static_cast<COssiaChunkData*>(GetSpan()); }

bool COssiaChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item, (void)toolId;
  // Bit 0 of mode wins over the filter: the segment is then missed even with 0x100 set.
  if (mode & 1) return false;
  return (hitFlags & 0x100) != 0;
}

void COssiaChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                     std::vector<int32_t>& newItems) {
  (void)space;
  // Extents are relative to the measure's column, so xOffset is added to both edges.
  const int32_t left = xOffset + GetLeftX();
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, left, COssiaChunkData::kBasePitch - kHalfHeight, xOffset + GetRightX(),
                       COssiaChunkData::kBasePitch + kHalfHeight, left);
  newItems.push_back(index);
}
