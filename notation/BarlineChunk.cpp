/*
 * Ties two neighbouring columns together through one shared barline and carries out the edits made
 * at it. Links to columns and jumps are held at both ends, so this side updates its own pointer or
 * list before calling the other, which lets a call back find the work done and stop. Undoable
 * edits go through operations, while the plain setters change fields without a record. Loading
 * first stores ids and later turns those of the part and the jumps into pointers. Releasing the
 * last column deletes the object, so callers must treat it as gone after such a call.
 */
#include "notation/BarlineChunk.h"

#include <algorithm>
#include <utility>

#include "editing/undo/BarlineOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/JumpChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Stored reference lists of a barline record.
constexpr size_t kColumnIds = 0;
constexpr size_t kPartId = 1;
constexpr size_t kJumpIds = 2;

constexpr int kDragPreview = 2;
constexpr int kDragRightOnly = 3;
constexpr int kDragBoth = 4;

}  // namespace

CBarlineChunk::CBarlineChunk(uint32_t id) : CChunk(tags::kBarline, id) {}

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int32_t kind)
    : CChunk(tags::kBarline, id), m_part(part), m_kind(kind) {}

CBarlineChunk::~CBarlineChunk() {
  if (m_leftColumn) m_leftColumn->ForgetBarline(false, this);
  if (m_rightColumn) m_rightColumn->ForgetBarline(true, this);
  // The list is emptied before the jumps are told, because a jump that calls RemoveJump while
  // detaching would otherwise erase from the vector being walked.
  std::vector<CJumpChunk*> jumps = std::move(m_jumps);
  m_jumps.clear();
  for (CJumpChunk* jump : jumps) jump->DetachFromBarline(true);
}

// The two repeat-start variants share the command of the plain repeat start, offset 3. Kinds 2 to
// 6 use kind - 1, so a repeat end (5) gives offset 4; the single barline and unknown values give
// the base command.
uint32_t CBarlineChunk::GetCommandId() const {
  if (m_kind == kBarlineRepeatStartDouble || m_kind == kBarlineRepeatStartFinal) return cmd::kToolBarline + 3;
  if (m_kind >= kBarlineDouble && m_kind <= kBarlineDoubleRepeat) {
    return cmd::kToolBarline + static_cast<uint32_t>(m_kind) - 1;
  }
  return cmd::kToolBarline;
}

int32_t CBarlineChunk::GetParam(int index) const {
  switch (index) {
    case kBarlineKind: return m_kind;
    case kBarlineHidden: return IsHidden() ? 1 : 0;
    case kBarlineBreak: return m_breakMode;
    case kBarlineRepeatCount: return m_repeatCount;
    default: return 0;
  }
}

void CBarlineChunk::SetParam(int index, int32_t value) {
  switch (index) {
    case kBarlineKind: m_kind = value; break;
    case kBarlineHidden: SetHidden(value != 0); break;
    case kBarlineBreak: m_breakMode = value; break;
    case kBarlineRepeatCount: m_repeatCount = value; break;
    default: break;
  }
}

void CBarlineChunk::ChangeParam(CEditTransaction& transaction, int index, int32_t value) {
  // The step names this barline, which is in the score, so it applies.
  Change<COpBarlineParam>(transaction, this, index, value);
}

void CBarlineChunk::SetEndingNumbers(CEditTransaction& transaction, uint32_t mask) {
  // The step names this barline, which is in the score, so it applies.
  Change<COpBarlineAltRepeatNum>(transaction, this, mask);
  // Runs after the step because it reads the new ending values from the fields.
  FitKindToEndings(transaction);
}

void CBarlineChunk::SetEndingClose(CEditTransaction& transaction, bool close) {
  // The step names this barline, which is in the score, so it applies.
  Change<COpBarlineAltRepeatEnd>(transaction, this, close);
  FitKindToEndings(transaction);
}

// Four cases: closing with numbers becomes a repeat end; closing without numbers turns a single or
// double barline into a final one and keeps other kinds; numbers without a close give a single
// barline; with neither, the kind stays. The kind changes are steps of their own, recorded after
// the ending's.
void CBarlineChunk::FitKindToEndings(CEditTransaction& transaction) {
  if (GetEndingClose()) {
    if (m_endingNumbers != 0) {
      ChangeParam(transaction, kBarlineKind, kBarlineRepeatEnd);
    } else if (m_kind == kBarlineSingle || m_kind == kBarlineDouble) {
      ChangeParam(transaction, kBarlineKind, kBarlineFinal);
    }
  } else if (m_endingNumbers != 0) {
    ChangeParam(transaction, kBarlineKind, kBarlineSingle);
  }
}

// Walks from barline to barline starting at the column after this one, so a close flag on this
// barline itself is not considered.
CBarlineChunk* CBarlineChunk::FindEndingClose() const {
  if (m_endingNumbers == 0) return nullptr;
  for (const CSystem* column = m_rightColumn; column;) {
    CBarlineChunk* next = column->GetRightBarline();
    if (!next) return nullptr;
    // Tested before the numbers: a barline that closes the first ending and starts the second is
    // still the close of the first.
    if (next->GetEndingClose()) return next;
    if (next->GetEndingNumbers() != 0) return nullptr;
    column = next->GetRightSystem();
  }
  return nullptr;
}

bool CBarlineChunk::LinkToSystem(CSystem* column, bool asLeft) {
  return column && column->SetBarline(asLeft, this);
}

// Does not delete the barline itself, even when a null column leaves both sides empty; that is
// left to ReleaseSide.
bool CBarlineChunk::SetColumn(CSystem* column, EBarlineSide side) {
  CSystem*& slot = side == kSideColumnBefore ? m_leftColumn : m_rightColumn;
  if (slot == column) return false;
  CSystem* former = slot;
  // Stored before the columns are called, so a column that calls back with the same link meets the
  // equality test above and stops.
  slot = column;
  // The barline is the right barline of the column before it.
  const bool columnSideIsLeft = side == kSideColumnAfter;
  if (former) former->ForgetBarline(columnSideIsLeft, this);
  if (column) column->SetBarline(columnSideIsLeft, this);
  return true;
}

// The column must really stand on the named side, otherwise nothing changes. The slot is cleared
// before the column is told, for the same reason as in SetColumn.
bool CBarlineChunk::ReleaseSide(EBarlineSide side, CSystem* column, CRemovedList* removed) {
  CSystem*& slot = side == kSideColumnBefore ? m_leftColumn : m_rightColumn;
  if (!column || slot != column) return false;
  slot = nullptr;
  column->ForgetBarline(side == kSideColumnAfter, this);
  // May delete this object, so nothing after it may touch a member.
  DeleteIfUnused(removed);
  return true;
}

bool CBarlineChunk::UnlinkFromSystem(CSystem* column, CRemovedList* removed) {
  if (!column) return false;
  // The side before is tried first; if the column stands on neither side, the second call finds
  // the mismatch and returns false.
  if (m_leftColumn == column) return ReleaseSide(kSideColumnBefore, column, removed);
  return ReleaseSide(kSideColumnAfter, column, removed);
}

void CBarlineChunk::DeleteIfUnused(CRemovedList* removed) {
  if (m_leftColumn || m_rightColumn) return;
  // Noted while the list is still filled, since the destructor empties it.
  for (CJumpChunk* jump : m_jumps) NoteRemoved(removed, jump);
  NoteRemoved(removed, this);
  // The columns on both sides hold the barline together: the last side let go ends it.
  delete this;
}

// Changes the fields directly, with no undo record. Ending masks 1 and 2 give 3, and repeat counts
// 2 and 4 give 4. The close flag can be gained but not lost, and this barline's kind, line-break
// choice and hidden state stay.
void CBarlineChunk::MergeFrom(CBarlineChunk& other) {
  if (&other == this) return;
  m_endingNumbers |= other.m_endingNumbers;
  m_repeatCount = std::max(m_repeatCount, other.m_repeatCount);
  if (other.GetEndingClose()) m_endingClose = 1;
  // A copy is walked because attaching a jump here takes it out of the other barline's list.
  const std::vector<CJumpChunk*> jumps = other.m_jumps;
  for (CJumpChunk* jump : jumps) jump->AttachToBarline(this);
}

CJumpChunk* CBarlineChunk::GetJump(int index) const {
  if (index < 0 || index >= GetJumpCount()) return nullptr;
  return m_jumps[static_cast<size_t>(index)];
}

CJumpChunk* CBarlineChunk::FindJumpById(uint32_t id) const {
  for (CJumpChunk* jump : m_jumps) {
    if (jump->GetId() == id) return jump;
  }
  return nullptr;
}

CJumpChunk* CBarlineChunk::FindJumpByKind(int32_t kind) const {
  for (CJumpChunk* jump : m_jumps) {
    if (jump->GetKind() == kind) return jump;
  }
  return nullptr;
}

bool CBarlineChunk::HasJump(int32_t kind) const { return FindJumpByKind(kind) != nullptr; }

void CBarlineChunk::MarkJumpKinds(std::array<uint8_t, kJumpKinds>& flags) const {
  for (const CJumpChunk* jump : m_jumps) {
    const int32_t kind = jump->GetKind();
    // The kind is used as an array index, so a value outside 0 to 12 is skipped.
    if (kind >= 0 && kind < kJumpKinds) flags[static_cast<size_t>(kind)] = 1;
  }
}

bool CBarlineChunk::AddJump(CJumpChunk* jump) {
  if (!jump || std::find(m_jumps.begin(), m_jumps.end(), jump) != m_jumps.end()) return false;
  // Listed before AttachToBarline is called: when the jump calls AddJump in turn, it is found in
  // the list and the mutual calls end.
  m_jumps.push_back(jump);
  if (jump->GetBarline() != this) jump->AttachToBarline(this);
  return true;
}

// Ownership passes only on success. On refusal the unique_ptr still holds the jump and destroys it
// on return.
CJumpChunk* CBarlineChunk::AttachJump(std::unique_ptr<CJumpChunk> jump) {
  if (!jump || !jump->AttachToBarline(this)) return nullptr;
  return jump.release();
}

bool CBarlineChunk::RemoveJump(CJumpChunk* jump) {
  auto it = std::find(m_jumps.begin(), m_jumps.end(), jump);
  if (it == m_jumps.end()) return false;
  // Erased before the jump is detached, so a call back from it finds nothing to remove.
  m_jumps.erase(it);
  if (jump->GetBarline() == this) jump->DetachFromBarline(false);
  return true;
}

void CBarlineChunk::DeleteJumps(CEditTransaction& transaction) {
  // Last first: undone, each comes back at the end of the list, so the
  // list comes back in its order.
  const std::vector<CJumpChunk*> jumps(m_jumps.rbegin(), m_jumps.rend());
  // The loop needs its own copy because deleting a jump shortens m_jumps.
  for (CJumpChunk* jump : jumps) jump->Delete(transaction);
}

void CBarlineChunk::ClearMarks() {
  Unmark();
  for (CJumpChunk* jump : m_jumps) jump->Unmark();
}

void CBarlineChunk::Drag(int32_t distance, int phase, CEditTransaction& transaction) {
  if (phase == kDragPreview || (phase != kDragBoth && phase != kDragRightOnly)) return;
  if (m_leftColumn && m_rightColumn) {
    // With widths 100 before and 40 after, the distance is held between -99 and 39: a drag of 60
    // becomes 39 and, in phase 4, leaves 139 and 1, so the total stays 140. Phase 3 resizes the
    // column after the barline alone but obeys the same limits.
    distance = std::min(distance, m_rightColumn->GetWidth() - 1);
    distance = std::max(distance, 1 - m_leftColumn->GetWidth());
  }
  if (phase == kDragBoth && m_leftColumn) {
    m_leftColumn->Resize(transaction, m_leftColumn->GetWidth() + distance);
  }
  if (m_rightColumn) m_rightColumn->Resize(transaction, m_rightColumn->GetWidth() - distance);
  CScore* score = m_part ? m_part->GetScore() : nullptr;
  // The test for a non-zero value avoids recording a step that changes nothing.
  if (score && score->GetParam(0) != 0) score->SetParam(transaction, 0, 0);
}

bool CBarlineChunk::Delete(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteBarline);
  return JoinColumns(transaction);
}

// Every refusal comes before the first change. The marks of this barline are then reset while it
// still stands between its columns, the content moves to the left column, and the right column is
// deleted last.
bool CBarlineChunk::JoinColumns(CEditTransaction& transaction) {
  if (!ResolvesIdPaths(transaction) || !m_leftColumn || !m_rightColumn) return false;
  // Kept in locals because this barline goes together with the right column, and its members with
  // it.
  CSystem* left = m_leftColumn;
  CSystem* right = m_rightColumn;
  DeleteJumps(transaction);
  ClearMarks();
  // The steps name this barline between its two columns, so they apply.
  if (GetEndingClose()) transaction.Perform(std::make_unique<COpBarlineAltRepeatEnd>(this, false));
  // Performed directly instead of through SetEndingNumbers, which would also refit the kind.
  if (m_endingNumbers != 0) transaction.Perform(std::make_unique<COpBarlineAltRepeatNum>(this, 0u));
  ChangeParam(transaction, kBarlineRepeatCount, kDefaultRepeatCount);
  left->Absorb(*right, transaction);
  // The right column must still exist here, as its width is added: 100 and 40 give 140.
  left->Resize(transaction, left->GetWidth() + right->GetWidth());
  // The right column goes with its left barline: this one.
  right->Delete(transaction);
  // This barline may already be destroyed at this point, so the result must not depend on a
  // member.
  return true;
}

void CBarlineChunk::CopyTo(CBarlineChunk& target, CEditTransaction& transaction) const {
  // The repeat count, the line-break choice and the hidden state belong to
  // the barline as much as its kind does.
  for (int param : {kBarlineKind, kBarlineHidden, kBarlineBreak, kBarlineRepeatCount}) {
    // Equal values are skipped, so copying onto a similar barline adds no needless parameter
    // steps.
    if (target.GetParam(param) != GetParam(param)) target.ChangeParam(transaction, param, GetParam(param));
  }
  // The steps name the target barline, which is in the score, so they apply.
  Change<COpBarlineAltRepeatEnd>(transaction, &target, GetEndingClose());
  // The ending steps bypass SetEndingNumbers and SetEndingClose because fitting would overwrite
  // the copied kind: a final barline with numbers but no close would turn into a single one.
  Change<COpBarlineAltRepeatNum>(transaction, &target, m_endingNumbers);
  for (const CJumpChunk* jump : m_jumps) jump->PasteInto(target, transaction);
}

void CBarlineChunk::RecordForRemoval(CEditTransaction& transaction) {
  // No comparison here, unlike CopyTo: a step from a value to itself looks empty but is the point.
  // Undo runs backwards, so it brings the barline back first and then reapplies, say, kind 5 from
  // this record.
  for (int param : {kBarlineKind, kBarlineHidden, kBarlineBreak, kBarlineRepeatCount}) {
    // Each value is recorded from the barline while it stands, so the step applies.
    transaction.Perform(std::make_unique<COpBarlineParam>(this, param, GetParam(param)));
  }
  // Recorded from the barline while it stands, these steps apply.
  transaction.Perform(std::make_unique<COpBarlineAltRepeatNum>(this, m_endingNumbers));
  transaction.Perform(std::make_unique<COpBarlineAltRepeatEnd>(this, GetEndingClose()));
  DeleteJumps(transaction);
}

void CBarlineChunk::PrepareReferences() {
  // Lists already in place are kept, so this can be called before each addition without losing
  // ids.
  if (StoredReferences().size() >= 3) return;
  StoredReferences().resize(3);
  // Gives the part list one entry, 0, so that reading the part id finds an element even before one
  // is stored.
  StoredList(kPartId).assign(1, 0);
}

void CBarlineChunk::SetStoredIds(uint32_t partId, uint32_t leftColumnId, uint32_t rightColumnId) {
  PrepareReferences();
  StoredList(kPartId).assign(1, partId);
  auto& columns = StoredList(kColumnIds);
  columns.clear();
  for (uint32_t id : {leftColumnId, rightColumnId}) {
    // Zero ids are left out, so position does not tell the side: with no left column and right
    // column 7, the list is just 7.
    if (id != 0) columns.push_back(id);
  }
}

void CBarlineChunk::AddStoredJumpId(uint32_t id) {
  PrepareReferences();
  StoredList(kJumpIds).push_back(id);
}

CChunk* CBarlineChunk::FindChildById(uint32_t id) const { return FindJumpById(id); }

void CBarlineChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  // Cleared first because PrepareReferences leaves a complete set untouched, and ids from an
  // earlier read would survive. The fields that follow must be read in the order SaveRecord writes
  // them.
  StoredReferences().clear();
  PrepareReferences();
  m_kind = reader.ReadI32();
  const uint32_t leftId = reader.ReadU32();
  const uint32_t rightId = reader.ReadU32();
  const uint32_t partId = reader.ReadU32();
  SetStoredIds(partId, leftId, rightId);
  reader.ReadIdVector(StoredList(kJumpIds));
  m_endingNumbers = reader.ReadU32();
  m_endingClose = reader.ReadU8() != 0 ? 1 : 0;
  // Files before version 518 have no byte for the count, so none may be consumed; the default of 2
  // stands in.
  m_repeatCount = reader.GetVersion() >= 518 ? reader.ReadU8() : kDefaultRepeatCount;
  m_breakMode = reader.ReadU8();
  SetHidden(reader.ReadU8() != 0);
}

// Called with one loaded object at a time; an object whose id was not stored here is ignored. The
// tag is checked before the cast to CPart.
void CBarlineChunk::ResolveReference(CScoreObject* object) {
  if (object->GetTag() == tags::kPart) {
    if (object->GetId() == StoredId(kPartId)) m_part = static_cast<CPart*>(object);
  } else if (object->GetTag() == tags::kJump) {
    const auto& ids = StoredList(kJumpIds);
    auto* jump = Cast<CJumpChunk>(object);
    // A jump another barline took already stays there.
    if (!jump->GetBarline() && std::find(ids.begin(), ids.end(), jump->GetId()) != ids.end()) {
      jump->AttachToBarline(this);
    }
  }
  // The columns link their barlines themselves.
}

void CBarlineChunk::Collect(CScoreObjectList& list) {
  for (CJumpChunk* jump : m_jumps) list.push_back(jump);
  list.push_back(this);
}

void CBarlineChunk::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  std::vector<const CJumpChunk*> jumps;
  for (const CJumpChunk* jump : m_jumps) {
    // The same filtered list supplies the ids and the records below, so a partial copy does not
    // name a jump whose record is left out.
    if (!copyMarkedOnly || jump->IsCopyMarked()) jumps.push_back(jump);
  }
  std::vector<uint32_t> jumpIds;
  for (const CJumpChunk* jump : jumps) jumpIds.push_back(jump->GetId());
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteI32(m_kind);
  // A missing column or part is written as 0, which SetStoredIds leaves out of the column list on
  // reading.
  writer.WriteU32(m_leftColumn ? m_leftColumn->GetId() : 0);
  writer.WriteU32(m_rightColumn ? m_rightColumn->GetId() : 0);
  writer.WriteU32(m_part ? m_part->GetId() : 0);
  writer.WriteIdVector(jumpIds);
  writer.WriteU32(m_endingNumbers);
  writer.WriteU8(m_endingClose);
  // The count takes a single byte in the file, so only 0 to 255 can be stored.
  writer.WriteU8(static_cast<uint8_t>(m_repeatCount));
  writer.WriteU8(static_cast<uint8_t>(m_breakMode));
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.EndRecord();
  // Jump records are separate ones, so they follow after this record has been ended.
  for (const CJumpChunk* jump : jumps) jump->SaveRecord(writer);
}
