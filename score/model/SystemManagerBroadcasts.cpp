// Whole-part commands that every bar column, or every staff, of the grid
// carries out in turn.

#include <algorithm>
#include <map>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Common time, as "Unify Score" writes it.
constexpr int32_t kCommonNumerator = 4;
constexpr int32_t kCommonDenominator = 0;
constexpr int32_t kCommonKind = 1;

// The tempo mark or word of the column that stands latest in its bar; on a
// tie the first found. Null when the column has none.
const ITempoChange* LatestTempoChange(const CSystem& column) {
  // The search covers the measures of all staves in the column, so a mark in any staff can win.
  // GetTime is compared directly across measures, and the strict comparison keeps the earlier find
  // on equal times.
  const ITempoChange* latest = nullptr;
  for (int32_t i = 0; i < column.GetMeasureCount(); ++i) {
    const CMeasure* measure = column.GetMeasure(i);
    if (!measure) continue;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      // Chunks that are not tempo changes give null from the cast and are passed over.
      const auto* tempo = dynamic_cast<const ITempoChange*>(chunk);
      if (tempo && (!latest || tempo->GetTime() > latest->GetTime())) latest = tempo;
    }
  }
  return latest;
}

}  // namespace

// Empty staff slots are skipped, and a grid without staves gives false.
bool CSystemManager::HasPercussionStaff() const {
  return std::any_of(m_staves.begin(), m_staves.end(),
                     [](const auto& staff) { return staff && staff->IsPercussionStaff(); });
}

// Works in two steps per column: the selected content goes first, and only then is the column
// tested for being wholly hidden.
void CSystemManager::DeleteHiddenSystems(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // Deleting a column changes the list being walked.
  const std::vector<CSystem*> columns = GetSystems();
  for (CSystem* column : columns) {
    if (!column) continue;
    column->DeleteSelected(transaction);
    if (!column->AllMeasuresHidden()) continue;
    // The count is read afresh for each column, so the grid is never emptied here: with three
    // columns all hidden, the first two are deleted and the third is reset to a single cell. No
    // other column is left to visit after that.
    if (GetSystemCount() == 1) {
      ResetToSingleCell(transaction);
      break;
    }
    column->Delete(transaction);
  }
  // Asked for only after the loop, since the column that was first may have been deleted.
  if (CSystem* first = GetFirstSystem()) first->ReorderVoices(transaction, false);
}

// Must run from left to right, because each column's start tempo is read after the step before has
// set it. With a start of 120 and a single mark of 90 in the second column, the second starts at
// 120, the third and fourth at 90. The first column's start tempo is only read, and an empty slot
// breaks the chain: the column after it keeps the start tempo it had.
void CSystemManager::PropagateTempo() {
  for (size_t i = 0; i + 1 < m_systems.size(); ++i) {
    CSystem* column = m_systems[i].get();
    CSystem* next = m_systems[i + 1].get();
    if (!column || !next) continue;
    const ITempoChange* latest = LatestTempoChange(*column);
    next->SetStartTempo(latest ? latest->GetTempo() : column->GetStartTempo());
  }
}

void CSystemManager::CollectSelection(CSelection& selection) const {
  for (const auto& column : m_systems) {
    if (column) column->CollectSelected(selection);
  }
}

void CSystemManager::RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles) {
  for (const auto& column : m_systems) {
    if (column) column->RemapTextStyles(transaction, styles);
  }
}

void CSystemManager::ReapplyTextStyle(CEditTransaction& transaction, int style) {
  for (const auto& column : m_systems) {
    if (column) column->ResetTextStyle(transaction, style);
  }
}

void CSystemManager::AssignTextStyle(CEditTransaction& transaction, int style) {
  for (const auto& column : m_systems) {
    if (column) column->SetSelectedTextStyle(transaction, style);
  }
}

void CSystemManager::ShiftPageImageIndexes(int32_t delta) {
  for (const auto& column : m_systems) {
    if (column) column->ShiftPageImageIndex(delta);
  }
}

void CSystemManager::RespaceAllSystems(CEditTransaction& transaction) {
  for (const auto& column : m_systems) {
    if (column) column->Respace(transaction);
  }
}

// True means that at least one column qualified and was respaced, not that its spacing changed.
bool CSystemManager::RespaceSelectedSystems(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& column : m_systems) {
    if (!column || !column->AnyWholeMeasureSelected()) continue;
    column->Respace(transaction);
    any = true;
  }
  return any;
}

bool CSystemManager::AutoBeamSelected(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& column : m_systems) {
    // The call stands in the condition without a test of the flag, so later columns are still
    // rebeamed after one has reported a change.
    if (column && column->RebeamSelected(transaction)) any = true;
  }
  return any;
}

void CSystemManager::UnifyKeySignaturesByColumn(CEditTransaction& transaction) {
  for (const auto& column : m_systems) {
    if (column) column->UnifyKeySignatures(transaction);
  }
}

// Leaves one column's grid untouched, as the loop starts at the second. A column that has a
// signature it does not own is left alone.
void CSystemManager::UnifyTimeSignatures(CEditTransaction& transaction) {
  CSystem* first = GetFirstSystem();
  if (!first) return;
  CEditLevel level(transaction, 0);
  for (size_t i = 1; i < m_systems.size(); ++i) {
    CSystem* column = m_systems[i].get();
    if (!column) continue;
    if (!column->GetTimeSignature()) {
      // The first column's own signature is never replaced: it takes the
      // unlinked columns into its run instead.
      if (first->OwnsTimeSignature()) {
        LinkTimeSignatures();
        continue;
      }
      // The new signature is put at the first column, not at the one lacking it. Once the first
      // column owns it, later columns without one take the linking branch above. A failed
      // insertion gives null and the loop goes on.
      CTimeSignatureChunk* signature = InsertTimeSignature(transaction, first, NewObjectId(transaction, m_idCounter));
      if (signature) signature->ChangeSignature(transaction, kCommonNumerator, kCommonDenominator, kCommonKind);
    } else if (column->OwnsTimeSignature()) {
      // The signature stands on its column, so it goes.
      (void)column->GetTimeSignature()->Delete(transaction);
    }
  }
}

void CSystemManager::RemoveEmptyContent(CEditTransaction& transaction) {
  for (const auto& column : m_systems) {
    if (column) column->RemoveEmptyTimeColumns(transaction);
  }
  for (const auto& staff : m_staves) {
    if (staff) staff->DeleteEmptySpans(transaction);
  }
}

bool CSystemManager::CompressTempoControllers(CEditTransaction& transaction, double factor) {
  bool any = false;
  for (const auto& staff : m_staves) {
    // As with rebeaming, each staff is compressed even when an earlier one has already set the
    // result.
    if (staff && staff->CompressTempoMarks(transaction, factor)) any = true;
  }
  return any;
}

void CSystemManager::SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SetDynamicsVolumes(transaction, volume, level);
  }
}

void CSystemManager::SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SetTempoSymbols(transaction, tempo, word);
  }
}

void CSystemManager::SetStemParam(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SetDurationParams(transaction, index, value, chords, rests);
  }
}

void CSystemManager::SetSelectedStemParam(CEditTransaction& transaction, int32_t value) {
  for (const auto& staff : m_staves) {
    // The staff is tested in the loop condition, so an empty staff slot gives no rounds; measure
    // slots may be empty too.
    for (int32_t m = 0; staff && m < staff->GetMeasureCount(); ++m) {
      if (CMeasure* measure = staff->GetMeasure(m)) measure->SetSelectedStemParam(transaction, value);
    }
  }
}

// Either staff may be null, and the other still gets its pan events. The caller chooses both; they
// are not looked up in this grid.
void CSystemManager::SetPianoPans(CEditTransaction& transaction, CStaff* upper, CStaff* lower) {
  if (upper) upper->InsertPanEvents(transaction, kUpperPan);
  if (lower) lower->InsertPanEvents(transaction, kLowerPan);
}
