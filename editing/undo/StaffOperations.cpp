/*
 * Builds and applies the undo steps for a part's staves. A step keeps its path as ids, resolves
 * them to live objects when it is applied, and answers false when the lookup or the edit fails.
 * Insertion and deletion are each other's inverse, so both carry the index and ossia kind the
 * other needs. The value steps hand a new and an old value to TValueChangeOperation and supply a
 * Store that writes one such value to the staff. Constructors that take a staff read the old value
 * from it, so they must run before the change; those that take ids get both values from the
 * caller.
 */
#include "editing/undo/StaffOperations.h"

#include "editing/undo/OperationSupport.h"
#include "midi/MidiInstrument.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// Fills in ids only, no object pointers, so a step built this way depends on ResolveOwnPath before
// it can reach its staff.
void StoreStaffPath(TScorePathIds& ids, uint32_t partId, uint32_t staffId) {
  ids[kPathPart] = partId;
  ids[kPathStaff] = staffId;
}

}  // namespace

COpStaffIns::COpStaffIns(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind)
    : m_index(index), m_staffId(staffId), m_ossiaKind(ossiaKind) {
  // The path ends at the part because the staff does not exist yet; its future id is kept apart in
  // m_staffId.
  SetPathPart(part, m_ids, m_objects);
}

COpStaffIns::COpStaffIns(uint32_t partId, int32_t index, uint32_t staffId, int32_t ossiaKind, bool fromIds)
    : m_index(index), m_staffId(staffId), m_ossiaKind(ossiaKind) {
  (void)fromIds;
  // fromIds is ignored; it only gives this overload a fifth parameter, which keeps it distinct
  // from the one taking a CPart pointer.
  m_ids[kPathPart] = partId;
}

bool COpStaffIns::Apply() {
  if (!ResolveOwnPath() || !GetPathPart()) return false;
  const CSystemManager* grid = GetPathPart()->GetGrid();
  // A staff with this id standing already would be doubled.
  if (!grid || grid->FindStaffById(m_staffId)) return false;
  // A null result means the grid refused the staff, and the step then reports failure.
  return GetPathPart()->CreateStaffAt(m_index, m_staffId, m_ossiaKind) != nullptr;
}

std::unique_ptr<COperation> COpStaffIns::CreateInverse() const {
  // The deletion takes the staff id before the index, while the insertion takes the index first.
  // Both are integers, so swapped arguments would still compile.
  return MakeInverseOn<COpStaffDel>(GetScore(), m_ids[kPathPart], m_staffId, m_index, m_ossiaKind);
}

// Index and ossia kind are read while the staff still stands, because the inverse needs them after
// it is gone.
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
  // The cached pointers would still lead to the removed staff, so they are dropped. The ids in
  // m_ids stay, which is what CreateInverse works from.
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpStaffDel::CreateInverse() const {
  // The staff comes back under its former id, so other steps that name it by that id can find it
  // again. Its contents are not carried here.
  return MakeInverseOn<COpStaffIns>(GetScore(), m_ids[kPathPart], m_index, m_ids[kPathStaff], m_ossiaKind, true);
}

CStaffAtomOperation::CStaffAtomOperation(CStaff* staff) { SetPathStaff(staff, m_ids, m_objects); }

CStaffAtomOperation::CStaffAtomOperation(uint32_t partId, uint32_t staffId) { StoreStaffPath(m_ids, partId, staffId); }

COpStaffNameAbbr::COpStaffNameAbbr(CStaff* staff, std::string name, std::string abbreviation)
    : TValueChangeOperation({std::move(name), std::move(abbreviation)},
                            {staff->GetOwnName(), staff->GetOwnAbbreviation()}, staff) {}

COpStaffNameAbbr::COpStaffNameAbbr(uint32_t partId, uint32_t staffId, std::string newName, std::string newAbbreviation,
                                   std::string oldName, std::string oldAbbreviation)
    : TValueChangeOperation({std::move(newName), std::move(newAbbreviation)},
                            {std::move(oldName), std::move(oldAbbreviation)}, partId, staffId) {}

void COpStaffNameAbbr::Store(CStaff& staff, const TStaffNames& names) {
  staff.SetName(names.first);
  staff.SetAbbreviation(names.second);
}

COpStaffTemplate::COpStaffTemplate(CStaff* staff, int32_t index)
    : TValueChangeOperation(index, staff->GetInstrumentIndex(), staff) {}

COpStaffTemplate::COpStaffTemplate(uint32_t partId, uint32_t staffId, int32_t newIndex, int32_t oldIndex)
    : TValueChangeOperation(newIndex, oldIndex, partId, staffId) {}

void COpStaffTemplate::Store(CStaff& staff, int32_t index) { staff.SetInstrumentIndex(index); }

// The flags travel as one word, so a caller that changes a single flag passes the others along
// unchanged.
COpStaffBracketing::COpStaffBracketing(CStaff* staff, uint32_t flags)
    : TValueChangeOperation(flags, staff->GetBracketFlags(), staff) {}

COpStaffBracketing::COpStaffBracketing(uint32_t partId, uint32_t staffId, uint32_t newFlags, uint32_t oldFlags)
    : TValueChangeOperation(newFlags, oldFlags, partId, staffId) {}

void COpStaffBracketing::Store(CStaff& staff, uint32_t flags) { staff.SetBracketFlagsDirect(flags); }

COpStaffDrumSet::COpStaffDrumSet(CStaff* staff, const TPercussionMaps& maps)
    : TValueChangeOperation(maps, staff->GetPercussionMaps(), staff) {}

COpStaffDrumSet::COpStaffDrumSet(uint32_t partId, uint32_t staffId, const TPercussionMaps& newMaps,
                                 const TPercussionMaps& oldMaps)
    : TValueChangeOperation(newMaps, oldMaps, partId, staffId) {}

void COpStaffDrumSet::Store(CStaff& staff, const TPercussionMaps& maps) { staff.SetPercussionMapsDirect(maps); }

namespace {

// A voice without an instrument counts as following the template, so undoing its first program
// change gives back kFromTemplateProgram.
uint8_t OwnProgramOf(CStaff* staff, int32_t voice) {
  const CMidiInstrument* instrument = staff->GetVoiceInstrument(voice);
  return instrument ? instrument->GetOwnProgram() : CMidiInstrument::kFromTemplateProgram;
}

}  // namespace

// The voice is part of both values because Store is static and sees nothing else. Setting voice 2
// from 255 to program 40 holds {2, 40} as new and {2, 255} as old.
COpStaffVoiceInstr::COpStaffVoiceInstr(CStaff* staff, int32_t voice, uint8_t program)
    : TValueChangeOperation({voice, program}, {voice, OwnProgramOf(staff, voice)}, staff) {}

COpStaffVoiceInstr::COpStaffVoiceInstr(uint32_t partId, uint32_t staffId, int32_t voice, uint8_t newProgram,
                                       uint8_t oldProgram)
    : TValueChangeOperation({voice, newProgram}, {voice, oldProgram}, partId, staffId) {}

void COpStaffVoiceInstr::Store(CStaff& staff, const TStaffVoiceProgram& value) {
  staff.SetVoiceProgram(value.voice, value.program);
}

// Writes at once to a live staff; no old value is kept, so this call leaves nothing to undo with.
void COpStaffVoiceInstr::ApplyDirect(CStaff* staff, int32_t voice, uint8_t program) {
  staff->SetVoiceProgram(voice, program);
}

void COpStaffNameAbbr::ApplyDirect(CStaff* staff, const std::string& name, const std::string& abbreviation) {
  staff->SetName(name);
  staff->SetAbbreviation(abbreviation);
}

void COpStaffIns::ApplyDirect(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind) {
  // A refused staff is not made, and the caller's lookup finds none.
  (void)part->CreateStaffAt(index, staffId, ossiaKind);
}
