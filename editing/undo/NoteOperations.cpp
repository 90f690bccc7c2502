#include "editing/undo/NoteOperations.h"

#include "editing/undo/MergeKinds.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

constexpr int kChordDepth = 2;
constexpr int kHeadDepth = 3;

// The value an inverse restores. The velocity is read as stored: the
// parameter's getter answers it scaled by the mark in force, and setting
// that back would scale it twice.
int32_t OldParam(const CNoteBaseChunk& head, int32_t index) {
  return index == CNoteBaseChunk::kParamVelocity ? head.GetStoredVelocity() : head.GetParam(index);
}

CStemChunk* AsChord(CDurationChunk* chunk) { return DynCast<CStemChunk>(chunk); }

}  // namespace

// ---- parameters ----

COpNoteParam::COpNoteParam(CNoteBaseChunk* head, int32_t index, int32_t value)
    : TValueChangeOperation(value, OldParam(*head, index), head), m_index(index) {
  SetMergeKind(kMergeNoteParam);
}

void COpNoteParam::Store(CNoteBaseChunk& head, int32_t value) { head.SetParam(m_index, value); }

// ---- inserting and deleting heads ----

COpNoteIns::COpNoteIns(CStemChunk* chord, uint32_t id) : CHeadAtomOperation(chord), m_id(id) {}

COpNoteIns::COpNoteIns(const TScorePathIds& chordIds, CScore* score, uint32_t id)
    : CHeadAtomOperation(chordIds, kChordDepth, score), m_id(id) {}

bool COpNoteIns::Apply() {
  CStemChunk* chord = AsChord(FindChord());
  if (!chord || chord->FindChildById(m_id)) return false;
  return chord->CreateHead(m_id) != nullptr;
}

std::unique_ptr<COperation> COpNoteIns::CreateInverse() const {
  TScorePathIds ids = m_ids;
  ids[kPathGrandchild] = m_id;
  return std::make_unique<COpNoteDel>(ids, GetScore());
}

COpNoteDel::COpNoteDel(CNoteBaseChunk* head) : CHeadAtomOperation(head) {}

COpNoteDel::COpNoteDel(const TScorePathIds& ids, CScore* score) : CHeadAtomOperation(ids, kHeadDepth, score) {}

bool COpNoteDel::Apply() {
  CNoteBaseChunk* head = FindHead();
  if (!head) return false;
  head->Delete();
  return true;
}

std::unique_ptr<COperation> COpNoteDel::CreateInverse() const {
  TScorePathIds ids = m_ids;
  const uint32_t id = ids[kPathGrandchild];
  ids[kPathGrandchild] = 0;
  return std::make_unique<COpNoteIns>(ids, GetScore(), id);
}

// ---- moving a head to another chord ----

COpNoteHeadChgStem::COpNoteHeadChgStem(CNoteBaseChunk* head, CStemChunk* chord)
    : CHeadAtomOperation(head), m_target(chord->GetId()) {}

COpNoteHeadChgStem::COpNoteHeadChgStem(const TScorePathIds& ids, CScore* score, uint32_t target)
    : CHeadAtomOperation(ids, kHeadDepth, score), m_target(target) {}

bool COpNoteHeadChgStem::Apply() {
  CNoteBaseChunk* head = FindHead();
  CStemChunk* old = head ? head->GetStem() : nullptr;
  CVerticalEventChunk* column = old ? old->GetColumn() : nullptr;
  CStemChunk* target = column ? DynCast<CStemChunk>(column->FindChildById(m_target)) : nullptr;
  if (!target || target == old) return false;
  old->RemoveHead(head);
  head->MoveToStem(target);
  return true;
}

std::unique_ptr<COperation> COpNoteHeadChgStem::CreateInverse() const {
  TScorePathIds ids = m_ids;
  const uint32_t old = ids[kPathChild];
  ids[kPathChild] = m_target;
  return std::unique_ptr<COperation>(new COpNoteHeadChgStem(ids, GetScore(), old));
}

// ---- stem length ----

COpStemHeight::COpStemHeight(CStemChunk* chord, int32_t length)
    : TValueChangeOperation(length, chord->GetStoredStemLength(), chord) {
  SetMergeKind(kMergeStemHeight);
}

CStemChunk* COpStemHeight::FindTarget() { return AsChord(FindDurationChunk()); }

void COpStemHeight::Store(CStemChunk& chord, int32_t length) { chord.SetStemLength(length); }
