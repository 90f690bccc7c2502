// The operations that change the shape of a grid: bar columns and staves in
// and out, measures swapped between cells, the grid emptied.

#include <algorithm>
#include <memory>
#include <utility>

#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/StaffOperations.h"
#include "editing/undo/SystemOperations.h"
#include "midi/MidiPart.h"
#include "midi/StaffMidiTwin.h"
#include "midi/SystemMidiTwin.h"
#include "notation/BarlineChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Bracket bits: brace member, first and last of a brace.
constexpr uint32_t kBracketAndBraceBits = 0x770;
constexpr uint32_t kBraceFirst = 768;
constexpr uint32_t kBraceLast = 1280;
constexpr uint32_t kBraceMember = 256;

}  // namespace

std::unique_ptr<CBarlineChunk> CSystemManager::NewBarline(uint32_t id, int32_t kind) const {
  return std::make_unique<CBarlineChunk>(id, m_part, kind);
}

void CSystemManager::LinkBetween(CSystem* before, CSystem* after, CBarlineChunk* barline) {
  if (before) before->SetBarline(false, barline);
  if (after) after->SetBarline(true, barline);
}

void CSystemManager::LinkBetween(CSystem* before, CSystem* after, std::unique_ptr<CBarlineChunk> barline) {
  if (before || after) LinkBetween(before, after, barline.release());
}

void CSystemManager::RemoveEmptySlots() {
  std::erase(m_systems, nullptr);
  std::erase(m_staves, nullptr);
}

CSystem* CSystemManager::CreateSystemAt(uint32_t systemId, uint32_t barlineId, int32_t index, int sideFlag) {
  if (m_systems.empty()) return nullptr;
  index = std::clamp(index, 0, GetSystemCount());
  CSystem* system =
      m_systems.insert(m_systems.begin() + index, std::make_unique<CSystem>(systemId, GetStaffCount(), this, index))
          ->get();
  for (const auto& staff : m_staves) staff->InsertMeasureAt(index, nullptr);
  CSystem* previous = GetSystem(index - 1);
  CSystem* next = GetSystem(index + 1);
  std::unique_ptr<CBarlineChunk> barline = NewBarline(barlineId, kBarlineSingle);
  // The new barline stands on the side the flag names; the other side keeps
  // the barline that stood there, so removing the column the same way gives
  // the grid back as it was.
  if (sideFlag == 0) {
    LinkBetween(nullptr, system, previous ? previous->GetRightBarline() : next->GetLeftBarline());
    LinkBetween(system, next, std::move(barline));
  } else {
    LinkBetween(system, nullptr, next ? next->GetLeftBarline() : previous->GetRightBarline());
    LinkBetween(previous, system, std::move(barline));
  }
  // The column before may hold a new barline; those before it are as they were.
  RenumberBarsFrom(index - 1);
  if (previous && previous->GetTimeSignature()) previous->GetTimeSignature()->AddMeasure(system, true);
  if (CMidiPart* twin = m_part ? m_part->GetMidiPart() : nullptr) CreateSystemTwin(system, twin);
  return system;
}

CSystem* CSystemManager::InsertSystem(CEditTransaction& transaction, int32_t index, int sideFlag) {
  const uint32_t systemId = NewId();
  const uint32_t barlineId = NewId();
  // The column and its measures are one step.
  CEditLevel level(transaction, 0);
  if (m_part) {
    // The step names this part and fresh ids, so it applies.
    Change<COpSystemIns>(transaction, m_part, systemId, barlineId, index, sideFlag);
  } else {
    CreateSystemAt(systemId, barlineId, index, sideFlag);
  }
  CSystem* system = FindSystemById(systemId);
  for (int32_t i = 0; system && i < GetStaffCount(); ++i) CreateMeasure(system->GetIndex(), i, transaction);
  return system;
}

CSystem* CSystemManager::AppendNewSystem(int32_t index, int32_t width, int32_t barlineKind) {
  index = std::clamp(index, 0, GetSystemCount());
  CSystem* system =
      m_systems.insert(m_systems.begin() + index, std::make_unique<CSystem>(NewId(), 0, this, index))->get();
  system->Init(this, GetStaves(), index, width);
  CSystem* previous = GetSystem(index - 1);
  CSystem* next = GetSystem(index + 1);
  if (previous) {
    LinkBetween(nullptr, system, previous->GetRightBarline());
  } else {
    LinkBetween(nullptr, system, NewBarline(NewId(), barlineKind));
  }
  LinkBetween(system, next, NewBarline(NewId(), barlineKind));
  if (previous && previous->GetTimeSignature()) previous->GetTimeSignature()->AddMeasure(system, true);
  if (CMidiPart* twin = m_part ? m_part->GetMidiPart() : nullptr) CreateSystemTwin(system, twin);
  RenumberBars();
  return system;
}

CSystem* CSystemManager::CreateFirstSystem(uint32_t systemId, uint32_t measureId, uint32_t leftBarlineId,
                                           uint32_t rightBarlineId) {
  CSystem* system = m_systems.emplace_back(std::make_unique<CSystem>(systemId, 0, this, GetSystemCount())).get();
  system->InitSingle(this, GetStaves(), measureId, CSystem::kDefaultWidth);
  LinkBetween(nullptr, system, NewBarline(leftBarlineId, kBarlineSingle));
  LinkBetween(system, nullptr, NewBarline(rightBarlineId, kBarlineSingle));
  if (CMidiPart* twin = m_part ? m_part->GetMidiPart() : nullptr) CreateSystemTwin(system, twin);
  RenumberBars();
  return system;
}

std::unique_ptr<CSystem> CSystemManager::RemoveSystem(CSystem* system, bool dropLeft, CRemovedList* removed) {
  const int32_t index = IndexOfSystem(system);
  if (index == kAbsent) return nullptr;
  CSystem* previous = GetSystem(index - 1);
  CSystem* next = GetSystem(index + 1);
  if (dropLeft) {
    // The right barline now ends the column before; the left one goes.
    if (previous && system->GetRightBarline()) previous->SetBarline(false, system->GetRightBarline(), removed);
    system->ClearBarline(true, removed);
    system->ClearBarline(false, removed);
  } else {
    if (next && system->GetLeftBarline()) next->SetBarline(true, system->GetLeftBarline(), removed);
    system->ClearBarline(false, removed);
    system->ClearBarline(true, removed);
  }
  std::unique_ptr<CSystem> taken = std::move(m_systems[static_cast<size_t>(index)]);
  for (const auto& staff : m_staves) staff->RemoveMeasureAt(index, false);
  m_systems.erase(m_systems.begin() + index);
  system->SetManager(nullptr);
  RenumberBars();
  if (system->GetMidiSystem()) RemoveSystemMidiTwin(system, m_part ? m_part->GetMidiPart() : nullptr);
  return taken;
}

CStaff* CSystemManager::CreateStaffAt(uint32_t id, int32_t ossiaKind, int32_t index) {
  if (id == 0) id = NewId();
  index = std::clamp(index, 0, GetStaffCount());
  CStaff* staff = m_staves.insert(m_staves.begin() + index, std::make_unique<CStaff>(id))->get();
  staff->Init(this, index, GetSystemCount());
  staff->SetOssiaKind(ossiaKind);
  RenumberStaves();
  ReReadStaffOrder();
  CMidiPart* twin = m_part ? m_part->GetMidiPart() : nullptr;
  if (twin && ossiaKind == kRegularStaff) CreateTrackTwin(staff, twin);
  return staff;
}

CStaff* CSystemManager::InsertStaff(CEditTransaction& transaction, int32_t ossiaKind, int32_t index) {
  index = std::clamp(index, 0, GetStaffCount());
  const uint32_t id = NewId();
  // The staff and its measures are one step.
  CEditLevel level(transaction, 0);
  if (m_part) {
    // The step names this part and a fresh staff id, so it applies.
    Change<COpStaffIns>(transaction, m_part, index, id, ossiaKind);
  } else {
    CreateStaffAt(id, ossiaKind, index);
  }
  CStaff* staff = FindStaffById(id);
  if (staff) CreateMeasuresForStaff(staff->GetIndex(), transaction);
  return staff;
}

CStaff* CSystemManager::FillNewStaff(CEditTransaction& transaction, uint32_t staffId, const CStaff* model) {
  // The measures hold no format or clef yet for the model to give.
  (void)model;
  CStaff* staff = FindStaffById(staffId);
  if (staff) CreateMeasuresForStaff(staff->GetIndex(), transaction);
  return staff;
}

void CSystemManager::CreateMeasuresForStaff(int32_t staffIndex, CEditTransaction& transaction) {
  for (int32_t i = 0; i < GetSystemCount(); ++i) {
    if (!GetSystem(i)->GetMeasure(staffIndex)) CreateMeasure(i, staffIndex, transaction);
  }
}

CMeasure* CSystemManager::CreateMeasure(int32_t systemIndex, int32_t staffIndex, CEditTransaction& transaction) {
  CSystem* system = GetSystem(systemIndex);
  CStaff* staff = GetStaff(staffIndex);
  if (!system || !staff || system->GetMeasure(staffIndex)) return nullptr;
  const uint32_t id = NewId();
  // The step names a staff and a column of the grid, so it applies.
  Change<COpMeasureCreate>(transaction, staff, system, id);
  return system->FindMeasureById(id);
}

void CSystemManager::RemoveStaff(CStaff* staff) {
  const int32_t index = IndexOfStaff(staff);
  if (index == kAbsent) return;
  // The slot stays empty while the staff goes, so no pass its deletion sets
  // off finds it.
  std::unique_ptr<CStaff> taken = std::move(m_staves[static_cast<size_t>(index)]);
  if (staff->GetMidiTrack()) RemoveStaffMidiTwin(staff, m_part ? m_part->GetMidiPart() : nullptr);
  taken.reset();
  std::erase(m_staves, nullptr);
  RenumberStaves();
  // Measures of the removed staff that were still in a column go with it.
  ReReadStaffOrder();
}

void CSystemManager::SwapMeasures(CStaff* staffA, int32_t systemA, CStaff* staffB, int32_t systemB) {
  CSystem* columnA = GetSystem(systemA);
  CSystem* columnB = GetSystem(systemB);
  const int32_t rowA = IndexOfStaff(staffA);
  const int32_t rowB = IndexOfStaff(staffB);
  if (!columnA || !columnB || rowA == kAbsent || rowB == kAbsent) return;
  if (staffA == staffB && systemA == systemB) return;
  std::unique_ptr<CMeasure> measureA = columnA->TakeMeasure(rowA);
  std::unique_ptr<CMeasure> measureB = columnB->TakeMeasure(rowB);
  staffA->RemoveMeasureAt(systemA, true);
  staffB->RemoveMeasureAt(systemB, true);
  CMeasure* movedToA = measureB.get();
  CMeasure* movedToB = measureA.get();
  columnA->SetMeasure(rowA, std::move(measureB));
  columnB->SetMeasure(rowB, std::move(measureA));
  if (movedToA) staffA->SetMeasureAt(systemA, movedToA);
  if (movedToB) staffB->SetMeasureAt(systemB, movedToB);
}

void CSystemManager::ResetToSingleCell(CEditTransaction& transaction) {
  if (!ResolvesIdPaths(transaction) || m_systems.empty() || m_staves.empty()) return;
  CEditLevel level(transaction, 0);
  for (const auto& staff : m_staves) staff->DeleteAllSpans(transaction);
  if (m_part) m_part->RebuildPages();
  // The cell that stays comes back bare when its part is re-created: the
  // settings of every column, barline and staff are recorded first.
  for (const auto& system : m_systems) {
    for (int i = kSystemLineSpace; i <= kSystemMetreFlag; ++i) {
      system->SetFavParam(transaction, i, system->GetParam(i));
    }
    system->SetMultiRest(transaction, system->GetMultiRestCount());
    if (system == m_systems.front() && system->GetLeftBarline()) {
      system->GetLeftBarline()->RecordForRemoval(transaction);
    }
    if (system->GetRightBarline()) system->GetRightBarline()->RecordForRemoval(transaction);
  }
  for (const auto& staff : m_staves) staff->RecordForRemoval(transaction);
  for (const auto& system : m_systems) {
    system->ClearContents(transaction);
    // The measure that stays would keep its key signature otherwise.
    for (int32_t i = 0; i < system->GetMeasureCount(); ++i) {
      CMeasure* measure = system->GetMeasure(i);
      // The key signature is the measure's own, so it goes.
      if (measure && measure->OwnsKeySignature()) (void)measure->GetKeySignature()->Delete(transaction, 0);
    }
  }
  while (GetStaffCount() > 1) {
    CStaff* victim = m_staves.back().get();
    // The only regular staff stays; its ossia staves go one by one.
    if (!victim->IsOssia() && CountRegularStaves() == 1) {
      auto ossia = std::find_if(m_staves.begin(), m_staves.end(), [](const auto& s) { return s->IsOssia(); });
      if (ossia == m_staves.end()) break;
      victim = ossia->get();
    }
    const int32_t count = GetStaffCount();
    if (!victim->Delete(transaction) || GetStaffCount() == count) break;
  }
  while (GetSystemCount() > 1) {
    const int32_t count = GetSystemCount();
    GetLastSystem()->Delete(transaction);
    if (GetSystemCount() == count) break;
  }
  // The cell that stays comes back shown, with the default settings, when
  // its part is re-created.
  if (CMeasure* cell = m_systems.front()->GetMeasure(0)) {
    cell->RecordSettings(transaction);
    if (!cell->IsVisible()) cell->SetVisible(transaction, true);
  }
  m_systems.front()->ClearWholeMeasureSelection();
  ClearAllSelections();
}

void CSystemManager::ClearAllSelections() {
  for (const auto& system : m_systems) {
    if (system) system->DeselectAll();
  }
}

void CSystemManager::JoinTwoStavesWithBrace(CEditTransaction& transaction) {
  if (CountRegularStaves() != 2) return;
  const int32_t first = IndexOfStaff(GetRegularStaff(0));
  const int32_t second = IndexOfStaff(GetRegularStaff(1));
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    CStaff* staff = GetStaff(i);
    uint32_t flags = staff->GetBracketFlags() & ~kBracketAndBraceBits;
    if (i == first) {
      flags |= kBraceFirst;
    } else if (i == second) {
      flags |= kBraceLast;
    } else if (i > first && i < second) {
      flags |= kBraceMember;
    }
    staff->SetBracketFlags(transaction, flags);
  }
}

void CSystemManager::LinkTimeSignatures() {
  for (int32_t i = 1; i < GetSystemCount(); ++i) {
    CSystem* system = GetSystem(i);
    CTimeSignatureChunk* previous = GetSystem(i - 1) ? GetSystem(i - 1)->GetTimeSignature() : nullptr;
    if (system && !system->GetTimeSignature() && previous) previous->AddMeasure(system, true);
  }
}
