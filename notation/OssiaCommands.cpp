// The commands that add and remove an ossia: its staff and its range.

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/OssiaChunkData.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// The cast yields a pointer that is null for other kinds of span, so one ossia range among any
// number of spans is enough for true, and a staff without spans answers false.
bool HasOssiaRange(const CStaff& staff) {
  const auto& spans = staff.GetSpans();
  return std::any_of(spans.begin(), spans.end(),
                     [](const CLongChunkData* span) { return dynamic_cast<const COssiaChunkData*>(span); });
}

}  // namespace

COssiaChunkData* InsertOssia(CEditTransaction& transaction, CMeasure* measure, bool above) {
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  // An ossia cannot carry an ossia of its own. This test stands before the edit level, so a
  // refused call opens no step.
  if (!ResolvesIdPaths(transaction) || !staff || staff->IsOssia()) return nullptr;
  CEditLevel level(transaction, above ? cmd::kStepInsertOssiaAbove : cmd::kStepInsertOssiaBelow);
  // The index passed is the number of ossias already on that side: with two above, index 2 is
  // asked for.
  CStaff* ossia = above ? staff->GetOrCreateOssiaAbove(transaction, staff->CountOssiaAbove(), staff)
                        : staff->GetOrCreateOssiaBelow(transaction, staff->CountOssiaBelow(), staff);
  CMeasure* target = ossia ? ossia->GetMeasure(measure->GetColumnIndex()) : nullptr;
  if (!target) return nullptr;
  // Start and end lie in the same measure, from position 0 to the largest one, so the range spans
  // that one measure.
  return CreateOssiaSpan(transaction, target, 0, target, CMeasureChunk::kMaxPosition);
}

bool DeleteOssia(CEditTransaction& transaction, COssiaChunkData* range) {
  if (!range) return false;
  CEditLevel level(transaction, cmd::kStepDeleteOssia);
  // The staff is fetched before the range is deleted, because it is still needed afterwards to
  // decide whether the ossia staff goes too.
  CStaff* staff = range->GetStaff();
  const bool deleted = range->DeleteUndoable(transaction, 0);
  // An ossia staff that will not go stays empty, which the caller's answer does not depend on.
  if (staff && staff->IsOssia() && !HasOssiaRange(*staff)) (void)staff->Delete(transaction);
  return deleted;
}
