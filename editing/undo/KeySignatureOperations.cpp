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

CKeySignatureAtomOperation::CKeySignatureAtomOperation(const TScorePathIds& ids, CScore* score) {
  SetDepth(0);
  m_ids = ids;
  SetScore(score);
}

CKeySignatureChunk* CKeySignatureAtomOperation::FindKey() {
  CMeasure* measure = ResolveOwnPath() ? GetPathMeasure() : nullptr;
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
    : CKeySignatureAtomOperation(key),
      m_new{count, kind, courtesy},
      m_old{key->GetCount(), key->GetKind(), key->GetCourtesy()} {}

COpKeySignatureChg::COpKeySignatureChg(const TScorePathIds& ids, CScore* score, const int32_t (&values)[3],
                                       const int32_t (&old)[3])
    : CKeySignatureAtomOperation(ids, score), m_new{values[0], values[1], values[2]}, m_old{old[0], old[1], old[2]} {}

bool COpKeySignatureChg::Apply() {
  CKeySignatureChunk* key = FindKey();
  if (!key) return false;
  key->SetKey(m_new[0], m_new[1], m_new[2]);
  RelinkKeySignaturesOf(GetPathMeasure());
  return true;
}

std::unique_ptr<COperation> COpKeySignatureChg::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpKeySignatureChg(m_ids, GetScore(), m_old, m_new));
}

COpHideKeySignature::COpHideKeySignature(CKeySignatureChunk* key, bool hidden)
    : CKeySignatureAtomOperation(key), m_hidden(hidden), m_wasHidden(key->IsHidden()) {}

COpHideKeySignature::COpHideKeySignature(const TScorePathIds& ids, CScore* score, bool hidden, bool wasHidden)
    : CKeySignatureAtomOperation(ids, score), m_hidden(hidden), m_wasHidden(wasHidden) {}

bool COpHideKeySignature::Apply() {
  CKeySignatureChunk* key = FindKey();
  if (!key) return false;
  key->SetHidden(m_hidden);
  return true;
}

std::unique_ptr<COperation> COpHideKeySignature::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpHideKeySignature(m_ids, GetScore(), m_wasHidden, m_hidden));
}
