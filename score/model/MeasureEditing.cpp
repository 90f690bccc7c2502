// Undoable changes of a measure as a whole: clearing it, deleting it from
// its cell, and deleting parts of its content by selection, kind or range.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The chunks after which an emptied walk resumes: they stay whatever
// follows them.
bool IsResumePoint(uint32_t tag) {
  static constexpr uint32_t kTags[] = {MakeTag("brth"), tags::kClef,      MakeTag("expr"), MakeTag("guch"),
                                       tags::kTempoMark, MakeTag("temp"), tags::kText,     tags::kVertical};
  return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

}  // namespace

std::vector<uint32_t> CMeasure::ChunkIdsLastFirst() const {
  std::vector<uint32_t> ids;
  ids.reserve(m_chunks.size());
  for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it) ids.push_back((*it)->GetId());
  return ids;
}

CMeasureChunk* CMeasure::HeldChunk(uint32_t id) const {
  for (CMeasureChunk* chunk : m_chunks) {
    if (chunk->GetId() == id) return chunk;
  }
  return nullptr;
}

void CMeasure::Clear(CEditTransaction& transaction, bool hide) {
  CEditLevel level(transaction, 0);
  for (uint32_t id : ChunkIdsLastFirst()) {
    // The chunk is held here, so it goes.
    if (CMeasureChunk* chunk = HeldChunk(id)) (void)chunk->Delete(transaction, 0);
  }
  if (m_repeatLast) MakeRepeatLast(transaction, false);
  if (hide && m_visible) SetVisible(transaction, false);
}

void CMeasure::DetachAllChunks(CRemovedList* removed, bool hide) {
  for (uint32_t id : ChunkIdsLastFirst()) {
    // The chunk is held here, so it leaves and is deleted.
    if (CMeasureChunk* chunk = HeldChunk(id)) (void)chunk->Detach(this, true, removed);
  }
  if (m_repeatLast) SetMidiFlag(false);
  if (hide) m_visible = false;
}

void CMeasure::DeleteSelection(CEditTransaction& transaction) {
  if (IsMeasureSelected()) {
    Clear(transaction, true);
    return;
  }
  CEditLevel level(transaction, 0);
  CTimeSignatureChunk* signature = m_system ? m_system->GetTimeSignature() : nullptr;
  // The signature stands on its column, so it goes.
  if (signature && signature->IsSelected() && ResolvesIdPaths(transaction)) (void)signature->Delete(transaction);
  const std::vector<uint32_t> ids = ChunkIdsLastFirst();
  for (uint32_t id : ids) {
    // The first voice left is not needed; an emptied column goes by itself.
    if (auto* column = DynCast<CVerticalEventChunk>(HeldChunk(id))) (void)column->DeleteSelected(transaction);
  }
  for (uint32_t id : ids) {
    CMeasureChunk* chunk = HeldChunk(id);
    // The chunk is held here, so it goes.
    if (chunk && !IsA<CVerticalEventChunk>(chunk) && chunk->IsSelected()) (void)chunk->Delete(transaction, 0);
  }
}

void CMeasure::DeleteChunksInRange(CEditTransaction& transaction, uint32_t tag, int32_t from, int32_t to, bool force,
                                   bool atStartOnly) {
  from = std::max(from, 0);
  to = std::min(to, CMeasureChunk::kMaxPosition);
  if (atStartOnly) {
    if (from > 0) return;
    to = 0;
  }
  CEditLevel level(transaction, 0);
  for (uint32_t id : ChunkIdsLastFirst()) {
    CMeasureChunk* chunk = HeldChunk(id);
    if (!chunk || (tag != 0 && chunk->GetTag() != tag)) continue;
    if (chunk->GetPosition() < from || chunk->GetPosition() > to) continue;
    // The ends and pieces of a span belong to the span, which goes as a
    // whole or not at all.
    if (!force && (chunk->IsSpanEnd() || chunk->IsSpanSegment())) continue;
    // The chunk is held here, so it goes.
    (void)chunk->Delete(transaction, 0);
  }
}

void CMeasure::DeleteChunksOfTag(CEditTransaction& transaction, uint32_t tag, bool force) {
  DeleteChunksInRange(transaction, tag, 0, CMeasureChunk::kMaxPosition, force, false);
}

void CMeasure::DeleteColumns(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  for (uint32_t id : ChunkIdsLastFirst()) {
    // The column is held here, so it goes.
    if (auto* column = DynCast<CVerticalEventChunk>(HeldChunk(id))) (void)column->Delete(transaction, 0);
  }
}

bool CMeasure::DeleteHiddenTempoMarks(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  bool deleted = false;
  for (uint32_t id : ChunkIdsLastFirst()) {
    CMeasureChunk* chunk = HeldChunk(id);
    if (!chunk || chunk->GetTag() != tags::kTempoMark || !chunk->IsHidden()) continue;
    // The tempo mark is held here, so it goes.
    (void)chunk->Delete(transaction, 0);
    deleted = true;
  }
  return deleted;
}

void CMeasure::KeepOnlyTags(CEditTransaction& transaction, const std::vector<uint32_t>& tags) {
  CEditLevel level(transaction, 0);
  for (uint32_t id : ChunkIdsLastFirst()) {
    CMeasureChunk* chunk = HeldChunk(id);
    if (chunk && std::find(tags.begin(), tags.end(), chunk->GetTag()) == tags.end()) {
      // The chunk is held here, so it goes.
      (void)chunk->Delete(transaction, 0);
    }
  }
  if (m_repeatLast) MakeRepeatLast(transaction, false);
}

void CMeasure::RemoveEmptyObjects(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // A deletion may take others with it, so after each one the walk resumes
  // behind the last chunk known to stay.
  uint32_t resumeId = 0;
  size_t index = 0;
  while (index < m_chunks.size()) {
    CMeasureChunk* chunk = m_chunks[index];
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) column->DeleteEmptyChords(transaction);
    if (chunk->HasContent()) {
      if (IsResumePoint(chunk->GetTag())) resumeId = chunk->GetId();
      ++index;
      continue;
    }
    const uint32_t id = chunk->GetId();
    // The chunk is held here, so it goes; the loop goes on from its neighbours.
    (void)chunk->Delete(transaction, 0);
    const CMeasureChunk* resume = resumeId ? HeldChunk(resumeId) : nullptr;
    const auto at = std::find(m_chunks.begin(), m_chunks.end(), resume);
    const size_t restart = resume ? static_cast<size_t>(at - m_chunks.begin()) + 1 : 0;
    // A chunk that refused to go is passed over rather than tried forever.
    if (const CMeasureChunk* kept = HeldChunk(id)) {
      index = static_cast<size_t>(std::find(m_chunks.begin(), m_chunks.end(), kept) - m_chunks.begin()) + 1;
    } else {
      index = restart;
    }
  }
}

void CMeasure::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // Piece by piece, so that undo gives each piece back; a direct deletion
  // takes the measure whole.
  PrepareUndo(transaction, [&] {
    CMeasure* next = GetNextMeasureInStaff();
    if (OwnsKeySignature()) {
      const int32_t count = m_keySignature->GetCount();
      const int32_t kind = m_keySignature->GetKind();
      const int32_t courtesy = m_keySignature->GetCourtesy();
      // The key signature is this measure's own, so it goes.
      (void)m_keySignature->Delete(transaction, 0);
      if (next && !next->OwnsKeySignature()) {
        if (CKeySignatureChunk* key = InsertKeySignature(transaction, transaction.NewObjectId(), next)) {
          key->ChangeKey(transaction, count, kind, courtesy);
        }
      }
    }
    // A clef change inside this bar stays in force from the next bar on.
    if (m_endClef && m_endClef != m_startClef && next && next->GetStartClef() == m_endClef) {
      const int32_t kind = m_endClef->GetKind();
      if (CClefChunk* clef = InsertClef(transaction, next, 0, transaction.NewObjectId())) {
        clef->SetClefType(transaction, kind);
      }
    }
    Clear(transaction, true);
    RecordSettings(transaction);
  });
  // The step names this measure in its staff, so it applies.
  Change<COpMeasureDel>(transaction, this);
}

void CMeasure::RecordSettings(CEditTransaction& transaction) {
  SetPageImageRect(transaction, m_pageImageRect);
  // A measure made again has the default settings: each is set to its value
  // so that undo restores it. The hidden lines come first because undo sets
  // the line count before them, which would reset them.
  for (int index : {kParamHiddenLines, kParamTopDistance, kParamBottomDistance, kParamLineDistance,
                    kParamPositionCode, kParamBottomLinePosition, kParamLineCount}) {
    ChangeParam(transaction, index, GetParam(index));
  }
}
