/*
 * Owns a part's staves and bar columns in two vectors and keeps their numbers in step with their
 * positions. A grid is either filled slot by slot after PrepareForLoad or built as one staff by
 * one column. Slots can be empty while loading, so the passes here test each pointer. Bar numbers
 * are stored on the barlines: RenumberBars and NumberColumns write them, and the lookups by bar
 * number read them back through the columns, so they depend on a renumbering after the columns
 * change. The remaining methods pass a command on to columns or staves, or write them out.
 */
#include "score/model/SystemManager.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/PartOperations.h"
#include "notation/BarlineChunk.h"
#include "score/file/ZidWriter.h"
#include "score/layout/LayoutUnits.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

CSystemManager::CSystemManager(uint32_t* idCounter) : m_idCounter(idCounter) {}

CSystemManager::~CSystemManager() {
  // The staves let go of their measures before the columns delete them; each
  // list leaves the grid first, so no pass during the deletion finds it.
  std::vector<std::unique_ptr<CStaff>> staves;
  staves.swap(m_staves);
  staves.clear();
  std::vector<std::unique_ptr<CSystem>> systems;
  systems.swap(m_systems);
  systems.clear();
}

uint32_t CSystemManager::NewId() { return m_idCounter ? NextObjectId(*m_idCounter) : 0; }

void CSystemManager::PrepareForLoad(CPart* part, int32_t staffCount, int32_t systemCount) {
  m_part = part;
  // Cleared before resizing, since resize alone would keep the old objects in the slots that
  // remain. Negative counts are taken as 0.
  m_staves.clear();
  m_staves.resize(static_cast<size_t>(std::max(staffCount, 0)));
  m_systems.clear();
  m_systems.resize(static_cast<size_t>(std::max(systemCount, 0)));
}

// The grid takes ownership only on true; after false the caller still holds the staff. A null
// staff is accepted for an empty slot and just reserves it.
bool CSystemManager::SetStaffSlot(int32_t index, CStaff* staff) {
  if (index < 0) return false;
  // Two owning pointers to one staff would delete it twice, hence the search of the slots and the
  // test of the manager. A staff that names this manager but stands in no slot is accepted.
  if (staff && (IndexOfStaff(staff) != kAbsent || (staff->GetManager() && staff->GetManager() != this))) return false;
  // Growing leaves the slots between empty: index 4 in a grid of two staves gives five slots, with
  // 2 and 3 still to be filled.
  if (index >= GetStaffCount()) m_staves.resize(static_cast<size_t>(index) + 1);
  std::unique_ptr<CStaff>& slot = m_staves[static_cast<size_t>(index)];
  if (slot) return false;
  slot.reset(staff);
  if (staff) {
    staff->SetManager(this);
    staff->SetStaffNumber(index);
  }
  return true;
}

// Follows the same ownership rule as SetStaffSlot: an occupied slot, a negative index or a column
// held elsewhere gives false and leaves the column with the caller.
bool CSystemManager::SetSystemSlot(int32_t index, CSystem* system) {
  if (index < 0) return false;
  if (system && (IndexOfSystem(system) != kAbsent || (system->GetManager() && system->GetManager() != this))) {
    return false;
  }
  if (index >= GetSystemCount()) m_systems.resize(static_cast<size_t>(index) + 1);
  std::unique_ptr<CSystem>& slot = m_systems[static_cast<size_t>(index)];
  if (slot) return false;
  slot.reset(system);
  if (system) {
    system->SetManager(this);
    system->SetIndex(index);
  }
  return true;
}

void CSystemManager::BuildDefault(CPart* part) {
  m_part = part;
  // The staff comes first because a new column makes its measures for the staves that exist, and
  // the numbering comes last because it writes onto the column's barlines.
  CreateStaffAt(NewId(), 0, 0);
  AppendNewSystem(0, 100, kBarlineSingle);
  RenumberBars();
}

void CSystemManager::BuildWithIds(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                                  uint32_t leftBarlineId, uint32_t rightBarlineId) {
  m_part = part;
  CreateStaffAt(staffId, 0, 0);
  CreateFirstSystem(systemId, measureId, leftBarlineId, rightBarlineId);
  RenumberBars();
}

CStaff* CSystemManager::GetStaff(int32_t index) const {
  if (index < 0 || index >= GetStaffCount()) return nullptr;
  return m_staves[static_cast<size_t>(index)].get();
}

CSystem* CSystemManager::GetSystem(int32_t index) const {
  // The casts fold both bounds into one test: -1 becomes 4294967295, which no count reaches.
  // GetLastSystem relies on this, asking for -1 in a grid without columns.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GetSystemCount())) return nullptr;
  return m_systems[static_cast<size_t>(index)].get();
}

// Empty slots are copied as null, so positions in the result match the indexes of the grid.
std::vector<CStaff*> CSystemManager::GetStaves() const {
  std::vector<CStaff*> staves;
  staves.reserve(m_staves.size());
  for (const auto& staff : m_staves) staves.push_back(staff.get());
  return staves;
}

std::vector<CSystem*> CSystemManager::GetSystems() const {
  std::vector<CSystem*> systems;
  systems.reserve(m_systems.size());
  for (const auto& system : m_systems) systems.push_back(system.get());
  return systems;
}

int32_t CSystemManager::IndexOfSystem(const CSystem* system) const {
  auto it = std::find_if(m_systems.begin(), m_systems.end(), [system](const auto& s) { return s.get() == system; });
  // Without the test of system, a null argument would match the first empty slot. kAbsent is a
  // large positive number, so callers must compare with it and not test for a negative index.
  return system && it != m_systems.end() ? static_cast<int32_t>(it - m_systems.begin()) : kAbsent;
}

int32_t CSystemManager::IndexOfStaff(const CStaff* staff) const {
  auto it = std::find_if(m_staves.begin(), m_staves.end(), [staff](const auto& s) { return s.get() == staff; });
  return staff && it != m_staves.end() ? static_cast<int32_t>(it - m_staves.begin()) : kAbsent;
}

int32_t CSystemManager::CountRegularStaves() const {
  return static_cast<int32_t>(
      std::count_if(m_staves.begin(), m_staves.end(), [](const auto& s) { return s && !s->IsOssia(); }));
}

// Counts n down over the regular staves only. For regular, ossia, regular, n = 1 gives the third
// staff; a negative or too large n gives null.
CStaff* CSystemManager::GetRegularStaff(int32_t n) const {
  for (const auto& staff : m_staves) {
    if (!staff || staff->IsOssia()) continue;
    if (n-- == 0) return staff.get();
  }
  return nullptr;
}

// The inverse of GetRegularStaff. An ossia staff has no place in that count and gives kAbsent.
int32_t CSystemManager::IndexOfRegularStaff(const CStaff* staff) const {
  if (!staff || staff->IsOssia()) return kAbsent;
  int32_t n = 0;
  for (const auto& s : m_staves) {
    if (s.get() == staff) return n;
    if (s && !s->IsOssia()) ++n;
  }
  return kAbsent;
}

CMeasure* CSystemManager::GetFirstMeasure(bool visibleOnly) const {
  if (!visibleOnly) {
    const CStaff* staff = GetStaff(0);
    return staff ? staff->GetMeasure(0) : nullptr;
  }
  const CSystem* first = GetSystem(0);
  return first ? first->FirstVisibleMeasure() : nullptr;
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

CMeasure* CSystemManager::FindMeasureById(uint32_t id) const {
  for (const auto& system : m_systems) {
    if (CMeasure* measure = system ? system->FindMeasureById(id) : nullptr) return measure;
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

// Relies on start numbers rising from column to column. With columns starting at 1, 2 and 6, where
// the second is a rest of four bars, number 4 passes 1 and 2, meets 6 and gives the second column.
// A number below the first start gives null.
CSystem* CSystemManager::FindSystemByBarNumber(int32_t number) const {
  CSystem* previous = nullptr;
  for (const auto& system : m_systems) {
    if (!system) continue;
    const int32_t start = system->GetStartBarNumber();
    if (start == number) return system.get();
    // This also answers for a number in a gap, which the previous column does not really carry;
    // FindColumnByNumber sorts those out.
    if (start > number) return previous;
    previous = system.get();
  }
  // No later column bounds the last one, so its own length does: a rest of 4 starting at 10 holds
  // 10 to 13, and 14 gives null. The sum is made in 64 bits because bar numbers can stand at the
  // int32_t maximum.
  if (previous && previous->GetMultiRestCount() != 0 &&
      int64_t{number} < int64_t{previous->GetStartBarNumber()} + previous->GetMultiRestCount()) {
    return previous;
  }
  return nullptr;
}

CSystem* CSystemManager::FindColumnByNumber(int32_t number) const {
  CSystem* column = FindSystemByBarNumber(number);
  if (!column) return nullptr;
  // An ordinary column has a rest count of 0 but still holds one bar. Starting at 5 it answers to
  // 5 and not to 6.
  const int64_t bars = std::max<int64_t>(1, column->GetMultiRestCount());
  return int64_t{number} < int64_t{column->GetStartBarNumber()} + bars ? column : nullptr;
}

// 0 also stands for a missing column or barline, so it cannot be told from a real bar number 0.
int32_t CSystemManager::GetStartBarlineValue() const {
  const CSystem* first = GetFirstSystem();
  return first && first->GetLeftBarline() ? first->GetLeftBarline()->GetBarNumber() : 0;
}

int32_t CSystemManager::GetEndBarlineValue() const {
  const CSystem* last = GetLastSystem();
  return last && last->GetRightBarline() ? last->GetRightBarline()->GetBarNumber() : 0;
}

int32_t CSystemManager::GetTotalWidth() const {
  // Summed in 64 bits so that many wide columns cannot overflow before the total is clamped.
  int64_t total = 0;
  for (const auto& system : m_systems) {
    if (system) total += system->GetWidth();
  }
  if (const CSystem* first = GetFirstSystem()) {
    total += int64_t{first->GetParam(kSystemLeftIndent)} + first->GetParam(kSystemRightIndent);
  }
  return ClampToLayout(total);
}

// Writes the first left barline itself, then leaves the right ones to NumberColumns. With a
// starting number of 1 and a pickup, the left barline gets 0 and the pickup's right one 1, so the
// first full bar starts at 1. Without a score the numbering starts from 0.
void CSystemManager::RenumberBars() {
  if (m_systems.empty()) return;
  int32_t number = 0;
  if (m_part && m_part->GetScore()) {
    const IPropertiesOwner* properties = m_part->GetDocumentProperties();
    // Missing properties give -1 as well and so end at the default of 1.
    const int32_t option = properties ? properties->GetPropInt(kStartingNumberOption) : -1;
    // An option the document does not declare keeps its default.
    number = option >= 0 ? option : 1;
  }
  CSystem* first = GetFirstSystem();
  // An upbeat comes before the first numbered bar.
  if (first && first->IsPickup() && number > std::numeric_limits<int32_t>::min()) --number;
  if (first && first->GetLeftBarline()) first->GetLeftBarline()->SetBarNumber(number);
  NumberColumns(0, number);
}

void CSystemManager::RenumberBarsFrom(int32_t index) {
  // The right barline of the column before already carries the number that this column starts
  // with. At index 0, or when that column or barline is missing, there is nothing to go on from
  // and the whole grid is numbered.
  const CSystem* previous = index > 0 ? GetSystem(index - 1) : nullptr;
  const CBarlineChunk* before = previous ? previous->GetRightBarline() : nullptr;
  if (!before) {
    RenumberBars();
    return;
  }
  NumberColumns(static_cast<size_t>(index), before->GetBarNumber());
}

// number is the start of the column at from; each step adds the bars of a column and writes the
// sum on its right barline, which is where the next column starts. From 5, a rest of 4 gives 9 and
// a plain column after it 10. The left barline of the first column is the caller's to set.
void CSystemManager::NumberColumns(size_t from, int32_t number) {
  for (size_t i = from; i < m_systems.size(); ++i) {
    CSystem* system = m_systems[i].get();
    if (!system) continue;
    const int32_t count = system->GetMultiRestCount();
    // Held at the largest number rather than wrapping round.
    const int32_t step = count >= 2 ? count : 1;
    // Tested against the maximum less the step, because adding first could already overflow.
    number = number > std::numeric_limits<int32_t>::max() - step ? std::numeric_limits<int32_t>::max() : number + step;
    if (system->GetRightBarline()) system->GetRightBarline()->SetBarNumber(number);
    // The position in the vector, not a count of columns, so an empty slot still uses up an index.
    system->SetIndex(static_cast<int32_t>(i));
  }
}

void CSystemManager::RenumberStaves() {
  for (size_t i = 0; i < m_staves.size(); ++i) {
    // The number is the slot index and therefore counts ossia staves, unlike the index that
    // GetRegularStaff takes.
    if (m_staves[i]) m_staves[i]->SetStaffNumber(static_cast<int32_t>(i));
  }
}

// To be run after the staves change places, since each column keeps its own list of measures,
// which has to follow the staff order.
void CSystemManager::ReReadStaffOrder() {
  const std::vector<CStaff*> staves = GetStaves();
  for (const auto& system : m_systems) {
    if (system) system->ReorderMeasuresByStaffOrder(staves);
  }
}

void CSystemManager::SetAllSystemParam0(CEditTransaction& transaction, int32_t value) {
  for (const auto& system : m_systems) {
    if (system) system->SetFavParam(transaction, kSystemLineSpace, value);
  }
}

void CSystemManager::ScaleWidths(int32_t percent) {
  for (const auto& system : m_systems) {
    // Multiplied in 64 bits before dividing, so the product cannot overflow and the fraction is
    // cut only once: 150 percent of 101 gives 151.
    if (system) system->Resize(DirectTransaction(), static_cast<int32_t>(int64_t{percent} * system->GetWidth() / 100));
  }
}

void CSystemManager::UpdateAllColumnTimes() {
  for (const auto& system : m_systems) {
    if (system) system->UpdateColumnTimes();
  }
}

void CSystemManager::RelinkAllKeySignaturesAndClefs() {
  for (const auto& staff : m_staves) {
    if (!staff) continue;
    staff->RelinkKeySignatures();
    staff->RebuildStartClefs();
    staff->BuildDynamicsChain();
  }
}

void CSystemManager::RelinkStaves() {
  RelinkAllKeySignaturesAndClefs();
  FixAllSpanLinks();
}

void CSystemManager::RefreshStaffData(CEditTransaction& transaction) {
  // The operation is addressed to a part. A grid without one does the work at once, and the
  // transaction gets no step for it.
  if (!m_part) {
    RelinkAllKeySignaturesAndClefs();
    return;
  }
  (void)transaction.Execute(std::make_unique<COpRelinkStaves>(m_part, COpRelinkStaves::kStaffData));  // the part is there
}

void CSystemManager::RefreshStaffLinks(CEditTransaction& transaction) {
  // The same fallback as in RefreshStaffData, here for the span links.
  if (!m_part) {
    FixAllSpanLinks();
    return;
  }
  (void)transaction.Execute(std::make_unique<COpRelinkStaves>(m_part, COpRelinkStaves::kSpanLinks));  // the part is there
}

void CSystemManager::UpdateAllMidiSystems() {
  for (const auto& system : m_systems) {
    if (system) system->PushMetreFlagToTwin();
  }
}

void CSystemManager::SetCopyMark(bool value) {
  for (const auto& system : m_systems) {
    if (system) system->SetCopyMark(value);
  }
  for (const auto& staff : m_staves) {
    if (staff) staff->SetCopyMark(value);
  }
}

// Marks columns and staves alike; the answer only sums up whether any of them reported a marked
// object.
bool CSystemManager::TakeSelectionAsCopyMark() {
  bool any = false;
  for (const auto& system : m_systems) {
    // The call must run for each column even after any is true, because it sets the marks. Joining
    // it to any with a short-circuit would leave later columns unmarked.
    if (system && system->TakeSelectionAsCopyMark()) any = true;
  }
  for (const auto& staff : m_staves) {
    if (staff && staff->TakeSelectionAsCopyMark()) any = true;
  }
  return any;
}

// Neighbours share a barline, so each column adds only its right one and the first left one is
// added at the end. Three columns then give four barlines, none of them twice.
void CSystemManager::Collect(CScoreObjectList& list) {
  for (const auto& system : m_systems) {
    if (!system) continue;
    system->Collect(list);
    if (system->GetRightBarline()) system->GetRightBarline()->Collect(list);
  }
  for (const auto& staff : m_staves) {
    if (staff) staff->Collect(list);
  }
  const CSystem* first = GetFirstSystem();
  if (first && first->GetLeftBarline()) first->GetLeftBarline()->Collect(list);
}

void CSystemManager::WriteStaffIds(CZidWriter& writer) const {
  std::vector<uint32_t> ids;
  // Empty slots are left out, so the vector holds ids of real staves only, in grid order.
  for (const auto& staff : m_staves) {
    if (staff) ids.push_back(staff->GetId());
  }
  writer.WriteIdVector(ids);
}

void CSystemManager::WriteSystemIds(CZidWriter& writer) const {
  std::vector<uint32_t> ids;
  for (const auto& system : m_systems) {
    if (system) ids.push_back(system->GetId());
  }
  writer.WriteIdVector(ids);
}

void CSystemManager::SaveStaves(CZidWriter& writer, bool copyMarkedOnly) const {
  for (const auto& staff : m_staves) {
    if (staff) staff->SaveRecord(writer, copyMarkedOnly);
  }
}

// Later left barlines are not written separately, because each is the right barline of the column
// before it. This holds only while neighbouring columns are linked to the same barline.
void CSystemManager::SaveSystems(CZidWriter& writer, bool copyMarkedOnly) const {
  const CSystem* first = GetFirstSystem();
  if (!first) return;
  if (first->GetLeftBarline()) first->GetLeftBarline()->SaveRecord(writer, copyMarkedOnly);
  for (const auto& system : m_systems) {
    if (!system) continue;
    system->SaveRecord(writer, copyMarkedOnly);
    if (system->GetRightBarline()) system->GetRightBarline()->SaveRecord(writer, copyMarkedOnly);
  }
}
