/*
 * Inserts, deletes and alters clefs as reversible steps. Insertion and deletion go through
 * AttachNewClef and DetachClef in both the recorded and the direct form, and each inverse carries
 * the same id path and the position. The kind and the string pitches are value changes that supply
 * a Store. For the kind, the recorded form also refreshes the measures that depend on the clef,
 * which the direct form leaves to its caller.
 */
#include "editing/undo/ClefOperations.h"

#include <vector>

#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

CClefChunk* AsClef(CMeasureChunk* chunk) { return DynCast<CClefChunk>(chunk); }

}  // namespace

COpClefIns::COpClefIns(CMeasure* measure, int32_t position, uint32_t id) : m_position(position) {
  SetPathMeasure(measure, m_ids, m_objects);
  m_ids[kPathChunk] = id;
}

COpClefIns::COpClefIns(const TScorePathIds& ids, CScore* score, int32_t position) : m_position(position) {
  m_ids = ids;
  SetScore(score);
}

bool COpClefIns::Apply() {
  CMeasure* measure = ResolveOwnPath() ? GetPathMeasure() : nullptr;
  return AttachNewClef(measure, m_position, m_ids[kPathChunk]) != nullptr;
}

std::unique_ptr<COperation> COpClefIns::CreateInverse() const {
  return std::make_unique<COpClefDel>(m_ids, GetScore(), m_position);
}

COpClefDel::COpClefDel(CClefChunk* clef) : CChunkAtomOperation(clef), m_position(clef->GetPosition()) {}

COpClefDel::COpClefDel(const TScorePathIds& ids, CScore* score, int32_t position)
    : CChunkAtomOperation(ids, score), m_position(position) {}

bool COpClefDel::Apply() {
  CClefChunk* clef = AsClef(FindChunk());
  if (!clef) return false;
  // The clef may have moved since the step was built, so the position for the inverse is read
  // again before the clef is detached.
  m_position = clef->GetPosition();
  return DetachClef(clef);
}

std::unique_ptr<COperation> COpClefDel::CreateInverse() const {
  return std::make_unique<COpClefIns>(m_ids, GetScore(), m_position);
}

COpClefChg::COpClefChg(CClefChunk* clef, int32_t kind) : TValueChangeOperation(kind, clef->GetKind(), clef) {}

CClefChunk* COpClefChg::FindTarget() { return AsClef(FindChunk()); }

void COpClefChg::Store(CClefChunk& clef, int32_t kind) {
  clef.SetKind(kind);
  // The new kind has to be set first, since the rebuild and the respelling below work from it.
  RebuildClefsOf(clef.GetMeasure());
  // The links stay; the bars that start under the clef spell their notes
  // anew.
  for (CMeasure* measure : std::vector<CMeasure*>(clef.GetMeasures(CClefChunk::kRoleStart))) {
    if (measure) measure->PropagateClefs();
  }
}

COpClefTabStringPitch::COpClefTabStringPitch(CClefChunk* clef, int32_t index, int32_t pitch)
    : TValueChangeOperation(pitch, clef->GetTabStringPitch(index), clef), m_index(index) {}

// A negative string index gives no target, even when the clef itself exists.
CClefChunk* COpClefTabStringPitch::FindTarget() { return m_index < 0 ? nullptr : AsClef(FindChunk()); }

void COpClefTabStringPitch::Store(CClefChunk& clef, int32_t pitch) { clef.StoreTabStringPitch(m_index, pitch); }

void COpClefChg::ApplyDirect(CClefChunk* clef, int32_t kind) { clef->SetKind(kind); }

void COpClefTabStringPitch::ApplyDirect(CClefChunk* clef, int32_t index, int32_t pitch) {
  clef->StoreTabStringPitch(index, pitch);
}

bool COpClefIns::ApplyDirect(CMeasure* measure, int32_t position, uint32_t id) {
  return AttachNewClef(measure, position, id) != nullptr;
}

bool COpClefDel::ApplyDirect(CClefChunk* clef) { return DetachClef(clef); }
