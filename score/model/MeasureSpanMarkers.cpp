// Keeping span markers on content when the time columns around them go.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

namespace {

bool IsStartMarker(const CLongChunkEnd& marker) { return (marker.GetTag() & 0xFF) == '['; }

// Spans know their markers by id; the markers lie in the staff's measures.
CLongChunkEnd* FindMarker(const CStaff& staff, uint32_t id) {
  if (id == 0) return nullptr;
  for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
    const CMeasure* measure = staff.GetMeasure(i);
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (chunk->GetId() == id) return dynamic_cast<CLongChunkEnd*>(chunk);
    }
  }
  return nullptr;
}

// A chunk a span can begin or end at: not a clef, nor part of a span.
bool IsContent(const CMeasureChunk& chunk) {
  return chunk.GetTag() != tags::kClef && !chunk.IsSpanSegment() && !chunk.IsSpanEnd();
}

int32_t ClampPosition(int32_t position) { return std::clamp(position, 0, CMeasureChunk::kMaxPosition); }

bool InList(const CRemovedList* list, const CScoreObject* object) {
  return list && std::find(list->begin(), list->end(), object->GetIdentity()) != list->end();
}

// Both markers, then the span: undo brings the span back first.
void DeleteSpanWithMarkers(CEditTransaction& transaction, CLongChunkData* span, CLongChunkEnd* marker,
                           CLongChunkEnd* other, CRemovedList* removed) {
  NoteRemoved(removed, span);
  NoteRemoved(removed, marker);
  NoteRemoved(removed, other);
  for (CLongChunkEnd* end : {marker, other}) {
    // The step names a marker that stands in its measure, so it applies.
    Change<COpLongChunkEndDel>(transaction, end);
  }
  // The step names a span on its staff, so it applies; directly, the span
  // leaves its staff's list as it is destroyed.
  Change<COpLongChunkDel>(transaction, span);
}

// Each marker still in the measure and not yet removed: fixing one may move
// or delete others.
void FixListedMarkers(CMeasure& measure, CEditTransaction& transaction, const std::vector<uint32_t>& ids,
                      CRemovedList* removed) {
  for (uint32_t id : ids) {
    auto* marker = dynamic_cast<CLongChunkEnd*>(measure.FindChunkById(id));
    if (marker && marker->GetMeasure() == &measure && !InList(removed, marker)) {
      measure.FixSpanMarker(transaction, marker, removed);
    }
  }
}

}  // namespace

void CMeasure::FixSpanMarker(CEditTransaction& transaction, CLongChunkEnd* marker, CRemovedList* removed) {
  if (!marker || marker->GetMeasure() != this || !m_staff) return;
  CLongChunkData* span = m_staff->FindSpanById(marker->GetStoredSpanId());
  if (!span) return;
  const bool start = IsStartMarker(*marker);
  CLongChunkEnd* other = FindMarker(*m_staff, span->GetStoredMarkerId(start));
  // Without its other end the span cannot tell what it holds: it stays.
  if (!other) return;
  const bool apart = other->GetMeasure() != this;
  CEditLevel level(transaction, 0);
  if (start) {
    const CMeasureChunk* first = FindFirstChunk(tags::kVertical);
    if (first && (apart || other->GetPosition() >= first->GetPosition())) {
      marker->Move(transaction, ClampPosition(first->GetPosition() - 1));
      return;
    }
    CMeasure* next = GetNextMeasureInStaff();
    if (!first && apart && next) {
      const auto& chunks = next->GetChunks();
      const auto content = std::find_if(chunks.begin(), chunks.end(), [](const CMeasureChunk* c) { return IsContent(*c); });
      const int32_t position = content != chunks.end() ? ClampPosition((*content)->GetPosition() - 1) : 0;
      marker->ChangeMeasureAndMove(transaction, next, position);
      return;
    }
    if (!first && apart) return;
  } else {
    const CMeasureChunk* last = FindLastChunk(tags::kVertical);
    if (last && (apart || last->GetPosition() >= other->GetPosition())) {
      marker->Move(transaction, ClampPosition(last->GetPosition() + 1));
      return;
    }
    CMeasure* previous = GetPrevMeasureInStaff();
    if (!last && apart && previous) {
      const auto& chunks = previous->GetChunks();
      const auto content = std::find_if(chunks.rbegin(), chunks.rend(), [](const CMeasureChunk* c) { return IsContent(*c); });
      const int32_t position =
          content != chunks.rend() ? ClampPosition((*content)->GetPosition() + 1) : CMeasureChunk::kMaxPosition;
      marker->ChangeMeasureAndMove(transaction, previous, position);
      return;
    }
    if (!last && apart) return;
  }
  // The span would hold nothing.
  DeleteSpanWithMarkers(transaction, span, marker, other, removed);
}

void CMeasure::FixSpanMarkersAtStart(CEditTransaction& transaction, CRemovedList* removed) {
  std::vector<uint32_t> markers;
  for (const CMeasureChunk* chunk : m_chunks) {
    if (chunk->GetTag() == tags::kVertical) break;
    if (dynamic_cast<const CLongChunkEnd*>(chunk)) markers.push_back(chunk->GetId());
  }
  FixListedMarkers(*this, transaction, markers, removed);
}

void CMeasure::FixSpanMarkersAtEnd(CEditTransaction& transaction, CRemovedList* removed) {
  std::vector<uint32_t> markers;
  for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it) {
    if ((*it)->GetTag() == tags::kVertical) break;
    if (dynamic_cast<const CLongChunkEnd*>(*it)) markers.push_back((*it)->GetId());
  }
  FixListedMarkers(*this, transaction, markers, removed);
}
