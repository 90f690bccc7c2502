/*
 * Changes barlines and the jumps on them in reversible steps that find their target by id when
 * they run. The part is asked for the barline, and the barline for the jump. Value changes hand
 * their new and old values to the template base and write through Store, while inserting and
 * deleting a jump build each other as inverses. The ApplyDirect functions write to the object they
 * are given, with no path and no record for undo.
 */
#include "editing/undo/BarlineOperations.h"

#include "editing/undo/MergeKinds.h"
#include "editing/undo/OperationSupport.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Asks the column on the left, then the one on the right, and last the barline itself, so a
// barline with a column on just one side still yields its part. Null gives null.
CPart* PartOf(const CBarlineChunk* barline) {
  if (!barline) return nullptr;
  for (const CSystem* column : {barline->GetLeftSystem(), barline->GetRightSystem()}) {
    if (column && column->GetPart()) return column->GetPart();
  }
  return barline->GetPart();
}

void RenumberPart(CPart* part) {
  if (part && part->GetGrid()) part->GetGrid()->RenumberBars();
}

}  // namespace

void CBarlineAtomOperation::SetPathBarline(CBarlineChunk* barline) {
  // No measure is filled in: the path goes from the part straight to the barline, which stands
  // between two columns.
  SetPathPart(PartOf(barline), m_ids, m_objects);
  SetPathObject(kPathChunk, barline);
}

void CBarlineAtomOperation::SetPathJump(CJumpChunk* jump) {
  SetPathBarline(jump->GetBarline());
  SetPathObject(kPathChild, jump);
}

// Records ids alone, neither objects nor a score, which is why the inverses below hand over
// GetScore() separately.
void CBarlineAtomOperation::SetPathIds(uint32_t partId, uint32_t barlineId, uint32_t jumpId) {
  m_ids[kPathPart] = partId;
  m_ids[kPathChunk] = barlineId;
  m_ids[kPathChild] = jumpId;
}

CBarlineChunk* CBarlineAtomOperation::FindBarline() {
  // The path has to resolve first, because the part asked for the barline comes from it.
  if (!ResolveOwnPath() || !GetPathPart()) return nullptr;
  return GetPathPart()->FindBarlineById(GetBarlineId());
}

CJumpChunk* CBarlineAtomOperation::FindJump() {
  CBarlineChunk* barline = FindBarline();
  return barline ? barline->FindJumpById(GetJumpId()) : nullptr;
}

// The index used to read the old value is kept for Store, so both concern the same parameter.
// Changing parameter 2 from 5 to 9 records 9 as new and 5 as old, and undo writes 5 into parameter
// 2 again.
COpBarlineParam::COpBarlineParam(CBarlineChunk* barline, int index, int32_t value)
    : TValueChangeOperation(value, barline->GetParam(index), barline), m_param(index) {}

COpBarlineParam::COpBarlineParam(uint32_t partId, uint32_t barlineId, int index, int32_t newValue, int32_t oldValue)
    : TValueChangeOperation(newValue, oldValue, partId, barlineId), m_param(index) {}

void COpBarlineParam::Store(CBarlineChunk& barline, int32_t value) { barline.SetParam(m_param, value); }

COpBarlineAltRepeatNum::COpBarlineAltRepeatNum(CBarlineChunk* barline, uint32_t mask)
    : TValueChangeOperation(mask, barline->GetEndingNumbers(), barline) {}

COpBarlineAltRepeatNum::COpBarlineAltRepeatNum(uint32_t partId, uint32_t barlineId, uint32_t newMask, uint32_t oldMask)
    : TValueChangeOperation(newMask, oldMask, partId, barlineId) {}

void COpBarlineAltRepeatNum::Store(CBarlineChunk& barline, uint32_t mask) {
  barline.SetEndingNumbersDirect(mask);
  // Comes after the mask is stored, so that the bars are counted with the new ending numbers.
  RenumberPart(GetPathPart());
}

COpBarlineAltRepeatEnd::COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool close)
    : TValueChangeOperation(close, barline->GetEndingClose(), barline) {}

COpBarlineAltRepeatEnd::COpBarlineAltRepeatEnd(uint32_t partId, uint32_t barlineId, bool newClose, bool oldClose)
    : TValueChangeOperation(newClose, oldClose, partId, barlineId) {}

void COpBarlineAltRepeatEnd::Store(CBarlineChunk& barline, bool close) {
  barline.SetEndingCloseDirect(close);
  // The closing of an ending bears on the numbering too, so the bars are counted again once the
  // flag is set.
  RenumberPart(GetPathPart());
}

COpJumpSymbolIns::COpJumpSymbolIns(CBarlineChunk* barline, uint32_t jumpId, int32_t kind) : m_kind(kind) {
  SetPathBarline(barline);
  m_ids[kPathChild] = jumpId;
}

COpJumpSymbolIns::COpJumpSymbolIns(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t kind, bool fromIds)
    : m_kind(kind) {
  (void)fromIds;
  SetPathIds(partId, barlineId, jumpId);
}

bool COpJumpSymbolIns::Apply() {
  CBarlineChunk* barline = FindBarline();
  // An id may stand only once on a barline, so applying the step a second time fails instead of
  // adding a twin.
  if (!barline || barline->FindJumpById(GetJumpId())) return false;
  // The new jump is handed over to the barline; a null answer means it was not attached, and the
  // step reports failure.
  return barline->AttachJump(std::make_unique<CJumpChunk>(GetJumpId(), m_kind)) != nullptr;
}

// The deletion gets the id this step gives its jump, and so finds that very jump.
std::unique_ptr<COperation> COpJumpSymbolIns::CreateInverse() const {
  return MakeInverseOn<COpJumpSymbolDel>(GetScore(), GetPartId(), GetBarlineId(), GetJumpId(), m_kind);
}

// The kind is saved because undo has to make a new jump after this one is gone.
COpJumpSymbolDel::COpJumpSymbolDel(CJumpChunk* jump) : m_kind(jump->GetKind()) { SetPathJump(jump); }

COpJumpSymbolDel::COpJumpSymbolDel(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t kind) : m_kind(kind) {
  SetPathIds(partId, barlineId, jumpId);
}

bool COpJumpSymbolDel::Apply() {
  CJumpChunk* jump = FindJump();
  if (!jump) return false;
  // The jump is off its barline after this, so a second Apply finds none and returns false.
  jump->DetachFromBarline(true);
  return true;
}

std::unique_ptr<COperation> COpJumpSymbolDel::CreateInverse() const {
  return MakeInverseOn<COpJumpSymbolIns>(GetScore(), GetPartId(), GetBarlineId(), GetJumpId(), m_kind, true);
}

COpJumpSymbolPos::COpJumpSymbolPos(CJumpChunk* jump, int32_t positionCode, int32_t offset)
    : TValueChangeOperation({positionCode, offset}, {jump->GetPositionCode(), jump->GetOffset()}, jump) {
  // Allows a drag to end up as one step: moves from offset 0 to 3 and from 3 to 7 become one from
  // 0 to 7.
  SetMergeKind(kMergePoint);
}

COpJumpSymbolPos::COpJumpSymbolPos(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t newCode,
                                   int32_t newOffset, int32_t oldCode, int32_t oldOffset)
    : TValueChangeOperation({newCode, newOffset}, {oldCode, oldOffset}, partId, barlineId, jumpId) {
  // Set here as well, since the other constructor does not run for a step built from ids.
  SetMergeKind(kMergePoint);
}

void COpJumpSymbolPos::Store(CJumpChunk& jump, const TJumpPosition& position) {
  jump.SetPositionDirect(position.first, position.second);
}

COpHideJumpSymbol::COpHideJumpSymbol(CJumpChunk* jump, bool hidden)
    : TValueChangeOperation(hidden, jump->IsHidden(), jump) {}

COpHideJumpSymbol::COpHideJumpSymbol(uint32_t partId, uint32_t barlineId, uint32_t jumpId, bool newHidden,
                                     bool oldHidden)
    : TValueChangeOperation(newHidden, oldHidden, partId, barlineId, jumpId) {}

void COpHideJumpSymbol::Store(CJumpChunk& jump, bool hidden) { jump.SetHidden(hidden); }

void COpBarlineAltRepeatEnd::ApplyDirect(CBarlineChunk* barline, bool close) { barline->SetEndingCloseDirect(close); }

void COpBarlineParam::ApplyDirect(CBarlineChunk* barline, int index, int32_t value) { barline->SetParam(index, value); }

// Unlike Store, this does not renumber the part's bars, and neither does the direct form for the
// ending's close; a caller that changes endings this way has to see to the numbers.
void COpBarlineAltRepeatNum::ApplyDirect(CBarlineChunk* barline, uint32_t mask) {
  barline->SetEndingNumbersDirect(mask);
}

// False only for a jump off its barline, which has nothing to leave.
void COpJumpSymbolDel::ApplyDirect(CJumpChunk* jump) { (void)jump->DetachFromBarline(true); }

void COpJumpSymbolPos::ApplyDirect(CJumpChunk* jump, int32_t positionCode, int32_t offset) {
  jump->SetPositionDirect(positionCode, offset);
}

// The qualified call runs CChunk's own SetHidden even if CJumpChunk overrides it, whereas Store
// goes through the jump's.
void COpHideJumpSymbol::ApplyDirect(CJumpChunk* jump, bool hidden) { jump->CChunk::SetHidden(hidden); }
