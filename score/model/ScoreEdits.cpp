// Edits of the whole score: each runs over the parts in order, and those that
// name a command are one undo step however many parts they touch.

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

}  // namespace

// The base of most edits here: it calls the edit once for each part that has a grid, in part
// order, and passes over parts without one. Being const does not protect the grids, since the edit
// receives them as mutable. The template's body stands in this source file, so only code here can
// instantiate it.
template <typename Edit>
void CScore::ForEachGrid(Edit&& edit) const {
  for (const auto& part : m_parts) {
    if (CSystemManager* grid = part->GetGrid()) edit(*grid);
  }
}

// Runs an edit that answers bool on each grid and tells whether at least one answered true. A
// score without grids gives false.
template <typename Edit>
bool CScore::AnyGrid(Edit&& edit) const {
  bool any = false;
  // The edit stands to the left of the "or" so that it runs on each grid. With the operands
  // swapped, the first true would keep the later grids from being edited: answers true, false,
  // true need three calls, and the swap would make only one.
  ForEachGrid([&](CSystemManager& grid) { any = edit(grid) || any; });
  return any;
}

// The level opens before the first grid is touched and closes after the result is computed, so the
// changes of all parts fall inside it. The other edits that name a command follow the same
// pattern.
bool CScore::CompressVelocities(CEditTransaction& transaction, double factor) {
  CEditLevel level(transaction, cmd::kStepChangeVelocity);
  // True when at least one grid reported true, not when all of them did.
  return AnyGrid([&](CSystemManager& grid) { return grid.CompressVelocities(transaction, factor); });
}

bool CScore::ResetVelocities(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepChangeVelocity);
  return AnyGrid([&](CSystemManager& grid) { return grid.ResetVelocities(transaction); });
}

// Shares its command id with CompressTempoControllers, as the two velocity edits above share
// theirs.
bool CScore::ResetTempoControllers(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepEditTempo);
  return AnyGrid([&](CSystemManager& grid) { return grid.ResetTempoControllers(transaction); });
}

bool CScore::CompressTempoControllers(CEditTransaction& transaction, double factor) {
  CEditLevel level(transaction, cmd::kStepEditTempo);
  return AnyGrid([&](CSystemManager& grid) { return grid.CompressTempoControllers(transaction, factor); });
}

// The three values go to each grid unchanged, and no result comes back, so a caller cannot tell
// from here whether anything changed.
void CScore::SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t direction) {
  CEditLevel level(transaction, cmd::kStepDynamicsProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetHairpinVelocities(transaction, begin, end, direction); });
}

void CScore::SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t direction) {
  CEditLevel level(transaction, cmd::kStepDynamicsProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetCrescendoVelocities(transaction, begin, end, direction); });
}

void CScore::SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on) {
  CEditLevel level(transaction, cmd::kStepSlurProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetSlurExtension(transaction, value, on); });
}

void CScore::SetTrillValue(CEditTransaction& transaction, int32_t value) {
  CEditLevel level(transaction, cmd::kStepTrillProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetTrillValue(transaction, value); });
}

void CScore::SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind) {
  CEditLevel level(transaction, cmd::kStepAccelerandoProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetAccelerandoValues(transaction, begin, end, kind); });
}

void CScore::SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level) {
  // Named "step" because the parameter "level" already takes the usual name; a second "level" in
  // this scope would not compile. It must stay a named object, since a temporary would close the
  // level at once.
  CEditLevel step(transaction, cmd::kStepDynamicSymbolProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetDynamicVolume(transaction, volume, level); });
}

void CScore::SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word) {
  CEditLevel level(transaction, cmd::kStepTempoProperties);
  ForEachGrid([&](CSystemManager& grid) { grid.SetTempoMarkTempo(transaction, tempo, word); });
}

// Walks down to the measures itself instead of handing the whole edit to the grid. It opens no
// level, so how its changes are grouped for undo depends on what the caller has open on the
// transaction; the same holds for the edits below that name no command.
void CScore::SetArpeggioProperty(CEditTransaction& transaction, int32_t value) {
  ForEachGrid([&](CSystemManager& grid) {
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      CStaff* staff = grid.GetStaff(s);
      for (int32_t m = 0; m < staff->GetMeasureCount(); ++m) {
        // A staff may have no measure at an index; that place is skipped.
        if (CMeasure* measure = staff->GetMeasure(m)) measure->SetArpeggioProperty(transaction, value);
      }
    }
  });
}

// The flags for chords and rests are passed on as they are; choosing the events is the grid's
// work.
void CScore::SetStemParam(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests) {
  ForEachGrid([&](CSystemManager& grid) { grid.SetStemParam(transaction, index, value, chords, rests); });
}

void CScore::SetTupletNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text) {
  ForEachGrid([&](CSystemManager& grid) { grid.SetTupletNumbers(transaction, actual, normal, text); });
}

void CScore::ApplyPatternTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual,
                                 int32_t normal, const std::string& text) {
  ForEachGrid([&](CSystemManager& grid) { grid.ApplyPatternTuplets(transaction, pattern, actual, normal, text); });
}

// Answers true when at least one grid did. The tag and the selection flag are applied inside the
// grid, so parts are visited whether or not they hold a selection.
bool CScore::AlignSymbols(CEditTransaction& transaction, uint32_t tag, bool selectedOnly) {
  return AnyGrid([&](CSystemManager& grid) { return grid.AlignSymbols(transaction, tag, selectedOnly); });
}

void CScore::ReapplyTextStyle(CEditTransaction& transaction, int style) {
  ForEachGrid([&](CSystemManager& grid) { grid.ReapplyTextStyle(transaction, style); });
}

void CScore::AssignTextStyle(CEditTransaction& transaction, int style) {
  ForEachGrid([&](CSystemManager& grid) { grid.AssignTextStyle(transaction, style); });
}

void CScore::CopyFirstMeasureSpacing(CEditTransaction& transaction) {
  ForEachGrid([&](CSystemManager& grid) { grid.CopyFirstMeasureSpacing(transaction); });
}

void CScore::DeleteEmptyOssiaStaves(CEditTransaction& transaction) {
  ForEachGrid([&](CSystemManager& grid) { grid.DeleteEmptyOssiaStaves(transaction); });
}

// Each part is offered the edit, and the grid decides what counts as selected.
bool CScore::AutoBeamSelected(CEditTransaction& transaction) {
  return AnyGrid([&](CSystemManager& grid) { return grid.AutoBeamSelected(transaction); });
}

bool CScore::RespaceSelectedSystems(CEditTransaction& transaction) {
  return AnyGrid([&](CSystemManager& grid) { return grid.RespaceSelectedSystems(transaction); });
}

// This and the next four take no transaction, so they hand the grids nothing to record an undo
// step with.
void CScore::RefreshTimeColumns() {
  ForEachGrid([](CSystemManager& grid) { grid.RefreshTimeColumns(); });
}

// The names differ between the levels: this one runs the grids' UpdateAllMidiSystems, and
// UpdateAllSystemManagers below runs their UpdateAllColumnTimes. Check which is meant before
// calling either.
void CScore::UpdateAllBarColumns() {
  ForEachGrid([](CSystemManager& grid) { grid.UpdateAllMidiSystems(); });
}

void CScore::UpdateAllSystemManagers() {
  ForEachGrid([](CSystemManager& grid) { grid.UpdateAllColumnTimes(); });
}

void CScore::RelinkAllKeySignaturesAndClefs() {
  ForEachGrid([](CSystemManager& grid) { grid.RelinkAllKeySignaturesAndClefs(); });
}

void CScore::RenumberAllBars() {
  ForEachGrid([](CSystemManager& grid) { grid.RenumberBars(); });
}

// Works through the parts rather than their grids, so a part without a grid is visited too.
void CScore::RemoveUselessClefs(CEditTransaction& transaction, CJobProgress progress) {
  CEditLevel level(transaction, cmd::kStepRemoveUselessClefs);
  // The stage is the score's: the parts step it, not their staves.
  CProgressStage stage(progress, GetPartCount());
  for (const auto& part : m_parts) {
    // The empty progress keeps the part from reporting to the caller's progress.
    part->UpdateAllStaves(transaction, CJobProgress());
    // One step for each part matches the count given to the stage: three parts make three steps.
    stage.Step();
  }
}

// Goes to the parts directly, without the grid check of ForEachGrid, so the part itself has to
// deal with a missing grid. DeleteHiddenSystems does the same.
void CScore::UniformLineSpacing(CEditTransaction& transaction) {
  for (const auto& part : m_parts) part->UniformLineSpacing(transaction);
}

void CScore::DeleteHiddenSystems(CEditTransaction& transaction) {
  for (const auto& part : m_parts) part->DeleteHiddenSystems(transaction);
}
