#include "editing/undo/ClefOperations.h"

#include "notation/ClefChunk.h"
#include "score/model/Measure.h"

namespace {

CClefChunk* AsClef(CMeasureChunk* chunk) { return dynamic_cast<CClefChunk*>(chunk); }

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
  m_position = clef->GetPosition();
  return DetachClef(clef);
}

std::unique_ptr<COperation> COpClefDel::CreateInverse() const {
  return std::make_unique<COpClefIns>(m_ids, GetScore(), m_position);
}

COpClefChg::COpClefChg(CClefChunk* clef, int32_t kind)
    : CChunkAtomOperation(clef), m_new(kind), m_old(clef->GetKind()) {}

COpClefChg::COpClefChg(const TScorePathIds& ids, CScore* score, int32_t kind, int32_t old)
    : CChunkAtomOperation(ids, score), m_new(kind), m_old(old) {}

bool COpClefChg::Apply() {
  CClefChunk* clef = AsClef(FindChunk());
  if (!clef) return false;
  clef->SetKind(m_new);
  RebuildClefsOf(clef->GetMeasure());
  return true;
}

std::unique_ptr<COperation> COpClefChg::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpClefChg(m_ids, GetScore(), m_old, m_new));
}

COpClefTabStringPitch::COpClefTabStringPitch(CClefChunk* clef, int32_t index, int32_t pitch)
    : CChunkAtomOperation(clef), m_index(index), m_new(pitch), m_old(clef->GetTabStringPitch(index)) {}

COpClefTabStringPitch::COpClefTabStringPitch(const TScorePathIds& ids, CScore* score, int32_t index, int32_t pitch,
                                             int32_t old)
    : CChunkAtomOperation(ids, score), m_index(index), m_new(pitch), m_old(old) {}

bool COpClefTabStringPitch::Apply() {
  CClefChunk* clef = AsClef(FindChunk());
  if (!clef || m_index < 0) return false;
  clef->StoreTabStringPitch(m_index, m_new);
  return true;
}

std::unique_ptr<COperation> COpClefTabStringPitch::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpClefTabStringPitch(m_ids, GetScore(), m_index, m_old, m_new));
}
