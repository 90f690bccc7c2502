/*
 * Inserts, removes, changes and hides time signatures as undo steps, and brings the bar columns
 * they govern up to date. A step addresses its signature through a column; insertion and deletion
 * also keep the signature's id in the path's chunk slot. Their Apply edits the run first and then
 * lets Retimed walk the columns, as does the Store of a value change. The ApplyDirect methods make
 * the edit alone, without that walk.
 */
#include "editing/undo/TimeSignatureOperations.h"

#include "editing/undo/OperationSupport.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/System.h"

namespace {

// The bars of the signature's run are of another length now: their measures
// time their columns and check their rhythm again, up to the next column
// that starts a signature of its own.
bool Retimed(CSystem* column, bool done) {
  // When the edit failed the walk starts at null, so no column is touched and the false result
  // passes through.
  for (CSystem* c = done ? column : nullptr; c; c = c->GetNextSystem()) {
    // The starting column is exempt because it usually owns the signature just edited, which would
    // end the walk at once. With signatures at bars 5 and 9, a change at bar 5 updates bars 5 to
    // 8.
    if (c != column && c->OwnsTimeSignature()) break;
    c->UpdateColumnTimes();
  }
  return done;
}

// The signature id stays 0 for steps that go by the column alone.
void StoreColumnPath(TScorePathIds& ids, uint32_t partId, uint32_t systemId, uint32_t signatureId = 0) {
  ids[kPathPart] = partId;
  ids[kPathSystem] = systemId;
  ids[kPathChunk] = signatureId;
}

TTimeSignatureValues SignatureValuesOf(const int32_t (&values)[3]) { return {values[0], values[1], values[2]}; }

}  // namespace

COpTimeSignatureIns::COpTimeSignatureIns(CSystem* system, uint32_t id) {
  SetPathSystem(system, m_ids, m_objects, true);
  // The id is that of a signature still to be made; Apply and CreateInverse both read it from this
  // slot.
  m_ids[kPathChunk] = id;
}

COpTimeSignatureIns::COpTimeSignatureIns(uint32_t partId, uint32_t systemId, uint32_t id, bool fromIds) {
  (void)fromIds;
  StoreColumnPath(m_ids, partId, systemId, id);
}

bool COpTimeSignatureIns::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  const CTimeSignatureChunk* current = GetPathSystem()->GetTimeSignature();
  // Only the same id is refused, as that signature is already there. A signature with another id
  // is no obstacle, since the new one takes over from it.
  if (current && current->GetId() == m_ids[kPathChunk]) return false;
  return Retimed(GetPathSystem(), InsertTimeSignatureRun(GetPathSystem(), m_ids[kPathChunk]) != nullptr);
}

std::unique_ptr<COperation> COpTimeSignatureIns::CreateInverse() const {
  return MakeInverseOn<COpTimeSignatureDel>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathChunk]);
}

COpTimeSignatureDel::COpTimeSignatureDel(CTimeSignatureChunk* signature) {
  // The first column is looked up while the signature still exists, and the inverse later inserts
  // at that column.
  SetPathSystem(signature->GetFirstColumn(), m_ids, m_objects, true);
  m_ids[kPathChunk] = signature->GetId();
}

COpTimeSignatureDel::COpTimeSignatureDel(uint32_t partId, uint32_t systemId, uint32_t id) {
  StoreColumnPath(m_ids, partId, systemId, id);
}

bool COpTimeSignatureDel::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  const CTimeSignatureChunk* signature = GetPathSystem()->GetTimeSignature();
  // The column may answer a different signature by now, and removing that one would hit the wrong
  // run, so the ids must match.
  if (!signature || signature->GetId() != m_ids[kPathChunk]) return false;
  // The removal is an argument and so finishes before Retimed starts, which means the columns are
  // timed by the signature they fall back to.
  return Retimed(GetPathSystem(), RemoveTimeSignatureRun(GetPathSystem()));
}

std::unique_ptr<COperation> COpTimeSignatureDel::CreateInverse() const {
  // Only ids are carried over; numerator, denominator and courtesy are not part of this step.
  return MakeInverseOn<COpTimeSignatureIns>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathChunk],
                                            true);
}

CTimeSignatureAtomOperation::CTimeSignatureAtomOperation(CTimeSignatureChunk* signature) {
  SetPathSystem(signature->GetFirstColumn(), m_ids, m_objects, true);
}

CTimeSignatureAtomOperation::CTimeSignatureAtomOperation(uint32_t partId, uint32_t systemId) {
  StoreColumnPath(m_ids, partId, systemId);
}

// Answers whatever signature the column has, without comparing ids as the deletion does, so a
// value change follows the column and not one particular signature.
CTimeSignatureChunk* CTimeSignatureAtomOperation::FindTarget() {
  if (!ResolveOwnPath() || !GetPathSystem()) return nullptr;
  return GetPathSystem()->GetTimeSignature();
}

COpTimeSignatureChg::COpTimeSignatureChg(CTimeSignatureChunk* signature, int32_t numerator, int32_t denominator,
                                         int32_t courtesy)
    : TValueChangeOperation({numerator, denominator, courtesy},
                            {signature->GetNumerator(), signature->GetStoredDenominator(), signature->GetCourtesy()},
                            signature) {}

COpTimeSignatureChg::COpTimeSignatureChg(uint32_t partId, uint32_t systemId, const int32_t (&newValues)[3],
                                         const int32_t (&oldValues)[3])
    : TValueChangeOperation(SignatureValuesOf(newValues), SignatureValuesOf(oldValues), partId, systemId) {}

// Not static because it needs the path's column, which FindTarget resolved when it found the
// signature. The new values must be set before the walk, or the columns would be timed by the old
// ones.
bool COpTimeSignatureChg::Store(CTimeSignatureChunk& signature, const TTimeSignatureValues& values) {
  signature.SetSignature(values[0], values[1], values[2]);
  return Retimed(GetPathSystem(), true);
}

COpHideTimeSignature::COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden)
    : TValueChangeOperation(hidden, signature->IsHidden(), signature) {}

COpHideTimeSignature::COpHideTimeSignature(uint32_t partId, uint32_t systemId, bool newHidden, bool oldHidden)
    : TValueChangeOperation(newHidden, oldHidden, partId, systemId) {}

// Hiding leaves the bar length alone, so no column is retimed.
void COpHideTimeSignature::Store(CTimeSignatureChunk& signature, bool hidden) { signature.SetHidden(hidden); }

void COpTimeSignatureChg::ApplyDirect(CTimeSignatureChunk* signature, int32_t numerator, int32_t denominator,
                                      int32_t courtesy) {
  // Sets the values only; the retiming done in Store is not part of this call.
  signature->SetSignature(numerator, denominator, courtesy);
}

// The lookup of the caller answers the signature the run now has.
void COpTimeSignatureIns::ApplyDirect(CSystem* system, uint32_t id) { (void)InsertTimeSignatureRun(system, id); }

bool COpTimeSignatureDel::ApplyDirect(CTimeSignatureChunk* signature) {
  // The result tells the caller whether the run was removed.
  return RemoveTimeSignatureRun(signature->GetFirstColumn());
}
