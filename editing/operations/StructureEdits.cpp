/*
 * Carries out structural changes of a score, gathering the model's edits of each into one undo
 * step. A CEditLevel holds the step open until its function returns, so edits that belong to the
 * step stand after its declaration. The same transaction goes to the part, line or row table
 * methods that do the work. MergeSystems uses Begin, End and Abort instead, because it must be
 * able to take back a failed merge.
 */
#include "editing/operations/StructureEdits.h"

#include <memory>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/PartOperations.h"
#include "score/layout/PageLine.h"
#include "score/layout/SystemSizeKeeper.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// The distances a staff's bars get in a new document's copy.
constexpr int32_t kNewDocumentGap = 914;
constexpr int32_t kNewDocumentDistance = 2743;
constexpr int32_t kNewDocumentLineSpacing = 457;

}  // namespace

bool ApplyPageSetup(CEditTransaction& transaction, CScore& score, const CPart& current, const TPageLayout& layout,
                    bool allParts) {
  bool changed = false;
  CEditLevel level(transaction, cmd::kStepDocumentPageSetup);
  for (int32_t i = 0; i < score.GetPartCount(); ++i) {
    CPart* part = score.GetPartAt(i);
    // Passes over empty places, parts other than the current one unless all are asked for, and
    // parts that have the layout already. If nothing is left, no part is touched and the result is
    // false.
    if (!part || (part != &current && !allParts) || part->GetLayout() == layout) continue;
    // Every line keeps its bars, each its share of the new page's width.
    part->SetPageTemplates(transaction, layout, true);
    changed = true;
  }
  return changed;
}

void ApplyScoreOptions(CEditTransaction& transaction, CScore& score) {
  // These three refreshes take no transaction and run before the level opens, so they are not part
  // of the undo step.
  score.RenumberAllBars();
  score.UpdateAllBarColumns();
  score.UpdateAllSystemManagers();
  // A staff's clefs may change with the options: that is an edit the user
  // can take back.
  CEditLevel level(transaction, 0);
  for (int32_t i = 0; i < score.GetPartCount(); ++i) {
    if (CPart* part = score.GetPartAt(i)) part->UpdateAllStaves(transaction, nullptr);
  }
}

bool RelinkParts(CEditTransaction& transaction, CPart& part, CPageLine& line, const std::vector<int32_t>& staves,
                 int32_t scope) {
  CSystemManager* grid = part.GetGrid();
  // Checked before the level opens, so that a part without a grid starts no step.
  if (!grid) return false;
  CEditLevel level(transaction, cmd::kStepRelinkParts);
  if (!line.RelinkRows(staves.data(), static_cast<int32_t>(staves.size()), transaction, scope)) return false;
  // The refreshes follow the rows' new staves, so they come after RelinkRows, and they get the
  // transaction so that undo takes them back together with the rows.
  grid->RefreshStaffData(transaction);
  grid->RefreshStaffLinks(transaction);
  return true;
}

bool MergeSystems(CEditTransaction& transaction, CPageLine& line, bool next) {
  transaction.Begin(cmd::kStepMergeSystems);
  const bool merged = next ? line.MergeWithNext(transaction) : line.MergeWithPrevious(transaction);
  // Only a failed merge with the next line is aborted; with the previous line the step is ended
  // whatever the result.
  if (next && !merged) {
    transaction.Abort();
  } else {
    transaction.End();
  }
  return merged;
}

void ApplySystemManagerRows(CEditTransaction& transaction, const CStaffRowTable& rows, bool partNames, bool voices,
                            bool visibility, const std::vector<uint8_t>& shown,
                            const std::vector<std::array<uint8_t, 4>>& voicesShown,
                            const std::function<CPageLine*()>& currentLine, int32_t scope) {
  CEditLevel level(transaction, cmd::kStepSystemManagerChanges);
  ApplyNamesAndVoices(transaction, rows, partNames, voices);
  if (!visibility) return;
  // A line pointer kept from this call might no longer be valid for the next one, so currentLine
  // is called twice.
  ApplyVoiceVisibility(transaction, rows, MakeVoiceFlags(rows, voicesShown), currentLine(), scope);
  ApplyStaffVisibility(transaction, rows, shown, currentLine(), scope);
}

CStaff* CreateStaff(CEditTransaction& transaction, CPart& part, int32_t index, CStaff* model) {
  CEditLevel level(transaction, cmd::kStepCreateStaff);
  return part.InsertStaff(transaction, index, 0, model);
}

bool DeleteStaff(CEditTransaction& transaction, CStaff& staff) {
  CEditLevel level(transaction, cmd::kStepDeleteStaff);
  return staff.Delete(transaction);
}

void ApplyCollectedStaves(CEditTransaction& transaction, CScore& score, int32_t partIndex,
                          const std::vector<TCollectedStaff>& staves, bool visibility) {
  CPart* part = score.GetPartAt(partIndex);
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid) return;
  CEditLevel level(transaction, cmd::kStepSystemManagerChanges);
  CStaffRowTable rows;
  rows.LoadPart(*part);
  // Staves that no collected entry names stay shown, with all four voices on.
  std::vector<uint8_t> shown(static_cast<size_t>(rows.GetSize()), 1);
  std::vector<std::array<uint8_t, 4>> voices(static_cast<size_t>(rows.GetSize()), {1, 1, 1, 1});
  for (const TCollectedStaff& collected : staves) {
    // Goes from the place in the part to the staff and from there to its row, since the two
    // indexes need not agree. An entry whose staff has no row is passed over.
    const int i = rows.Find(grid->GetStaff(collected.staffIndex));
    if (i < 0) continue;
    TStaffRow row = collected.row;
    // The collected row may point at staves of another score, so it gets this part's staff and no
    // system staff before it is stored.
    row.staff = rows.GetRow(i).staff;
    row.systemStaff = nullptr;
    rows.SetRow(i, row);
    shown[static_cast<size_t>(i)] = collected.shown;
    voices[static_cast<size_t>(i)] = collected.voices;
  }
  // The systems keep their proportions through the changes.
  CSystemSizeKeeper keeper(nullptr, part);
  // The sizes have to be taken before the first change, as Restore works from them at the end.
  keeper.Snapshot(false);
  ApplyVoiceVisibility(transaction, rows, MakeVoiceFlags(rows, voices), nullptr, kScopeScorePart);
  ApplyNamesAndVoices(transaction, rows, true, true);
  // Without visibility the voice flags above still apply, but the shown flags and the new
  // distances do not.
  if (visibility) {
    // Hidden staves may be deleted here, so this follows the voices and names, which are written
    // through the rows' staff pointers.
    ApplyStaffVisibility(transaction, rows, shown, nullptr, kScopeAll);
    part->SetAllBarParams(transaction, kNewDocumentGap, kNewDocumentDistance, kNewDocumentDistance);
    part->SetAllLineDistances(transaction, kNewDocumentLineSpacing);
  }
  (void)keeper.Restore(transaction);  // the count of lines restored is of no use here
}
