// Staves added to a part, and clean-ups the part has every staff make.

#include <algorithm>
#include <memory>

#include "app/progress/JobProgress.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/StaffOperations.h"
#include "score/layout/PageLine.h"
#include "score/model/BracketLayout.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// Runs the step on every staff, a progress step each.
template <typename Step>
void ForEachStaff(CSystemManager* grid, CJobProgress progress, Step&& step) {
  if (!grid) return;
  // The stage is sized by the staff count, so missing staves must step too, or the progress would
  // stop short of its end.
  CProgressStage stage(progress, grid->GetStaffCount());
  for (int32_t i = 0; i < grid->GetStaffCount(); ++i) {
    if (CStaff* staff = grid->GetStaff(i)) step(*staff);
    stage.Step();
  }
}

}  // namespace

// Inserts the staff by a recorded change, fills it from the model, hides its measures and fits it
// into the bracket groups. Returns null without a grid or when the new staff cannot be filled.
CStaff* CPart::InsertStaff(CEditTransaction& transaction, int32_t index, int32_t ossiaKind, CStaff* model) {
  CSystemManager* grid = GetGrid();
  if (!grid) return nullptr;
  // With 3 staves, -1 becomes 0 and 9 becomes 3, which places the staff after the last.
  index = std::clamp(index, 0, grid->GetStaffCount());
  CEditLevel level(transaction, cmd::kStepCreateStaff);
  // The groups as they stand before the staff arrives.
  TBracketLayout layout(this);
  // The id is drawn before the change, because the change carries it and FillNewStaff needs the
  // same id afterwards.
  const uint32_t id = grid->NewId();
  // The step names this part and a fresh staff id, so it applies.
  Change<COpStaffIns>(transaction, this, index, id, ossiaKind);
  CStaff* staff = grid->FillNewStaff(transaction, id, model);
  if (!staff) return nullptr;
  staff->HideAllMeasures(transaction);
  // The layout was read before the insertion, so it has to be told of the new staff before its
  // groups are written back.
  layout.InsertStaff(index, staff, model);
  layout.Apply(transaction);
  return staff;
}

void CPart::UpdateAllStaves(CEditTransaction& transaction, CJobProgress progress) {
  // Each staff drops its own redundant clefs, independently of the other staves.
  ForEachStaff(GetGrid(), progress, [&transaction](CStaff& staff) { staff.RemoveRedundantClefs(transaction); });
}

void CPart::RelinkAllKeySignatures(CEditTransaction& transaction, CJobProgress progress) {
  ForEachStaff(GetGrid(), progress, [&transaction](CStaff& staff) { staff.RemoveRepeatedKeySignatures(transaction); });
}

void CPart::UpdateStaffGroups(CEditTransaction& transaction) {
  // The groups are read into a working copy, put in order there and written back through the
  // transaction in one go.
  TBracketLayout layout(this);
  layout.NormaliseAll();
  layout.Apply(transaction);
}

void CPart::HideVoices(CEditTransaction& transaction, const std::vector<uint8_t>& voiceFlags) {
  CSystemManager* grid = GetGrid();
  if (!grid) return;
  for (int32_t s = 0; s < grid->GetStaffCount(); ++s) {
    CStaff* staff = grid->GetStaff(s);
    const uint32_t shown = ShownVoicesOf(voiceFlags, s);
    // 0xF has the bits of all four voices set: nothing is to be hidden, so the staff's measures
    // need no visit.
    if (!staff || shown == 0xFu) continue;
    for (int32_t c = 0; c < staff->GetMeasureCount(); ++c) {
      if (CMeasure* measure = staff->GetMeasure(c)) measure->HideVoices(transaction, shown);
    }
  }
  // Runs once after all staves, and also when no staff had a voice to hide.
  RebuildPages();
}
