/*
 * Builds and applies the undo steps for the bar columns of a part's grid. Insertion and deletion
 * mirror each other and pass on the column id, barline id, index and side flag, so a column can go
 * and come back under the same ids. Width, parameter and multi-rest changes go through
 * TValueChangeOperation with a new and an old value, and their Store writes one of them to the
 * column. The ApplyDirect methods edit a live object without recording anything.
 */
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
  // Only the part can be addressed before the column exists; the column's id waits in m_systemId.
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
  // The flag is passed on unchanged, so the deletion takes the barline from the side where the
  // insertion put it.
  return MakeInverseOn<COpSystemDel>(GetScore(), m_ids[kPathPart], m_systemId, m_barlineId, m_index, m_flag);
}

COpSystemDel::COpSystemDel(CSystem* system, int flag) : m_index(system->GetIndex()), m_flag(flag) {
  SetPathSystem(system, m_ids, m_objects, true);
  // The flag decides which barline's id is remembered: the left one when it is set, the right one
  // when it is 0. It must be the side that Apply removes, or the inverse would bring back the
  // wrong id.
  const CBarlineChunk* barline = flag ? system->GetLeftBarline() : system->GetRightBarline();
  // With no barline on that side the id is 0, and the inverse hands that 0 to CreateSystemAt.
  m_barlineId = barline ? barline->GetId() : 0;
}

COpSystemDel::COpSystemDel(uint32_t partId, uint32_t systemId, uint32_t barlineId, int32_t index, int flag)
    : m_barlineId(barlineId), m_index(index), m_flag(flag) {
  StoreSystemPath(m_ids, partId, systemId);
}

bool COpSystemDel::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem()) return false;
  GetPathSystem()->RemoveFromGrid(m_flag);
  // The column has left the grid, so its cached pointers are dropped; the ids remain for
  // CreateInverse.
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpSystemDel::CreateInverse() const {
  return MakeInverseOn<COpSystemIns>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_barlineId, m_index, m_flag);
}

CSystemAtomOperation::CSystemAtomOperation(CSystem* system) { SetPathSystem(system, m_ids, m_objects, true); }

CSystemAtomOperation::CSystemAtomOperation(uint32_t partId, uint32_t systemId) {
  StoreSystemPath(m_ids, partId, systemId);
}

COpSystemResize::COpSystemResize(CSystem* system, int32_t width)
    : TValueChangeOperation(width, system->GetWidth(), system) {
  // Both constructors set the merge kind, so a step rebuilt from ids can merge like one made from
  // a live column.
  SetMergeKind(kMergeSystemResize);
}

COpSystemResize::COpSystemResize(uint32_t partId, uint32_t systemId, int32_t newWidth, int32_t oldWidth)
    : TValueChangeOperation(newWidth, oldWidth, partId, systemId) {
  SetMergeKind(kMergeSystemResize);
}

void COpSystemResize::Store(CSystem& system, int32_t width) { system.SetWidth(width); }

COpSystemFavSysParam::COpSystemFavSysParam(CSystem* system, int index, int32_t value)
    : TValueChangeOperation(value, system->GetParam(index), system), m_param(index) {}

COpSystemFavSysParam::COpSystemFavSysParam(uint32_t partId, uint32_t systemId, int index, int32_t newValue,
                                           int32_t oldValue)
    : TValueChangeOperation(newValue, oldValue, partId, systemId), m_param(index) {}

// Not static like the other Store methods here, since the value alone does not tell which
// parameter it belongs to.
void COpSystemFavSysParam::Store(CSystem& system, int32_t value) { system.SetParam(m_param, value); }

COpSystemSetMultiRest::COpSystemSetMultiRest(CSystem* system, int32_t count)
    : TValueChangeOperation(count, system->GetMultiRestCount(), system) {}

COpSystemSetMultiRest::COpSystemSetMultiRest(uint32_t partId, uint32_t systemId, int32_t newCount, int32_t oldCount)
    : TValueChangeOperation(newCount, oldCount, partId, systemId) {}

void COpSystemSetMultiRest::Store(CSystem& system, int32_t count) { system.SetMultiRestCount(count); }

void COpSystemFavSysParam::ApplyDirect(CSystem* system, int index, int32_t value) { system->SetParam(index, value); }

void COpSystemIns::ApplyDirect(CPart* part, uint32_t systemId, uint32_t barlineId, int32_t index, int flag) {
  CSystemManager* grid = part->GetGrid();
  // A refused column is not made, and the caller's lookup finds none.
  if (grid) (void)grid->CreateSystemAt(systemId, barlineId, index, flag);
}

// Uses DeleteDirect where Apply uses RemoveFromGrid, so a change to how columns are removed has to
// consider both.
void COpSystemDel::ApplyDirect(CSystem* system, int flag) { system->DeleteDirect(flag, nullptr); }
