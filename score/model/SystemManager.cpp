#include "score/model/SystemManager.h"

#include <algorithm>
#include <set>

#include "notation/BarlineChunk.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

CSystemManager::CSystemManager(uint32_t* idCounter) : m_idCounter(idCounter) {}

CSystemManager::~CSystemManager() {
  // Neighbouring columns share barlines: each is deleted once.
  std::set<CBarlineChunk*> barlines;
  for (const auto& system : m_systems) {
    if (!system) continue;
    barlines.insert(system->GetLeftBarline());
    barlines.insert(system->GetRightBarline());
  }
  barlines.erase(nullptr);
  m_systems.clear();
  for (CBarlineChunk* barline : barlines) delete barline;
}

uint32_t CSystemManager::NewId() { return m_idCounter ? ++*m_idCounter : 0; }

void CSystemManager::PrepareForLoad(CPart* part, int32_t staffCount, int32_t systemCount) {
  m_part = part;
  m_staves.clear();
  m_systems.clear();
  m_staves.resize(static_cast<size_t>(std::max(staffCount, 0)));
  m_systems.resize(static_cast<size_t>(std::max(systemCount, 0)));
}

void CSystemManager::SetStaffSlot(int32_t index, CStaff* staff) {
  if (index < 0) return;
  if (index >= GetStaffCount()) m_staves.resize(static_cast<size_t>(index) + 1);
  auto& slot = m_staves[static_cast<size_t>(index)];
  if (slot.get() == staff) return;
  slot.reset(staff);
  if (staff) staff->SetManager(this, index);
}

void CSystemManager::SetSystemSlot(int32_t index, CSystem* system) {
  if (index < 0) return;
  if (index >= GetSystemCount()) m_systems.resize(static_cast<size_t>(index) + 1);
  auto& slot = m_systems[static_cast<size_t>(index)];
  if (slot.get() == system) return;
  slot.reset(system);
  if (!system) return;
  system->SetManager(this);
  system->SetIndex(index);
}

void CSystemManager::BuildDefault(CPart* part) {
  const uint32_t staffId = NewId();
  const uint32_t systemId = NewId();
  const uint32_t measureId = NewId();
  const uint32_t leftId = NewId();
  const uint32_t rightId = NewId();
  BuildWithIds(part, staffId, systemId, measureId, leftId, rightId);
}

void CSystemManager::BuildWithIds(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                                  uint32_t leftBarlineId, uint32_t rightBarlineId) {
  PrepareForLoad(part, 0, 0);
  SetStaffSlot(0, new CStaff(staffId));
  auto* system = new CSystem(systemId);
  SetSystemSlot(0, system);
  system->SetMeasure(0, std::make_unique<CMeasure>(measureId));
  system->SetLeftBarline(new CBarlineChunk(leftBarlineId, part, 1));
  system->SetRightBarline(new CBarlineChunk(rightBarlineId, part, 1));
  RenumberBars();
}

CStaff* CSystemManager::GetStaff(int32_t index) const {
  if (index < 0 || index >= GetStaffCount()) return nullptr;
  return m_staves[static_cast<size_t>(index)].get();
}

CSystem* CSystemManager::GetSystem(int32_t index) const {
  if (index < 0 || index >= GetSystemCount()) return nullptr;
  return m_systems[static_cast<size_t>(index)].get();
}

CStaff* CSystemManager::FindStaffById(uint32_t id) const {
  for (const auto& staff : m_staves) {
    if (staff && staff->GetId() == id) return staff.get();
  }
  return nullptr;
}

CSystem* CSystemManager::FindSystemById(uint32_t id) const {
  for (const auto& system : m_systems) {
    if (system && system->GetId() == id) return system.get();
  }
  return nullptr;
}

CBarlineChunk* CSystemManager::FindBarlineById(uint32_t id) const {
  for (const auto& system : m_systems) {
    if (!system) continue;
    for (CBarlineChunk* barline : {system->GetLeftBarline(), system->GetRightBarline()}) {
      if (barline && barline->GetId() == id) return barline;
    }
  }
  return nullptr;
}

void CSystemManager::RenumberBars() {
  for (size_t i = 0; i < m_systems.size(); ++i) {
    if (m_systems[i]) m_systems[i]->SetIndex(static_cast<int32_t>(i));
  }
}

void CSystemManager::ResetToSingleCell(CEditTransaction* transaction) {
  (void)transaction;
}

void CSystemManager::SetCopyMark(bool value) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SetCopyMark(value);
  }
  for (const auto& system : m_systems) {
    if (system) system->SetCopyMark(value);
  }
}

bool CSystemManager::TakeSelectionAsCopyMark() {
  bool any = false;
  for (const auto& staff : m_staves) {
    if (staff && staff->TakeSelectionAsCopyMark()) any = true;
  }
  for (const auto& system : m_systems) {
    if (system && system->TakeSelectionAsCopyMark()) any = true;
  }
  return any;
}

void CSystemManager::Collect(CScoreObjectList& list) {
  for (const auto& staff : m_staves) {
    if (staff) staff->Collect(list);
  }
  const CSystem* first = GetSystem(0);
  if (first && first->GetLeftBarline()) first->GetLeftBarline()->Collect(list);
  for (const auto& system : m_systems) {
    if (!system) continue;
    system->Collect(list);
    if (system->GetRightBarline()) system->GetRightBarline()->Collect(list);
  }
}

void CSystemManager::WriteStaffIds(CZidWriter& writer) const {
  std::vector<uint32_t> ids;
  for (const auto& staff : m_staves) ids.push_back(staff ? staff->GetId() : 0);
  writer.WriteIdVector(ids);
}

void CSystemManager::WriteSystemIds(CZidWriter& writer) const {
  std::vector<uint32_t> ids;
  for (const auto& system : m_systems) ids.push_back(system ? system->GetId() : 0);
  writer.WriteIdVector(ids);
}

void CSystemManager::SaveStaves(CZidWriter& writer, bool copyMarkedOnly) const {
  for (const auto& staff : m_staves) {
    if (staff) staff->SaveRecord(writer, copyMarkedOnly);
  }
}

void CSystemManager::SaveSystems(CZidWriter& writer, bool copyMarkedOnly) const {
  const CSystem* first = GetSystem(0);
  if (!first) return;
  if (first->GetLeftBarline()) first->GetLeftBarline()->SaveRecord(writer, copyMarkedOnly);
  for (const auto& system : m_systems) {
    if (!system) continue;
    system->SaveRecord(writer, copyMarkedOnly);
    if (system->GetRightBarline()) system->GetRightBarline()->SaveRecord(writer, copyMarkedOnly);
  }
}
