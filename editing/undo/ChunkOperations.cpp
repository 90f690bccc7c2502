/*
 * Changes the chunk list of a measure in steps that can be taken back. A step stores a path of ids
 * and resolves it anew on Apply, since a chunk deleted and restored in between is another object
 * with the same id. Insertion and deletion are each other's inverse: deletion saves the chunk as
 * records and insertion reads them back. Deletion and the change of measure note the neighbouring
 * chunk's id while applying, so their inverse must be made after Apply to restore the order among
 * equals.
 */
#include "editing/undo/ChunkOperations.h"

#include <algorithm>
#include <iterator>

#include "editing/undo/MergeKinds.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

std::vector<uint8_t> RecordsOf(const CMeasureChunk& chunk) {
  CZidWriter writer;
  chunk.SaveRecord(writer, false);
  return writer.GetBytes();
}

// The chunk of the first record with the objects that hang from it; null
// when the records cannot be read back.
std::unique_ptr<CMeasureChunk> RestoreChunk(const std::vector<uint8_t>& records) {
  CZidReader reader;
  reader.InitFromBytes(records);
  reader.SetVersion(kZidCurrentVersion);
  CScoreObjectList list;
  CMeasureChunk* chunk = nullptr;
  if (ReadZidRecords(list, reader) && !list.empty()) chunk = dynamic_cast<CMeasureChunk*>(list.front());
  CScoreIdMap idMap;
  if (chunk) BuildIdMap(list, idMap);
  // The list is searched once more after BuildIdMap, so a chunk that is no longer in it counts as
  // a failed read, and whatever was read is deleted.
  if (!chunk || std::find(list.begin(), list.end(), chunk) == list.end()) {
    DeleteObjects(list);
    return nullptr;
  }
  // All objects resolve their ids before the ownership test below, which asks the chunk what now
  // hangs from it.
  for (CScoreObject* object : list) object->ResolveReferences(idMap);
  // Whatever the chunk did not take, at any depth (a column's chords and
  // their heads), has no owner.
  CScoreObjectList owned;
  chunk->Collect(owned);
  for (CScoreObject* object : list) {
    const bool taken =
        std::find(owned.begin(), owned.end(), object) != owned.end() || chunk->FindChildById(object->GetId()) == object;
    if (!taken) delete object;
  }
  return std::unique_ptr<CMeasureChunk>(chunk);
}

}  // namespace

// ---- base ----

CChunkAtomOperation::CChunkAtomOperation(CMeasureChunk* chunk) {
  SetDepth(1);
  SetPathMeasure(chunk->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, chunk);
}

CChunkAtomOperation::CChunkAtomOperation(const TScorePathIds& ids, CScore* score) {
  SetDepth(1);
  m_ids = ids;
  SetScore(score);
}

CMeasureChunk* CChunkAtomOperation::FindChunk() {
  return ResolveOwnPath() ? dynamic_cast<CMeasureChunk*>(GetPathChunk(kPathChunk)) : nullptr;
}

// ---- hiding ----

COpHideChunk::COpHideChunk(CMeasureChunk* chunk, bool hidden)
    : TValueChangeOperation(hidden, chunk->IsHidden(), chunk) {}

void COpHideChunk::Store(CMeasureChunk& chunk, bool hidden) { chunk.SetHidden(hidden); }

// ---- inserting ----

COpMeasureChunkIns::COpMeasureChunkIns(CMeasure* measure, uint32_t tag, int32_t position, uint32_t id)
    : m_tag(tag), m_position(position) {
  SetPathMeasure(measure, m_ids, m_objects);
  // No chunk with this id exists yet, so the id only reserves the slot in the path. Unlike the
  // base for existing chunks, no depth is set here; Apply resolves the path just to reach the
  // measure.
  m_ids[kPathChunk] = id;
}

COpMeasureChunkIns::COpMeasureChunkIns(const TScorePathIds& ids, CScore* score, std::vector<uint8_t> records,
                                       uint32_t beforeId)
    : m_records(std::move(records)), m_beforeId(beforeId) {
  m_ids = ids;
  SetScore(score);
}

std::unique_ptr<CMeasureChunk> COpMeasureChunkIns::CreateChunk() const {
  // Records win over the tag: the form made by a deletion carries records and leaves m_tag and
  // m_position at 0.
  if (!m_records.empty()) return RestoreChunk(m_records);
  static constexpr uint32_t kBareTags[] = {
      MakeTag("bend"), MakeTag("chpr"), MakeTag("ctrl"), MakeTag("kepr"), tags::kMeta,      MakeTag("pchg"),
      tags::kLongPedalStep, MakeTag("sysx"), tags::kTempoMark, tags::kText, tags::kVertical};
  if (std::find(std::begin(kBareTags), std::end(kBareTags), m_tag) == std::end(kBareTags)) return nullptr;
  return NewChunkOfTag();
}

std::unique_ptr<CMeasureChunk> COpMeasureChunkIns::NewChunkOfTag() const {
  auto chunk = DynCastOwned<CMeasureChunk>(CreateObjectForTag(m_tag, m_ids[kPathChunk]));
  if (chunk) chunk->SetPosition(m_position);
  return chunk;
}

bool COpMeasureChunkIns::Apply() {
  const uint32_t id = m_ids[kPathChunk];
  CMeasure* measure = ResolveOwnPath() ? GetPathMeasure() : nullptr;
  // An id already present in the measure is refused, because later steps find the chunk by that id
  // alone.
  if (!measure || measure->FindChunkById(id)) return false;
  std::unique_ptr<CMeasureChunk> made = CreateChunk();
  // Restored records bring their own id, which must match the path or the inverse would look for a
  // chunk that is not there.
  if (!made || made->GetId() != id) return false;
  made->SetMeasureLink(nullptr);
  CMeasureChunk* chunk = measure->AddChunk(std::move(made));
  if (!chunk) return false;
  if (m_beforeId != 0) measure->PlaceChunkBefore(chunk, m_beforeId);
  return true;
}

bool COpMeasureChunkIns::ApplyDirect(CMeasure* measure, uint32_t tag, int32_t position, uint32_t id) {
  auto chunk = DynCastOwned<CMeasureChunk>(CreateObjectForTag(tag, id));
  if (!chunk) return false;
  chunk->SetPosition(position);
  return measure->AddChunk(std::move(chunk)) != nullptr;
}

std::unique_ptr<COperation> COpMeasureChunkIns::CreateInverse() const {
  return std::make_unique<COpMeasureChunkDel>(m_ids, GetScore());
}

// ---- deleting ----

COpMeasureChunkDel::COpMeasureChunkDel(CMeasureChunk* chunk)
    : CChunkAtomOperation(chunk), m_records(RecordsOf(*chunk)) {}

COpMeasureChunkDel::COpMeasureChunkDel(const TScorePathIds& ids, CScore* score) : CChunkAtomOperation(ids, score) {}

bool COpMeasureChunkDel::Apply() {
  CMeasureChunk* chunk = FindChunk();
  CMeasure* measure = GetPathMeasure();
  if (!chunk || !measure) return false;
  // The records are taken afresh here, so undo restores the chunk as it was when deleted, not when
  // the step was built. This must come before Detach, after which the pointer is no longer usable.
  m_records = RecordsOf(*chunk);
  const CMeasureChunk* next = measure->FollowingChunk(chunk);
  // Only a neighbour at the same position matters. With the chunk at 480, a next chunk at 480 with
  // id 12 gives 12, while one at 960 gives 0 and leaves the placing to AddChunk.
  m_beforeId = next && next->GetPosition() == chunk->GetPosition() ? next->GetId() : 0;
  chunk->Detach(measure, true, nullptr);
  return true;
}

std::unique_ptr<COperation> COpMeasureChunkDel::CreateInverse() const {
  return std::make_unique<COpMeasureChunkIns>(m_ids, GetScore(), m_records, m_beforeId);
}

// ---- moving ----

namespace {

TChunkPlace PlaceOf(const CMeasureChunk& chunk) {
  const CMeasure* measure = chunk.GetMeasure();
  const CMeasureChunk* next = measure ? measure->FollowingChunk(&chunk) : nullptr;
  // A follower at the same position fixes the place by its id; otherwise the chunk counts as last
  // there, which also holds for a chunk in no measure.
  const bool shared = next && next->GetPosition() == chunk.GetPosition();
  return {chunk.GetPosition(), shared ? next->GetId() : 0, !shared};
}

}  // namespace

// The new place has neither a follower nor the last flag, so Store only moves the chunk. The old
// place from PlaceOf has one of the two set, so going back also restores the order among equals.
COpMeasureChunkMove::COpMeasureChunkMove(CMeasureChunk* chunk, int32_t position)
    : TValueChangeOperation(TChunkPlace{position, 0, false}, PlaceOf(*chunk), chunk) {
  SetMergeKind(kMergeChunkMove);
}

void COpMeasureChunkMove::Store(CMeasureChunk& chunk, const TChunkPlace& place) {
  // The position is set first, because the calls below arrange the chunk among others at its new
  // position.
  chunk.ApplyMove(place.position);
  CMeasure* measure = chunk.GetMeasure();
  if (!measure) return;
  if (place.followerId != 0) {
    measure->PlaceChunkBefore(&chunk, place.followerId);
  } else if (place.lastAtPosition) {
    measure->PlaceChunkAfterEquals(&chunk);
  }
}

// ---- changing the measure ----

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* measure)
    : CChunkAtomOperation(chunk) {
  // Only the ids of the target are kept; the object pointers are dropped, and Apply resolves them
  // again.
  TScorePathObjects objects{};
  SetPathMeasure(measure, m_target, objects);
}

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(const TScorePathIds& ids, const TScorePathIds& target,
                                                           CScore* score, uint32_t beforeId)
    : CChunkAtomOperation(ids, score), m_target(target), m_beforeId(beforeId) {}

bool COpMeasureChunkChangeMeasure::Apply() {
  CMeasureChunk* chunk = FindChunk();
  TScorePathObjects objects{};
  if (!chunk || !ResolvePath(GetScore(), m_target, objects)) return false;
  auto* target = static_cast<CMeasure*>(objects[kPathMeasure]);
  if (!target) return false;
  // The follower must be read before Attach, while the chunk still stands in its old measure. It
  // is noted whatever its position, and 0 means the chunk was last.
  const CMeasureChunk* follower = chunk->GetMeasure() ? chunk->GetMeasure()->FollowingChunk(chunk) : nullptr;
  m_followerId = follower ? follower->GetId() : 0;
  chunk->Attach(target);
  if (m_beforeId != 0) target->PlaceChunkBefore(chunk, m_beforeId);
  return true;
}

std::unique_ptr<COperation> COpMeasureChunkChangeMeasure::CreateInverse() const {
  // The two paths trade places, and the chunk id moves to the one that now leads to it. After
  // chunk 7 went from measure 3 to measure 4, ids holds 4 and 7, while back holds 3 and 0.
  TScorePathIds ids = m_target;
  ids[kPathChunk] = m_ids[kPathChunk];
  TScorePathIds back = m_ids;
  back[kPathChunk] = 0;
  return std::unique_ptr<COperation>(new COpMeasureChunkChangeMeasure(ids, back, GetScore(), m_followerId));
}

// ---- user name ----

COpMeasureChunkSetUncommonName::COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, std::string name)
    : TValueChangeOperation(std::move(name), chunk->GetUncommonName(), chunk) {}

void COpMeasureChunkSetUncommonName::Store(CMeasureChunk& chunk, const std::string& name) {
  chunk.SetUncommonName(name);
}

// ---- vertical code ----

COpMeasureChunkSimplePosPitch::COpMeasureChunkSimplePosPitch(CMeasureChunk* chunk, int32_t code)
    : TValueChangeOperation(code, chunk->GetPitchPosition(), chunk) {
  SetMergeKind(kMergeBasePitch);
}

CMeasureSimplePosChunk* COpMeasureChunkSimplePosPitch::FindTarget() {
  // The constructor accepts any measure chunk, so the cast here yields null for one without a
  // simple position.
  return dynamic_cast<CMeasureSimplePosChunk*>(FindChunk());
}

void COpMeasureChunkSimplePosPitch::Store(CMeasureSimplePosChunk& chunk, int32_t code) { chunk.SetCode(code); }

void COpMeasureChunkMove::ApplyDirect(CMeasureChunk* chunk, int32_t position) { chunk->ApplyMove(position); }

void COpMeasureChunkSetUncommonName::ApplyDirect(CMeasureChunk* chunk, const std::string& name) {
  chunk->SetUncommonName(name);
}

void COpMeasureChunkChangeMeasure::ApplyDirect(CMeasureChunk* chunk, CMeasure* measure) { chunk->Attach(measure); }

bool COpMeasureChunkDel::ApplyDirect(CMeasureChunk* chunk) {
  // The first test stops a chunk in no measure before Detach is called.
  return chunk->GetMeasure() && chunk->Detach(chunk->GetMeasure(), true, nullptr);
}
