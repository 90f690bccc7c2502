#include "notation/KeySignatureChunk.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/KeySignatureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "notation/SymbolFilter.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

}  // namespace

CKeySignatureChunk::~CKeySignatureChunk() {
  if (m_previous && m_previous->m_next == this) m_previous->m_next = nullptr;
  if (m_next && m_next->m_previous == this) m_next->m_previous = nullptr;
  for (CMeasure* measure : m_measures) {
    if (measure->GetKeySignature() == this) measure->SetKeySignatureLink(nullptr);
  }
}

void CKeySignatureChunk::SetKey(int32_t count, int32_t kind, int32_t courtesy) {
  m_count = count;
  m_kind = kind;
  m_courtesy = courtesy;
  if (!m_measures.empty()) SetMeasureKeySignature(m_measures.front(), m_measures.front()->GetMidiMeasure());
}

void CKeySignatureChunk::ChangeKey(CEditTransaction& transaction, int32_t count, int32_t kind, int32_t courtesy) {
  if (m_measures.empty()) {
    SetKey(count, kind, courtesy);
    return;
  }
  // The step names this key signature in its measure, so it applies.
  Change<COpKeySignatureChg>(transaction, this, count, kind, courtesy);
}

// ---- measures ----

void CKeySignatureChunk::AddMeasure(CMeasure* measure) {
  if (!measure) return;
  // The list is in column order, one measure a column of the staff: a
  // measure after the last one is not listed yet and joins at the end, as
  // every measure does when the staff is walked in order, without a walk
  // over the list.
  const int32_t column = measure->GetColumnIndex();
  const bool afterLast = m_measures.empty() || m_measures.back()->GetColumnIndex() < column;
  if (!afterLast && std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return;
  CKeySignatureChunk* former = measure->GetKeySignature();
  if (former && former != this) former->RemoveMeasure(measure, false, nullptr);
  if (afterLast) {
    m_measures.push_back(measure);
  } else {
    auto it = std::find_if(m_measures.begin(), m_measures.end(),
                           [column](const CMeasure* m) { return m->GetColumnIndex() > column; });
    m_measures.insert(it, measure);
  }
  measure->SetKeySignatureLink(this);
}

void CKeySignatureChunk::AppendMeasure(CMeasure* measure) {
  if (!measure || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return;
  m_measures.push_back(measure);
  measure->SetKeySignatureLink(this);
}

bool CKeySignatureChunk::RemoveMeasure(CMeasure* measure, bool deleteIfEmpty, CRemovedList* removed) {
  auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  if (it == m_measures.end()) return false;
  m_measures.erase(it);
  if (measure->GetKeySignature() == this) measure->SetKeySignatureLink(nullptr);
  if (!deleteIfEmpty || !m_measures.empty()) return false;
  NoteRemoved(removed, this);
  // The measures it spans hold the signature together: the last one gone ends it.
  delete this;
  return true;
}

void CKeySignatureChunk::SortMeasures() {
  std::stable_sort(m_measures.begin(), m_measures.end(),
                   [](const CMeasure* a, const CMeasure* b) { return a->GetColumnIndex() < b->GetColumnIndex(); });
}

// ---- drawing and room ----

int32_t CKeySignatureChunk::GetNaturalCount() const {
  if (!m_previous) return 0;
  const TKey previous = m_previous->GetKey();
  return KeyNaturalCount(&previous, GetKey());
}

int32_t CKeySignatureChunk::GetWidth(int32_t unit, bool withNaturals) const {
  const TKey previous = m_previous ? m_previous->GetKey() : TKey{};
  return KeyWidth(unit, m_previous ? &previous : nullptr, GetKey(), withNaturals);
}

TKeyDrawing CKeySignatureChunk::PlanDrawing(int32_t clefKind, bool withNaturals) const {
  const TKey previous = m_previous ? m_previous->GetKey() : TKey{};
  return PlanKeyDrawing(clefKind, m_previous ? &previous : nullptr, GetKey(), withNaturals);
}

bool CKeySignatureChunk::MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const {
  const bool inFamily = cmd::kToolKeys.Contains(commandId);
  return MatchesSymbolFilter(filter, commandId, mode, inFamily, true);
}

// ---- deletion and records ----

bool CKeySignatureChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  if (m_measures.empty()) return DeleteKeySignature(this);
  CEditLevel level(transaction, cmd::kStepChangeKeySignature);
  // The key and visibility are recorded first so that undo restores them.
  PrepareUndo(transaction, [&] {
    ChangeKey(transaction, m_count, m_kind, m_courtesy);
    // The step names this key signature in its measure, so it applies.
    transaction.Perform(std::make_unique<COpHideKeySignature>(this, false), cmd::kStepChangeChunkVisibility);
  });
  return TryChange<COpKeySignatureDel>(transaction, this);
}

void CKeySignatureChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CChunk::ReadPayload(reader, context);
  m_kind = reader.ReadU8();
  m_count = reader.ReadU8();
  m_courtesy = reader.ReadU8() != 0 ? 1 : 0;
  SetHidden(reader.ReadU8() != 0);
}

void CKeySignatureChunk::AfterLoad() {
  SortMeasures();
  if (m_measures.empty()) return;
  // A key governs a run of one staff, its first measure's. A damaged file may
  // have measures of other staves name it as their own: they leave it, as a
  // save would not write it for them.
  const CStaff* staff = m_measures.front()->GetStaff();
  for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
    // The first measure stays: the key is never left empty here.
    if (measure->GetStaff() != staff) (void)RemoveMeasure(measure, false, nullptr);
  }
  RelinkKeySignaturesOf(m_measures.front());
}

void CKeySignatureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.WriteU8(static_cast<uint8_t>(m_kind));
  writer.WriteU8(static_cast<uint8_t>(m_count));
  writer.WriteU8(m_courtesy != 0 ? 1 : 0);
  writer.WriteU8(IsHidden() ? 1 : 0);
}

// ---- insertion and removal ----

CKeySignatureChunk* InsertKeySignature(CEditTransaction& transaction, uint32_t id, CMeasure* measure) {
  if (!measure) return nullptr;
  // A measure that holds a key signature of its own keeps it: the lookup
  // below answers that one.
  (void)TryChange<COpKeySignatureIns>(transaction, measure, id);
  return measure->GetKeySignature();
}

CKeySignatureChunk* StartKeySignature(CMeasure* measure, uint32_t id) {
  if (!measure || measure->OwnsKeySignature()) return nullptr;
  auto* key = new CKeySignatureChunk(id);
  key->AddMeasure(measure);
  RelinkKeySignaturesOf(measure);
  // The twin's bar starts the key as a fresh build's would.
  SetMeasureKeySignature(measure, measure->GetMidiMeasure());
  return key;
}

bool DeleteKeySignature(CKeySignatureChunk* key) {
  if (!key) return false;
  CMeasure* first = key->GetMeasures().empty() ? nullptr : key->GetMeasures().front();
  CKeySignatureChunk* previous = key->GetPrevious();
  // The run falls back to the key before it; without one the measures are
  // left without a key.
  const std::vector<CMeasure*> run = key->GetMeasures();
  delete key;
  if (previous) {
    for (CMeasure* measure : run) previous->AddMeasure(measure);
  }
  RelinkKeySignaturesOf(first);
  // The twin's bar no longer starts a key of its own.
  if (first && !first->OwnsKeySignature()) {
    if (CMidiMeasure* twin = first->GetMidiMeasure()) twin->RemoveKeySignature();
  }
  return true;
}

void RelinkKeySignaturesOf(CMeasure* measure) {
  if (CStaff* staff = measure ? measure->GetStaff() : nullptr) staff->RelinkKeySignatures(measure);
}
