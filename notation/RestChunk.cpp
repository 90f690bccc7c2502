/*
 * Implements a rest as a position code within a time column. Its extents, hit tests and display
 * items combine that position with the shape looked up for its duration code. Undoable moves go
 * through ChangeRestPosition, which records a step if the rest is in a column, while SetPosition
 * stores the value and lays the column out again. Deletion first resets the rest's properties and
 * then removes it, and InsertRestInColumn creates a rest by a step and finds it again by its id.
 */
#include "notation/RestChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kSubSteps = 256;
// Staff bits of a position code.
constexpr int32_t kStaffBits = 0x290000;
// These three bits together make up kStaffBits, and a position counts as being on a staff only if
// exactly that staff's bit is set. The default 0x88004 masks to 0x80000, the rest's own staff.
constexpr int32_t kStaffAbove = 0x200000;
constexpr int32_t kStaffBelow = 0x10000;
constexpr int32_t kOwnStaff = 0x80000;

}  // namespace

void CRestChunk::SetPosition(int32_t position) {
  m_position = position;
  RelayoutColumn();
}

void CRestChunk::ChangeRestPosition(CEditTransaction& transaction, int32_t position) {
  // A rest outside a column has no step to name it: it moves at once.
  if (!GetColumn()) {
    // No step is recorded on this path, so undo does not bring the old position back.
    SetPosition(position);
    return;
  }
  // The step names this rest in its column, so it applies.
  Change<COpRestBasePitch>(transaction, this, position);
}

void CRestChunk::MoveVertically(CEditTransaction& transaction, int32_t steps, int32_t staves) {
  (void)staves;
  // Steps are added straight to the position code, so two steps up from 0x88004 gives 0x88006 and
  // the staff bits stay as they were.
  ChangeRestPosition(transaction, m_position + steps);
}

// A quarter rest (code 4) reaches 3 steps up and 2 down, so at 0x88004 its top is 0x88007 × 256
// and its bottom 0x88002 × 256.
int32_t CRestChunk::GetTopExtent() const { return (m_position + RestShape(GetDurationCode()).stepsAbove) * kSubSteps; }

int32_t CRestChunk::GetBottomExtent() const {
  return (m_position - RestShape(GetDurationCode()).stepsBelow) * kSubSteps;
}

// Both terms are in quarters of a head width, so they add without scaling.
int32_t CRestChunk::GetRightReach() const { return RestShape(GetDurationCode()).width + GetHorizontalShift(); }

bool CRestChunk::IsOnStaffAbove() const { return (m_position & kStaffBits) == kStaffAbove; }

bool CRestChunk::IsOnStaffBelow() const { return (m_position & kStaffBits) == kStaffBelow; }

bool CRestChunk::IsOnOwnStaff() const { return (m_position & kStaffBits) == kOwnStaff; }

uint32_t CRestChunk::GetPaletteTool(int32_t flags) const {
  // The sign of the fermata gives its side, negative above and positive below. A click in the area
  // of the other side yields no tool.
  if (flags & kFermataAboveArea) return GetFermata() < 0 ? cmd::kToolFermata : 0;
  if (flags & kFermataBelowArea) return GetFermata() > 0 ? cmd::kToolFermata : 0;
  return RestShape(GetDurationCode()).paletteTool;
}

bool CRestChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item, (void)mode;
  // The upper bound is exclusive: a tool equal to first + kDuration128th is not a rest tool.
  const bool restTool = toolId >= cmd::kToolRests.first && toolId < cmd::kToolRests.first + kDuration128th;
  const bool dotsTool = toolId == cmd::kToolDot || toolId == cmd::kToolDoubleDot;
  // This branch returns in every case, so the removal and properties flags count only when the
  // tools flag is clear.
  if (hitFlags & kHitTools) {
    // The tool of the rest's present value would change nothing, so it does not hit.
    if (restTool) return toolId != RestShape(GetDurationCode()).paletteTool;
    if (dotsTool) return GetDots() < kMaxDots;
    return toolId == cmd::kToolFermata || (cmd::kToolTuplets.Contains(toolId)) ||
           toolId == cmd::kToolSeptuplet;
  }
  if (hitFlags & kHitRemoval) {
    if (restTool) return true;
    if (dotsTool) return GetDots() > 0;
    return toolId == cmd::kToolFermata && GetFermata() != 0;
  }
  return (hitFlags & kHitProperties) != 0;
}

void CRestChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                    const TDisplayItem* selected) {
  const CMeasure* measure = GetMeasure();
  if (measure && measure->IsTablatureStaff()) return;
  // The handle carries the position times 256, which Drag divides out again. Both must use the
  // same factor.
  TakeNudgeHandle(pool, newIndices, kPositionHandle, 0, m_position * kSubSteps, selected);
}

void CRestChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  (void)x;
  // The division drops the part below a whole step: 0x8800580 becomes position 0x88005.
  if (handle.key == kPositionHandle) ChangeRestPosition(transaction, value / kSubSteps);
}

bool CRestChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  // A fermata click ends here and leaves the rest in place, even though it answers true.
  if (flag & (kFermataAboveArea | kFermataBelowArea)) {
    CEditLevel level(transaction, cmd::kStepDeleteArticulation);
    ChangeFermata(transaction, 0);
    return true;
  }
  // As with a move, a rest without a column cannot be named by a step, so it is removed directly
  // and without undo.
  if (!GetColumn()) {
    RemoveFromColumn(true);
    return true;
  }
  // The level opens before the preparation, so the resets and the removal both run inside it.
  CEditLevel level(transaction, cmd::kStepDeleteRest);
  // What re-creating the rest would not bring back is changed to the values
  // of a new rest first, so that undo restores each.
  PrepareUndo(transaction, [&] {
    ChangeParam(transaction, kDurationParamDots, 0);
    ChangeParam(transaction, kDurationParamVoiceOrder, 0);
    ChangeParam(transaction, kDurationParamFermata, 0);
    ChangeParam(transaction, kDurationParamFermataLength, kDefaultFermataLength);
    ChangeVisibility(transaction, false);
    // This goes through the step path, since a rest without a column has already returned above.
    ChangeRestPosition(transaction, kRestDefaultPosition);
  });
  return TryChange<COpStemDel>(transaction, this);
}

void CRestChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  ReadDurationPayload(reader, context);
  // A damaged file may hold any integer; the line part is kept to what
  // the layout's arithmetic can scale.
  m_position = CNoteChunk::StoredPosition(reader.ReadI32());
}

void CRestChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  // The order must match ReadPayload: the duration fields first, then the position as one 32-bit
  // integer.
  WriteDurationPayload(writer);
  writer.WriteI32(m_position);
}

CDurationChunk* InsertRestInColumn(CEditTransaction& transaction, CVerticalEventChunk* column, int32_t voice,
                                   int32_t code) {
  if (!column) return nullptr;
  // A negative voice asks for a free slot, and a result that is still negative means there is
  // none. A voice named by the caller is tested too, so an occupied slot is refused.
  if (voice < 0) voice = column->FindFreeVoice();
  if (voice < 0 || !column->IsVoiceFree(voice)) return nullptr;
  // The id is drawn before the step because the step carries it, and the new rest is then looked
  // up by it. Zero means no id could be had.
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  // A step that makes no rest leaves the lookup below answering null.
  (void)TryChange<COpStemIns>(transaction, column, voice, tags::kRest, code, id);
  return DynCast<CDurationChunk>(column->FindChildById(id));
}

void CRestChunk::BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) {
  const CVerticalEventChunk* column = GetColumn();
  const CMeasure* measure = GetMeasure();
  if (!column || !measure) return;
  const auto add = [&pool, &newItems, this](int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t index = pool.Take();
    TDisplayItem* item = pool.Get(index);
    item->kind = kind;
    item->Set(this, x1, y1, x2, y2, 0);
    newItems.push_back(index);
  };
  if (measure->IsTablatureStaff()) {
    // The note values over (voice 0) or under the lines.
    const int32_t half = space * 9 / 16;
    // The low 16 bits of the bottom line's position are joined with the own-staff bits to form a
    // full position code, then scaled to sub-steps.
    const int32_t bottom = (CNoteChunk::kOwnStaff | (measure->GetBottomLinePosition() & 0xffff)) * kSubSteps;
    // Neighbouring lines are 2 steps apart, so six lines put the top 2 × 6 - 2 = 10 steps above
    // the bottom.
    const int32_t top = bottom + (2 * measure->GetLineCount() - 2) * kSubSteps;
    const bool above = GetVoice() == 0;
    // The box covers the lines and 5 more steps, above them for voice 0 and below them for the
    // others.
    add(0, x - half, above ? bottom : bottom - 5 * kSubSteps, x + half, above ? top + 5 * kSubSteps : top);
    return;
  }
  // Horizontal sizes are scaled by this unit and divided by 4: a line distance of 16 gives 18, so
  // a width of 8 quarters becomes 36 and a shift of 2 quarters becomes 9.
  const int32_t w = measure->GetLayoutLineDistance() * 9 / 8;
  const TRestShape& shape = RestShape(GetDurationCode());
  int32_t left = x + w * GetHorizontalShift() / 4;
  // A whole rest alone in its column hangs a head width to the left.
  if (GetDurationCode() == kDurationWhole && column->CountVoices(false) == 1) left -= w;
  const int32_t right = left + w * shape.width / 4;
  add(0, left, GetBottomExtent(), right, GetTopExtent());
  // The area begins 2 steps beyond the rest's extent and is 4 steps high. Its kind is the flag
  // that Delete and GetPaletteTool test to recognise a fermata click.
  if (GetFermata() < 0) add(kFermataAboveArea, left, GetTopExtent() + 2 * kSubSteps, right, GetTopExtent() + 6 * kSubSteps);
  if (GetFermata() > 0) {
    add(kFermataBelowArea, left, GetBottomExtent() - 6 * kSubSteps, right, GetBottomExtent() - 2 * kSubSteps);
  }
}
