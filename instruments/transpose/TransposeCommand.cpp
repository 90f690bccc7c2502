/*
 * Resolves a command to a list of measures and runs one job on them as a single undo step.
 * TransposePart asks TransposeRangeMeasures for the range, opens the step, hands the job its
 * parameters and closes or aborts the step by the outcome. The range comes out column by column,
 * and staff by staff within a column, because the job places a tied-on note by a start it has
 * already met.
 */
#include "instruments/transpose/TransposeCommand.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/transpose/TransposeJob.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The measures of the bar columns first to last, staff by staff within each
// column; staff -1 takes every staff.
std::vector<CMeasure*> ColumnRange(const CSystemManager& grid, int32_t first, int32_t last, int32_t staff) {
  // The bounds are held to the grid, so a first of -2 starts at 0 and a last beyond the count
  // stops at the final column. With first above last, or a staff index that no column has, the
  // range comes back empty.
  std::vector<CMeasure*> range;
  for (int32_t c = std::max(first, 0); c <= last && c < grid.GetSystemCount(); ++c) {
    const CSystem* column = grid.GetSystem(c);
    for (int32_t s = 0; column && s < column->GetMeasureCount(); ++s) {
      CMeasure* measure = column->GetMeasure(s);
      if (measure && (staff < 0 || staff == s)) range.push_back(measure);
    }
  }
  return range;
}

// A measure without a staff sorts as staff 0.
int32_t StaffIndexOf(const CMeasure& measure) { return measure.GetStaff() ? measure.GetStaff()->GetIndex() : 0; }

}  // namespace

int32_t TransposeKeyOf(const CMeasure& measure) {
  const CKeySignatureChunk* key = measure.GetKeySignature();
  return key ? key->GetSignedKey() : 0;
}

int32_t TransposeClefOf(const CMeasure& measure) {
  const CVerticalEventChunk* first = measure.FindNextColumn(nullptr);
  // A measure without events has no position to ask at, so its start clef answers instead.
  const CClefChunk* clef = first ? measure.GetClefAt(first->GetPosition()) : measure.GetStartClef();
  return clef ? clef->GetKind() : 1;
}

std::vector<CMeasure*> SortTransposeSelection(const std::vector<CMeasure*>& selected) {
  std::vector<CMeasure*> range;
  for (CMeasure* measure : selected) {
    // Null entries must go before the sort, whose comparison reads each measure.
    if (measure) range.push_back(measure);
  }
  std::stable_sort(range.begin(), range.end(), [](const CMeasure* a, const CMeasure* b) {
    const int32_t ca = a->GetColumnIndex();
    const int32_t cb = b->GetColumnIndex();
    if (ca != cb) return ca < cb;
    return StaffIndexOf(*a) < StaffIndexOf(*b);
  });
  // Sorting keeps equal measures side by side; each is transposed once.
  std::vector<CMeasure*> unique;
  for (CMeasure* measure : range) {
    if (std::find(unique.begin(), unique.end(), measure) == unique.end()) unique.push_back(measure);
  }
  return unique;
}

std::vector<CMeasure*> TransposeRangeMeasures(const CSystemManager& grid, int32_t range, int32_t from, int32_t through,
                                             int32_t staff, const std::vector<CMeasure*>& selected) {
  if (range == TTransposeCommand::kSelectedArea) return SortTransposeSelection(selected);
  if (range == TTransposeCommand::kMeasureRange) {
    const CSystem* first = grid.FindColumnByNumber(from);
    const CSystem* last = grid.FindColumnByNumber(through);
    // The columns are not put in order here: if the first lies after the last, ColumnRange gives
    // an empty range and TransposePart cancels.
    return ColumnRange(grid, first ? first->GetIndex() : 0, last ? last->GetIndex() : grid.GetSystemCount() - 1,
                       staff);
  }
  return ColumnRange(grid, 0, grid.GetSystemCount() - 1, staff);
}

ETransposeOutcome TransposePart(CPart& part, CEditTransaction& transaction, const std::vector<CMeasure*>& selected,
                                const TTransposeCommand& command) {
  const CSystemManager* grid = part.GetGrid();
  if (!grid) return ETransposeOutcome::kCancelled;
  const std::vector<CMeasure*> range =
      TransposeRangeMeasures(*grid, command.range, command.from, command.through, command.staff, selected);
  // Returning before Begin leaves the transaction untouched, so an empty range adds no undo step.
  if (range.empty()) return ETransposeOutcome::kCancelled;
  CTransposeJob job(nullptr, range, part.GetIndex(), command.from, command.through, command.oldKey, command.newKey,
                    command.staff, command.voice, command.adjustStems, command.transposeSymbols, command.kind,
                    command.strategy, command.oldClef, command.moveRests);
  transaction.Begin(cmd::kStepTranspose);
  switch (command.kind) {
    case TTransposeCommand::kClef:
      job.SetParameters(transaction, command.newClef, command.octaves, command.askChord);
      break;
    case TTransposeCommand::kKey:
      // The amount is a difference in fifths that the job adds to each measure's own key: from 0
      // to 2 it is 2, and a measure in -1 goes to 1.
      job.SetParameters(transaction, command.newKey - command.oldKey, command.direction, command.askChord);
      break;
    default:
      job.SetParameters(transaction, command.semitones, command.direction, command.askChord);
      break;
  }
  const int32_t result = job.RunWithProgress();
  // A failed run is taken back whole: half a transposition is worse than
  // none.
  if (result != 0 && job.IsFailed()) {
    transaction.Abort();
    return ETransposeOutcome::kFailed;
  }
  // A run that returned 0 also closes the step opened above.
  transaction.End();
  return result != 0 ? ETransposeOutcome::kTransposed : ETransposeOutcome::kCancelled;
}
