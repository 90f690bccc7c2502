#include "editing/undo/SystemOperations.h"

#include "editing/undo/MergeKinds.h"
#include "editing/undo/OperationSupport.h"
#include "notation/BarlineChunk.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

void StoreSystemPath(TScorePathIds& ids, uint32_t partId, uint32_t systemId) {
  ids[kPathPart] = partId;
  ids[kPathSystem] = systemId;
}

}  // namespace

COpSystemIns::COpSystemIns(CPart* part, uint32_t systemId, uint32_t barlineId, int32_t index, int flag)
    : m_systemId(systemId), m_barlineId(barlineId), m_index(index), m_flag(flag) {
  SetPathPart(part, m_ids, m_objects);
}

COpSystemIns::COpSystemIns(uint32_t partId, uint32_t systemId, uint32_t barlineId, int32_t index, int flag)
    : m_systemId(systemId), m_barlineId(barlineId), m_index(index), m_flag(flag) {
  m_ids[kPathPart] = partId;
}

bool COpSystemIns::Apply() {
  if (!ResolveOwnPath() || !GetPathPart()) return false;
  CSystemManager* grid = GetPathPart()->GetGrid();
  // A column with this id standing already would be doubled.
  if (!grid || grid->FindSystemById(m_systemId)) return false;
  return grid->CreateSystemAt(m_systemId, m_barlineId, m_index, m_flag) != nullptr;
}

std::unique_ptr<COperation> COpSystemIns::CreateInverse() const {
  return MakeInverseOn<COpSystemDel>(GetScore(), m_ids[kPathPart], m_systemId, m_barlineId, m_index, m_flag);
}

COpSystemDel::COpSystemDel(CSystem* system, int flag) : m_index(system->GetIndex()), m_flag(flag) {
  SetPathSystem(system, m_ids, m_objects, true);
  const CBarlineChunk* barline = flag ? system->GetLeftBarline() : system->GetRightBarline();
  m_barlineId = barline ? barline->GetId() : 0;
}

COpSystemDel::COpSystemDel(uint32_t partId, uint32_t systemId, uint32_t barlineId, int32_t index, int flag)
    : m_barlineId(barlineId), m_index(index), m_flag(flag) {
  StoreSystemPath(m_ids, partId, systemId);
}

bool COpSystemDel::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  GetPathSystem()->RemoveFromGrid(m_flag);
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpSystemDel::CreateInverse() const {
  return MakeInverseOn<COpSystemIns>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_barlineId, m_index,
                                     m_flag);
}

COpSystemResize::COpSystemResize(CSystem* system, int32_t width) : m_new(width), m_old(system->GetWidth()) {
  SetPathSystem(system, m_ids, m_objects, true);
  SetMergeKind(kMergeSystemResize);
}

COpSystemResize::COpSystemResize(uint32_t partId, uint32_t systemId, int32_t newWidth, int32_t oldWidth)
    : m_new(newWidth), m_old(oldWidth) {
  StoreSystemPath(m_ids, partId, systemId);
  SetMergeKind(kMergeSystemResize);
}

bool COpSystemResize::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  GetPathSystem()->SetWidth(m_new);
  return true;
}

std::unique_ptr<COperation> COpSystemResize::CreateInverse() const {
  return MakeInverseOn<COpSystemResize>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_old, m_new);
}

bool COpSystemResize::CanMerge(const COperation& next) const {
  const auto* resize = dynamic_cast<const COpSystemResize*>(&next);
  return resize && IsSameAs(next) && resize->m_old == m_new;
}

bool COpSystemResize::Merge(const COperation& next) {
  if (!CanMerge(next)) return false;
  m_new = static_cast<const COpSystemResize&>(next).m_new;
  return true;
}

COpSystemFavSysParam::COpSystemFavSysParam(CSystem* system, int index, int32_t value)
    : m_param(index), m_new(value), m_old(system->GetParam(index)) {
  SetPathSystem(system, m_ids, m_objects, true);
}

COpSystemFavSysParam::COpSystemFavSysParam(uint32_t partId, uint32_t systemId, int index, int32_t newValue,
                                           int32_t oldValue)
    : m_param(index), m_new(newValue), m_old(oldValue) {
  StoreSystemPath(m_ids, partId, systemId);
}

bool COpSystemFavSysParam::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  GetPathSystem()->SetParam(m_param, m_new);
  return true;
}

std::unique_ptr<COperation> COpSystemFavSysParam::CreateInverse() const {
  return MakeInverseOn<COpSystemFavSysParam>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_param, m_old,
                                             m_new);
}

COpSystemSetMultiRest::COpSystemSetMultiRest(CSystem* system, int32_t count)
    : m_new(count), m_old(system->GetMultiRestCount()) {
  SetPathSystem(system, m_ids, m_objects, true);
}

COpSystemSetMultiRest::COpSystemSetMultiRest(uint32_t partId, uint32_t systemId, int32_t newCount,
                                             int32_t oldCount)
    : m_new(newCount), m_old(oldCount) {
  StoreSystemPath(m_ids, partId, systemId);
}

bool COpSystemSetMultiRest::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  GetPathSystem()->SetMultiRestCount(m_new);
  return true;
}

std::unique_ptr<COperation> COpSystemSetMultiRest::CreateInverse() const {
  return MakeInverseOn<COpSystemSetMultiRest>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_old, m_new);
}
