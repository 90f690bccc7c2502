/*
 * Starts, deletes, changes and hides key signatures in steps that can be reversed. The path leads
 * to a measure and carries the key's id in the chunk slot, where FindKey compares it with the key
 * the measure owns. Insertion and deletion build each other as inverse from the same ids, so a key
 * returns under the id it had. The value steps hold the new and the old values and write them
 * through Store.
 */
#include "editing/undo/KeySignatureOperations.h"

#include "notation/KeySignatureChunk.h"
#include "score/model/Measure.h"

// ---- base ----

CKeySignatureAtomOperation::CKeySignatureAtomOperation(CKeySignatureChunk* key)
    : CKeySignatureAtomOperation(key->GetMeasures().empty() ? nullptr : key->GetMeasures().front(), key->GetId()) {}

CKeySignatureAtomOperation::CKeySignatureAtomOperation(CMeasure* measure, uint32_t id) {
  // The key is no chunk of the measure's list: resolution stops at the
  // measure and the id is checked against the measure's key.
  SetDepth(0);
  SetPathMeasure(measure, m_ids, m_objects);
  m_ids[kPathChunk] = id;
}

// The ids do not carry the depth, so the inverse's form has to set it again.
CKeySignatureAtomOperation::CKeySignatureAtomOperation(const TScorePathIds& ids, CScore* score) {
  SetDepth(0);
  m_ids = ids;
  SetScore(score);
}

CKeySignatureChunk* CKeySignatureAtomOperation::FindKey() {
  CMeasure* measure = ResolveOwnPath() ? GetPathMeasure() : nullptr;
  // The ownership test keeps a step from reaching a key through a measure that does not start it,
  // and the lines below rely on it when they use the key without a null test.
  if (!measure || !measure->OwnsKeySignature()) return nullptr;
  CKeySignatureChunk* key = measure->GetKeySignature();
  return key->GetId() == m_ids[kPathChunk] ? key : nullptr;
}

// ---- inserting and deleting ----

COpKeySignatureIns::COpKeySignatureIns(CMeasure* measure, uint32_t id) : CKeySignatureAtomOperation(measure, id) {}

COpKeySignatureIns::COpKeySignatureIns(const TScorePathIds& ids, CScore* score)
    : CKeySignatureAtomOperation(ids, score) {}

bool COpKeySignatureIns::Apply() {
  CMeasure* measure = ResolveOwnPath() ? GetPathMeasure() : nullptr;
  // The step counts as applied only when a key comes back.
  return StartKeySignature(measure, m_ids[kPathChunk]) != nullptr;
}

std::unique_ptr<COperation> COpKeySignatureIns::CreateInverse() const {
  return std::make_unique<COpKeySignatureDel>(m_ids, GetScore());
}

COpKeySignatureDel::COpKeySignatureDel(CKeySignatureChunk* key) : CKeySignatureAtomOperation(key) {}

COpKeySignatureDel::COpKeySignatureDel(const TScorePathIds& ids, CScore* score)
    : CKeySignatureAtomOperation(ids, score) {}

bool COpKeySignatureDel::Apply() { return DeleteKeySignature(FindKey()); }

std::unique_ptr<COperation> COpKeySignatureDel::CreateInverse() const {
  return std::make_unique<COpKeySignatureIns>(m_ids, GetScore());
}

// ---- values ----

COpKeySignatureChg::COpKeySignatureChg(CKeySignatureChunk* key, int32_t count, int32_t kind, int32_t courtesy)
    : TValueChangeOperation({count, kind, courtesy}, {key->GetCount(), key->GetKind(), key->GetCourtesy()}, key) {}

void COpKeySignatureChg::Store(CKeySignatureChunk& key, const TKeySignatureValues& values) {
  key.SetKey(values[0], values[1], values[2]);
  // The relink needs the path's measure, so this Store cannot be static as the one for hiding is.
  RelinkKeySignaturesOf(GetPathMeasure());
}

COpHideKeySignature::COpHideKeySignature(CKeySignatureChunk* key, bool hidden)
    : TValueChangeOperation(hidden, key->IsHidden(), key) {}

void COpHideKeySignature::Store(CKeySignatureChunk& key, bool hidden) { key.SetHidden(hidden); }

void COpKeySignatureChg::ApplyDirect(CKeySignatureChunk* key, int32_t count, int32_t kind, int32_t courtesy) {
  key->SetKey(count, kind, courtesy);
}

// The direct forms use the same StartKeySignature and DeleteKeySignature as the recorded steps but
// resolve no path, so the caller has to pass objects that are still in place.
bool COpKeySignatureIns::ApplyDirect(CMeasure* measure, uint32_t id) {
  return StartKeySignature(measure, id) != nullptr;
}

bool COpKeySignatureDel::ApplyDirect(CKeySignatureChunk* key) { return DeleteKeySignature(key); }
