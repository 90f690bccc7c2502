/*
 * Changes rests and chords through undoable steps that hold ids rather than rely on live pointers.
 * A step records its path when made, and Apply resolves that path again, so it still finds a chunk
 * that an undo has built anew under its old id. Value steps take the old value from the chunk in
 * their constructor, while moving, inserting and deleting build their own inverses. Insertion and
 * deletion are each other's inverse: the deletion serialises the chunk to records, and the
 * insertion reads them back. The ApplyDirect functions make the same kinds of change at once, with
 * no step object and no inverse.
 */
#include "editing/undo/DurationChunkOperations.h"

#include <algorithm>

#include "editing/undo/MergeKinds.h"
#include "notation/DurationChunk.h"
#include "notation/RestChunk.h"
#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Measure, time column, chunk.
constexpr int kChunkDepth = 2;

// Fills the two levels below the measure, which the caller has already set. The chunk must be in
// its column at this point, since the column is read from it.
void WriteChunkPath(CScoreAtomOperation& op, CDurationChunk* chunk) {
  op.SetPathObject(kPathChunk, chunk->GetColumn());
  op.SetPathObject(kPathChild, chunk);
}

std::vector<uint8_t> DurationRecordsOf(const CDurationChunk& chunk) {
  CZidWriter writer;
  chunk.SaveRecord(writer, false);
  return writer.GetBytes();
}

// The chunk of the first record, with whatever hangs from it; null when the
// records cannot be read back.
std::unique_ptr<CDurationChunk> RestoreDurationChunk(const std::vector<uint8_t>& records) {
  CZidReader reader;
  reader.InitFromBytes(records);
  reader.SetVersion(kZidCurrentVersion);
  CScoreObjectList list;
  const bool read = ReadZidRecords(list, reader);
  auto* chunk = read && !list.empty() ? DynCast<CDurationChunk>(list.front()) : nullptr;
  // The first record has to be the duration chunk itself; anything else counts as a failed read,
  // and the objects read so far are deleted here because the list holds plain pointers.
  if (!chunk) {
    DeleteObjects(list);
    return nullptr;
  }
  CScoreIdMap idMap;
  BuildIdMap(list, idMap);
  if (std::find(list.begin(), list.end(), chunk) == list.end()) {
    DeleteObjects(list);
    return nullptr;
  }
  // References are resolved for the whole list before anything is deleted, since the next loop
  // asks the chunk which objects it holds. Those it does not find among its children have no owner
  // and are deleted; the others now belong to the chunk.
  for (CScoreObject* object : list) object->ResolveReferences(idMap);
  for (CScoreObject* object : list) {
    if (object != chunk && chunk->FindChildById(object->GetId()) != object) delete object;
  }
  return std::unique_ptr<CDurationChunk>(chunk);
}

}  // namespace

// ---- base ----

CDurationAtomOperation::CDurationAtomOperation(CDurationChunk* chunk) {
  SetDepth(kChunkDepth);
  SetPathMeasure(chunk->GetMeasure(), m_ids, m_objects);
  WriteChunkPath(*this, chunk);
}

// Only ids and score are set here; the objects are looked up when the step is applied.
CDurationAtomOperation::CDurationAtomOperation(const TScorePathIds& ids, CScore* score) {
  SetDepth(kChunkDepth);
  m_ids = ids;
  SetScore(score);
}

CDurationChunk* CDurationAtomOperation::FindDurationChunk() {
  return ResolveOwnPath() ? DynCast<CDurationChunk>(GetPathChunk(kPathChild)) : nullptr;
}

CVerticalEventChunk* CDurationAtomOperation::FindColumn() {
  return ResolveOwnPath() ? DynCast<CVerticalEventChunk>(GetPathChunk(kPathChunk)) : nullptr;
}

// ---- parameters ----

COpStemParamChg::COpStemParamChg(CDurationChunk* chunk, int index, int32_t value)
    : TValueChangeOperation(value, chunk->GetParam(index), chunk), m_index(index) {}

void COpStemParamChg::Store(CDurationChunk& chunk, int32_t value) { chunk.SetParam(m_index, value); }

// ---- hiding ----

COpHideDurationChunk::COpHideDurationChunk(CDurationChunk* chunk, bool hidden)
    : TValueChangeOperation(hidden, chunk->IsHidden(), chunk) {}

void COpHideDurationChunk::Store(CDurationChunk& chunk, bool hidden) { chunk.SetHidden(hidden); }

// ---- voices ----

COpDurationChunkVoice::COpDurationChunkVoice(CDurationChunk* chunk, int32_t voice)
    : TValueChangeOperation(voice, chunk->GetVoice(), chunk) {}

// Moving a chunk from voice 0 to voice 2 puts the occupant of 2 into 0; storing 0 again for the
// undo trades them back. Storing the voice it already has succeeds without touching the column.
bool COpDurationChunkVoice::Store(CDurationChunk& chunk, int32_t voice) {
  CVerticalEventChunk* column = FindColumn();
  if (!column || voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return false;
  if (chunk.GetVoice() != voice) column->ExchangeSlot(&chunk, voice, chunk.GetVoice());
  return true;
}

COpDurationChunkPermanentVoice::COpDurationChunkPermanentVoice(CDurationChunk* chunk, int32_t voice)
    : TValueChangeOperation(voice, chunk->GetPermanentVoice(), chunk) {}

void COpDurationChunkPermanentVoice::Store(CDurationChunk& chunk, int32_t voice) { chunk.SetPermanentVoice(voice); }

// ---- another column ----

COpDurationChunkChangeVe::COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* column, int32_t voice)
    : CDurationAtomOperation(chunk), m_voice(voice), m_oldVoice(chunk->GetVoice()) {
  // The target path needs only ids, so the objects found along the way are dropped.
  TScorePathObjects objects{};
  SetPathMeasure(column->GetMeasure(), m_target, objects);
  m_target[kPathChunk] = column->GetId();
  // The chunk's id is part of the target because this path becomes the inverse's own path, which
  // must lead to the chunk in its new column.
  m_target[kPathChild] = chunk->GetId();
}

COpDurationChunkChangeVe::COpDurationChunkChangeVe(const TScorePathIds& ids, const TScorePathIds& target, CScore* score,
                                                   int32_t voice, int32_t oldVoice)
    : CDurationAtomOperation(ids, score), m_target(target), m_voice(voice), m_oldVoice(oldVoice) {}

bool COpDurationChunkChangeVe::Apply() {
  CDurationChunk* chunk = FindDurationChunk();
  TScorePathIds columnPath = m_target;
  // The chunk is not in the target column yet, so its id is cleared and the path is resolved only
  // as far as the column.
  columnPath[kPathChild] = 0;
  TScorePathObjects objects{};
  if (!chunk || !ResolvePath(GetScore(), columnPath, objects)) return false;
  auto* column = DynCast<CVerticalEventChunk>(objects[kPathChunk]);
  // Unlike a change of voice within a column, a move does not trade places: an occupied slot makes
  // the step fail before anything has changed.
  if (!column || !column->IsVoiceFree(m_voice)) return false;
  return chunk->MoveToColumn(column, m_voice);
}

std::unique_ptr<COperation> COpDurationChunkChangeVe::CreateInverse() const {
  // Paths and voices swap roles: a move from column A, voice 0 to column B, voice 1 is undone by
  // finding the chunk in B and moving it to A, voice 0. Plain new is used because this constructor
  // is private, out of reach of make_unique.
  return std::unique_ptr<COperation>(new COpDurationChunkChangeVe(m_target, m_ids, GetScore(), m_oldVoice, m_voice));
}

// ---- inserting and deleting ----

COpStemIns::COpStemIns(CVerticalEventChunk* column, int32_t voice, uint32_t tag, int32_t code, uint32_t id)
    : m_voice(voice), m_tag(tag), m_code(code) {
  // The path ends at the column, as the chunk does not exist yet. Its id is still stored in the
  // child entry, for Apply to check and for the inverse to find the chunk by.
  SetDepth(1);
  SetPathMeasure(column->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, column);
  m_ids[kPathChild] = id;
}

COpStemIns::COpStemIns(const TScorePathIds& ids, CScore* score, int32_t voice, std::vector<uint8_t> records)
    : m_voice(voice), m_records(std::move(records)) {
  SetDepth(1);
  m_ids = ids;
  SetScore(score);
}

std::unique_ptr<CDurationChunk> COpStemIns::CreateChunk() const {
  // Records take precedence over the tag. The constructor that takes records leaves the tag at 0,
  // so if they are empty the tag check below fails and nothing is inserted.
  if (!m_records.empty()) return RestoreDurationChunk(m_records);
  if (m_tag != tags::kRest && m_tag != tags::kStem && m_tag != tags::kTabStem) return nullptr;
  auto chunk = DynCastOwned<CDurationChunk>(CreateObjectForTag(m_tag, m_ids[kPathChild]));
  if (!chunk) return nullptr;
  chunk->SetDurationCode(m_code);
  chunk->SetDots(0);
  return chunk;
}

bool COpStemIns::Apply() {
  auto* column = ResolveOwnPath() ? DynCast<CVerticalEventChunk>(GetPathChunk(kPathChunk)) : nullptr;
  // An id already present in the column is refused, so applying the step twice cannot insert the
  // chunk twice.
  if (!column || column->FindChildById(m_ids[kPathChild])) return false;
  std::unique_ptr<CDurationChunk> chunk = CreateChunk();
  // The new chunk must carry the id in the path, or the inverse deletion could not find it.
  if (!chunk || chunk->GetId() != m_ids[kPathChild]) return false;
  // Column link and voice are set afresh before the chunk is added, whatever the records brought
  // with them.
  chunk->SetColumnLink(nullptr);
  chunk->SetVoice(m_voice);
  if (!column->AddVoice(std::move(chunk))) return false;
  // The lines over the column let the chunk go when it was deleted.
  RelinkSpansOverColumn(*column);
  return true;
}

std::unique_ptr<COperation> COpStemIns::CreateInverse() const {
  // The same ids serve the deletion, whose base sets the depth one level further, down to the
  // chunk.
  return std::make_unique<COpStemDel>(m_ids, GetScore());
}

COpStemDel::COpStemDel(CDurationChunk* chunk)
    : CDurationAtomOperation(chunk), m_voice(chunk->GetVoice()), m_records(DurationRecordsOf(*chunk)) {}

COpStemDel::COpStemDel(const TScorePathIds& ids, CScore* score) : CDurationAtomOperation(ids, score) {}

bool COpStemDel::Apply() {
  CDurationChunk* chunk = FindDurationChunk();
  if (!chunk) return false;
  // Voice and records are taken again at each Apply: a step made from ids alone has neither yet,
  // and the chunk may have changed since the step was made. This must come before the removal,
  // which deletes the chunk.
  m_voice = chunk->GetVoice();
  m_records = DurationRecordsOf(*chunk);
  chunk->RemoveFromColumn(true);
  return true;
}

std::unique_ptr<COperation> COpStemDel::CreateInverse() const {
  // Ask for this after Apply when the step was made from ids, since the voice is -1 and the
  // records are empty until then.
  return std::make_unique<COpStemIns>(m_ids, GetScore(), m_voice, m_records);
}

// ---- rest position ----

COpRestBasePitch::COpRestBasePitch(CRestChunk* rest, int32_t position)
    : TValueChangeOperation(position, rest->GetPosition(), rest) {
  SetMergeKind(kMergeBasePitch);
}

CRestChunk* COpRestBasePitch::FindTarget() { return DynCast<CRestChunk>(FindDurationChunk()); }

void COpRestBasePitch::Store(CRestChunk& rest, int32_t position) { rest.SetPosition(position); }

void COpStemParamChg::ApplyDirect(CDurationChunk* chunk, int index, int32_t value) { chunk->SetParam(index, value); }

// The chunk must already be in a column, and the voice must be one the column has; the range check
// is in Store, not here.
void COpDurationChunkVoice::ApplyDirect(CDurationChunk* chunk, int32_t voice) {
  chunk->GetColumn()->ExchangeSlot(chunk, voice, chunk->GetVoice());
}

void COpDurationChunkPermanentVoice::ApplyDirect(CDurationChunk* chunk, int32_t voice) {
  chunk->SetPermanentVoice(voice);
}

bool COpDurationChunkChangeVe::ApplyDirect(CDurationChunk* chunk, CVerticalEventChunk* column, int32_t voice) {
  return chunk->MoveToColumn(column, voice);
}

// The result tells whether the column accepted the chunk; an unknown tag returns before the column
// is touched.
bool COpStemIns::ApplyDirect(CVerticalEventChunk* column, int32_t voice, uint32_t tag, int32_t code, uint32_t id) {
  std::unique_ptr<CDurationChunk> chunk;
  if (tag == tags::kRest) {
    chunk = std::make_unique<CRestChunk>(id, code, 0);
  } else if (tag == tags::kStem) {
    chunk = std::make_unique<CStemChunk>(id, code, 0);
  } else if (tag == tags::kTabStem) {
    chunk = std::make_unique<CTabulatureStemChunk>(id, code, 0);
  } else {
    return false;
  }
  chunk->SetVoice(voice);
  return column->AddVoice(std::move(chunk)) != nullptr;
}

void COpStemDel::ApplyDirect(CDurationChunk* chunk) { chunk->RemoveFromColumn(true); }
