/*
 * Holds a jump mark that lives on a barline, with its kind, placement and visibility. While
 * attached, edits go through undoable steps that find the jump through its barline; unattached,
 * they are written directly. The attach and detach methods keep the jump's pointer and the
 * barline's list in agreement. After loading, only the barline's id is known, and the link is made
 * when ResolveReference is offered the matching object.
 */
#include "notation/JumpChunk.h"

#include "editing/undo/BarlineOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/BarlineChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr size_t kBarlineId = 0;

}  // namespace

CJumpChunk::CJumpChunk(uint32_t id, int32_t kind) : CChunk(tags::kJump, id), m_kind(kind) {}

// Passing true here would delete the object a second time.
CJumpChunk::~CJumpChunk() { DetachFromBarline(false); }

void CJumpChunk::SetPositionDirect(int32_t positionCode, int32_t offset) {
  m_positionCode = positionCode;
  m_offset = offset;
}

uint32_t CJumpChunk::GetCommandId() const {
  static constexpr uint32_t kCommands[] = {0,     16462, 16464, 16463, 16465, 16466, 16467,
                                           16470, 16471, 16472, 16473, 16559, 16560};
  // Kinds outside the table get the segno tool's command. The table is indexed by kind and its
  // codes are not in numeric order: kind 2 gives 16464 and kind 3 gives 16463.
  if (m_kind < 1 || m_kind > kJumpDalSegno) return cmd::kToolSegno;
  return kCommands[m_kind];
}

bool CJumpChunk::AttachToBarline(CBarlineChunk* barline) {
  if (m_barline == barline) return false;
  // Leaving the old barline first keeps the jump from being listed on two at once.
  DetachFromBarline(false);
  m_barline = barline;
  if (barline) barline->AddJump(this);
  return true;
}

bool CJumpChunk::DetachFromBarline(bool deleteIt) {
  CBarlineChunk* barline = m_barline;
  // The pointer is cleared before anything else, so the destructor run by the delete below finds
  // no barline and does not remove the jump again. The result comes from the local copy because
  // the object may be gone by then; after passing true, a caller must not touch the jump.
  m_barline = nullptr;
  if (barline) barline->RemoveJump(this);
  // The barline owned the jump: once off it, only the jump can end itself.
  if (deleteIt) delete this;
  return barline != nullptr;
}

void CJumpChunk::SetPosition(CEditTransaction& transaction, int32_t positionCode, int32_t offset) {
  if (!m_barline) {
    SetPositionDirect(positionCode, offset);
    return;
  }
  // The step names this jump on its barline, so it applies.
  Change<COpJumpSymbolPos>(transaction, this, positionCode, offset);
}

void CJumpChunk::SetHidden(CEditTransaction& transaction, bool hidden) {
  if (!m_barline) {
    // The class's own SetHidden hides the base one, so the direct setter has to be named in full.
    CChunk::SetHidden(hidden);
    return;
  }
  CEditLevel level(transaction, cmd::kStepChangeChunkVisibility);
  // The step names this jump on its barline, so it applies.
  Change<COpHideJumpSymbol>(transaction, this, hidden);
}

void CJumpChunk::PasteInto(CBarlineChunk& barline, CEditTransaction& transaction) const {
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return;
  CEditLevel level(transaction, cmd::kStepInsertJumpSymbol);
  // The insertion knows only the kind, so visibility and placement are applied to the copy
  // afterwards, within the same edit level.
  if (!transaction.Execute(std::make_unique<COpJumpSymbolIns>(&barline, id, m_kind))) return;
  CJumpChunk* copy = barline.FindJumpById(id);
  if (!copy) return;
  copy->SetHidden(transaction, IsHidden());
  // The copy stands where the user placed this one.
  if (copy->m_positionCode != m_positionCode || copy->m_offset != m_offset) {
    copy->SetPosition(transaction, m_positionCode, m_offset);
  }
}

bool CJumpChunk::Delete(CEditTransaction& transaction) {
  if (!m_barline) return false;
  CEditLevel level(transaction, cmd::kStepDeleteJumpSymbol);
  // The position step repeats the present values and the hidden state is cleared, both ahead of
  // the deletion while the jump is still on its barline.
  PrepareUndo(transaction, [&] {
    SetPosition(transaction, m_positionCode, m_offset);
    SetHidden(transaction, false);
  });
  return TryChange<COpJumpSymbolDel>(transaction, this);
}

void CJumpChunk::SetStoredBarlineId(uint32_t id) { StoredList(kBarlineId).assign(1, id); }

void CJumpChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  // Makes the single list that the barline id goes into. The reads that follow must keep the field
  // order of SaveRecord.
  StoredReferences().assign(1, {});
  m_kind = reader.ReadU8();
  SetStoredBarlineId(reader.ReadU32());
  m_offset = reader.ReadI32();
  m_positionCode = reader.ReadI32();
  CChunk::SetHidden(reader.ReadU8() != 0);
}

void CJumpChunk::ResolveReference(CScoreObject* object) {
  if (!IsA<CBarlineChunk>(object) || object->GetId() != StoredId(kBarlineId)) return;
  // A jump stays with the first barline that took it.
  if (!m_barline) AttachToBarline(Cast<CBarlineChunk>(object));
}

void CJumpChunk::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteU8(static_cast<uint8_t>(m_kind));
  // A jump whose barline was never found writes back the id it was read with, so the reference
  // survives saving.
  writer.WriteU32(m_barline ? m_barline->GetId() : StoredId(kBarlineId));
  writer.WriteI32(m_offset);
  writer.WriteI32(m_positionCode);
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.EndRecord();
}
