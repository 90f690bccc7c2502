/*
 * Creates and deletes the markers that stand in a measure for the start or end of a span. The path
 * names the measure, with the marker's id in the chunk slot and the span's id in the child slot,
 * where it is carried as data and not followed. Deletion reads the marker's tag, position and
 * follower while it applies, so an inverse made afterwards describes the marker as it was at that
 * moment.
 */
#include "editing/undo/LongChunkEndOperations.h"

#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

// ---- creating ----

COpLongChunkEndCreate::COpLongChunkEndCreate(CLongChunkData* span, CMeasure* measure, uint32_t tag, uint32_t id,
                                             int32_t position)
    : m_tag(tag), m_position(position) {
  SetPathMeasure(measure, m_ids, m_objects);
  m_ids[kPathChunk] = id;
  // An id of 0 stands for no span.
  m_ids[kPathChild] = span ? span->GetId() : 0;
}

COpLongChunkEndCreate::COpLongChunkEndCreate(const TScorePathIds& ids, CScore* score, uint32_t tag, int32_t position,
                                             uint32_t beforeId)
    : m_tag(tag), m_position(position), m_beforeId(beforeId) {
  m_ids = ids;
  SetScore(score);
}

bool COpLongChunkEndCreate::Apply() {
  if (!CLongChunkEnd::IsMarkerTag(m_tag) || !ResolveOwnPath()) return false;
  CMeasure* measure = GetPathMeasure();
  // An id already used in the measure is refused, because deletion later finds the marker by that
  // id.
  if (!measure || measure->FindChunkById(m_ids[kPathChunk])) return false;
  // The marker names its span by id: attached, it links to the span when the
  // span is on the staff, and a span brought back later links it then.
  auto made = std::make_unique<CLongChunkEnd>(m_ids[kPathChunk], m_tag);
  made->SetPosition(m_position);
  made->SetStoredSpanId(m_ids[kPathChild]);
  CLongChunkEnd* marker = measure->AddChunk(std::move(made));
  if (!marker) return false;
  // The position alone does not settle the order among chunks that share it; 0 means no such
  // neighbour was noted.
  if (m_beforeId != 0) measure->PlaceChunkBefore(marker, m_beforeId);
  return true;
}

std::unique_ptr<COperation> COpLongChunkEndCreate::CreateInverse() const {
  return std::make_unique<COpLongChunkEndDel>(m_ids, GetScore(), m_tag, m_position);
}

// ---- deleting ----

COpLongChunkEndDel::COpLongChunkEndDel(CLongChunkEnd* marker)
    : m_tag(marker->GetTag()), m_position(marker->GetPosition()) {
  SetDepth(1);
  SetPathMeasure(marker->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, marker);
  // The span is kept by id only, so the marker can be made again even while its span is off the
  // staff.
  m_ids[kPathChild] = marker->GetStoredSpanId();
}

COpLongChunkEndDel::COpLongChunkEndDel(const TScorePathIds& ids, CScore* score, uint32_t tag, int32_t position)
    : m_tag(tag), m_position(position) {
  SetDepth(1);
  m_ids = ids;
  SetScore(score);
}

bool COpLongChunkEndDel::Apply() {
  if (!ResolveOwnPath()) return false;
  auto* marker = dynamic_cast<CLongChunkEnd*>(GetPathChunk(kPathChunk));
  CMeasure* measure = GetPathMeasure();
  if (!marker || !measure) return false;
  // What the marker is now comes back on undo.
  m_tag = marker->GetTag();
  m_position = marker->GetPosition();
  // The neighbour has to be read before Detach deletes the marker. With the marker at 480 and
  // chunk 17 next at 480, 17 is kept; with the next chunk at 720, 0 is kept and the position is
  // enough.
  const CMeasureChunk* next = measure->FollowingChunk(marker);
  m_beforeId = next && next->GetPosition() == m_position ? next->GetId() : 0;
  return marker->Detach(measure, true, nullptr);
}

std::unique_ptr<COperation> COpLongChunkEndDel::CreateInverse() const {
  auto inverse = std::make_unique<COpLongChunkEndCreate>(m_ids, GetScore(), m_tag, m_position, m_beforeId);
  // The marker no longer exists when the inverse runs, so resolution must stop at the measure; at
  // depth 1 it would look for the deleted chunk and fail.
  inverse->SetDepth(0);
  return inverse;
}

void DeleteLongChunkEndDirect(CLongChunkEnd* marker) {
  // The marker is in that measure, so it leaves it and is deleted.
  if (marker && marker->GetMeasure()) (void)marker->Detach(marker->GetMeasure(), true, nullptr);
}

void COpLongChunkEndDel::ApplyDirect(CLongChunkEnd* marker) { DeleteLongChunkEndDirect(marker); }
