#include "editing/undo/StaffOperations.h"

#include "editing/undo/OperationSupport.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

void StoreStaffPath(TScorePathIds& ids, uint32_t partId, uint32_t staffId) {
  ids[kPathPart] = partId;
  ids[kPathStaff] = staffId;
}

}  // namespace

COpStaffIns::COpStaffIns(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind)
    : m_index(index), m_staffId(staffId), m_ossiaKind(ossiaKind) {
  SetPathPart(part, m_ids, m_objects);
}

COpStaffIns::COpStaffIns(uint32_t partId, int32_t index, uint32_t staffId, int32_t ossiaKind, bool fromIds)
    : m_index(index), m_staffId(staffId), m_ossiaKind(ossiaKind) {
  (void)fromIds;
  m_ids[kPathPart] = partId;
}

bool COpStaffIns::Apply() {
  if (!ResolveOwnPath() || !GetPathPart()) return false;
  const CSystemManager* grid = GetPathPart()->GetGrid();
  // A staff with this id standing already would be doubled.
  if (!grid || grid->FindStaffById(m_staffId)) return false;
  return GetPathPart()->CreateStaffAt(m_index, m_staffId, m_ossiaKind) != nullptr;
}

std::unique_ptr<COperation> COpStaffIns::CreateInverse() const {
  return MakeInverseOn<COpStaffDel>(GetScore(), m_ids[kPathPart], m_staffId, m_index, m_ossiaKind);
}

COpStaffDel::COpStaffDel(CStaff* staff) : m_index(staff->GetIndex()), m_ossiaKind(staff->GetOssiaKind()) {
  SetPathStaff(staff, m_ids, m_objects);
}

COpStaffDel::COpStaffDel(uint32_t partId, uint32_t staffId, int32_t index, int32_t ossiaKind)
    : m_index(index), m_ossiaKind(ossiaKind) {
  StoreStaffPath(m_ids, partId, staffId);
}

bool COpStaffDel::Apply() {
  if (!ResolveOwnPath() || !GetPathStaff() || !GetPathPart()->GetGrid()) return false;
  GetPathPart()->GetGrid()->RemoveStaff(GetPathStaff());
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpStaffDel::CreateInverse() const {
  return MakeInverseOn<COpStaffIns>(GetScore(), m_ids[kPathPart], m_index, m_ids[kPathStaff], m_ossiaKind, true);
}

COpStaffNameAbbr::COpStaffNameAbbr(CStaff* staff, std::string name, std::string abbreviation)
    : m_newName(std::move(name)),
      m_newAbbreviation(std::move(abbreviation)),
      m_oldName(staff->GetOwnName()),
      m_oldAbbreviation(staff->GetOwnAbbreviation()) {
  SetPathStaff(staff, m_ids, m_objects);
}

COpStaffNameAbbr::COpStaffNameAbbr(uint32_t partId, uint32_t staffId, std::string newName,
                                   std::string newAbbreviation, std::string oldName, std::string oldAbbreviation)
    : m_newName(std::move(newName)),
      m_newAbbreviation(std::move(newAbbreviation)),
      m_oldName(std::move(oldName)),
      m_oldAbbreviation(std::move(oldAbbreviation)) {
  StoreStaffPath(m_ids, partId, staffId);
}

bool COpStaffNameAbbr::Apply() {
  if (!ResolveOwnPath() || !GetPathStaff()) return false;
  GetPathStaff()->SetName(m_newName);
  GetPathStaff()->SetAbbreviation(m_newAbbreviation);
  return true;
}

std::unique_ptr<COperation> COpStaffNameAbbr::CreateInverse() const {
  return MakeInverseOn<COpStaffNameAbbr>(GetScore(), m_ids[kPathPart], m_ids[kPathStaff], m_oldName,
                                         m_oldAbbreviation, m_newName, m_newAbbreviation);
}

COpStaffTemplate::COpStaffTemplate(CStaff* staff, int32_t index)
    : m_new(index), m_old(staff->GetInstrumentIndex()) {
  SetPathStaff(staff, m_ids, m_objects);
}

COpStaffTemplate::COpStaffTemplate(uint32_t partId, uint32_t staffId, int32_t newIndex, int32_t oldIndex)
    : m_new(newIndex), m_old(oldIndex) {
  StoreStaffPath(m_ids, partId, staffId);
}

bool COpStaffTemplate::Apply() {
  if (!ResolveOwnPath() || !GetPathStaff()) return false;
  GetPathStaff()->SetInstrumentIndex(m_new);
  return true;
}

std::unique_ptr<COperation> COpStaffTemplate::CreateInverse() const {
  return MakeInverseOn<COpStaffTemplate>(GetScore(), m_ids[kPathPart], m_ids[kPathStaff], m_old, m_new);
}

COpStaffBracketing::COpStaffBracketing(CStaff* staff, uint32_t flags)
    : m_new(flags), m_old(staff->GetBracketFlags()) {
  SetPathStaff(staff, m_ids, m_objects);
}

COpStaffBracketing::COpStaffBracketing(uint32_t partId, uint32_t staffId, uint32_t newFlags, uint32_t oldFlags)
    : m_new(newFlags), m_old(oldFlags) {
  StoreStaffPath(m_ids, partId, staffId);
}

bool COpStaffBracketing::Apply() {
  if (!ResolveOwnPath() || !GetPathStaff()) return false;
  GetPathStaff()->SetBracketFlagsDirect(m_new);
  return true;
}

std::unique_ptr<COperation> COpStaffBracketing::CreateInverse() const {
  return MakeInverseOn<COpStaffBracketing>(GetScore(), m_ids[kPathPart], m_ids[kPathStaff], m_old, m_new);
}

COpStaffDrumSet::COpStaffDrumSet(CStaff* staff, const TPercussionMaps& maps)
    : m_new(maps), m_old(staff->GetPercussionMaps()) {
  SetPathStaff(staff, m_ids, m_objects);
}

COpStaffDrumSet::COpStaffDrumSet(uint32_t partId, uint32_t staffId, const TPercussionMaps& newMaps,
                                 const TPercussionMaps& oldMaps)
    : m_new(newMaps), m_old(oldMaps) {
  StoreStaffPath(m_ids, partId, staffId);
}

bool COpStaffDrumSet::Apply() {
  if (!ResolveOwnPath() || !GetPathStaff()) return false;
  GetPathStaff()->SetPercussionMapsDirect(m_new);
  return true;
}

std::unique_ptr<COperation> COpStaffDrumSet::CreateInverse() const {
  return MakeInverseOn<COpStaffDrumSet>(GetScore(), m_ids[kPathPart], m_ids[kPathStaff], m_old, m_new);
}
