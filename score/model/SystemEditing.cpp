// The undoable changes of a bar column and its removal from the grid.

#include <algorithm>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SystemOperations.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "notation/BarlineChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

// The id of a new time signature on the column.
uint32_t NewSignatureId(CEditTransaction& transaction, const CSystem& column) {
  const CSystemManager* grid = column.GetManager();
  return NewObjectId(transaction, grid ? grid->GetIdCounter() : nullptr);
}

}  // namespace

void CSystem::SetFavParam(CEditTransaction& transaction, int index, int32_t value) {
  // The step names this column of the grid, so it applies.
  Change<COpSystemFavSysParam>(transaction, this, index, value);
}

void CSystem::Resize(CEditTransaction& transaction, int32_t width) {
  // The step names this column of the grid, so it applies.
  Change<COpSystemResize>(transaction, this, width);
}

void CSystem::ScaleLayout(CEditTransaction& transaction, int32_t percent) {
  const auto scaled = [percent](int32_t value) { return static_cast<int32_t>(int64_t{value} * percent / 100); };
  for (int index = 0; index < static_cast<int>(m_params.size()); ++index) {
    SetFavParam(transaction, index, scaled(GetParam(index)));
  }
  Resize(transaction, scaled(m_width));
  for (const auto& measure : m_measures) {
    if (measure) measure->ScaleSpacing(transaction, percent);
  }
}

CTimeSignatureChunk* CSystem::SetTimeSignature(CEditTransaction& transaction, int32_t numerator,
                                               int32_t denominator) {
  CTimeSignatureChunk* signature = m_timeSignature;
  if (signature && signature->GetNumerator() == numerator && signature->GetStoredDenominator() == denominator) {
    return signature;
  }
  if (!OwnsTimeSignature()) {
    // A fresh id on a column of the grid: the signature is made.
    Change<COpTimeSignatureIns>(transaction, this, NewSignatureId(transaction, *this));
  }
  if (m_timeSignature) {
    // The step names this column's own signature, so it applies.
    Change<COpTimeSignatureChg>(transaction, m_timeSignature, numerator, denominator, 1);
  }
  return m_timeSignature;
}

void CSystem::ReapplyTimeSignature(CEditTransaction& transaction) {
  if (!OwnsTimeSignature()) return;
  m_timeSignature->ChangeSignature(transaction, m_timeSignature->GetNumerator(),
                                   m_timeSignature->GetStoredDenominator(), 1);
}

void CSystem::SetMultiRest(CEditTransaction& transaction, int32_t count) {
  CEditLevel level(transaction, cmd::kStepInsertMultiMeasureRest);
  // The step names this column of the grid, so it applies.
  Change<COpSystemSetMultiRest>(transaction, this, count);
}

void CSystem::Delete(CEditTransaction& transaction) {
  // A grid keeps one bar column: a column cannot be inserted into an empty
  // grid, so an undoable deletion of the last one could not be taken back.
  if (!transaction.IsDirect() && m_manager && m_manager->GetSystemCount() == 1) return;
  // Piece by piece, so that undo gives each piece back; a direct deletion
  // takes the column whole.
  PrepareUndo(transaction, [&] {
    if (CSystem* next = GetNextSystem()) MoveSignaturesTo(transaction, *next);
    for (int i = kSystemLineSpace; i <= kSystemSpaceAbove; ++i) SetFavParam(transaction, i, 0);
    RecordForRemoval(transaction);
    for (int32_t i = GetMeasureCount() - 1; i >= 0; --i) {
      if (CMeasure* measure = GetMeasure(i)) measure->DeleteUndoable(transaction);
    }
    ClearContents(transaction);
  });
  // The column is gone once this has run.
  (void)TryChange<COpSystemDel>(transaction, this, 1);
}

void CSystem::ClearContents(CEditTransaction& transaction) {
  PrepareUndo(transaction, [&] {
    Resize(transaction, m_width);
    for (CBarlineChunk* barline : {m_leftBarline, m_rightBarline}) {
      if (barline) barline->ChangeParam(transaction, kBarlineKind, barline->GetKind());
    }
  });
  if (OwnsTimeSignature()) m_timeSignature->Delete(transaction);
  for (const auto& measure : m_measures) {
    if (measure) measure->Clear(transaction, false);
  }
}

void CSystem::MoveSignaturesTo(CEditTransaction& transaction, CSystem& other) {
  if (!OwnsTimeSignature() || other.OwnsTimeSignature()) return;
  const int32_t numerator = m_timeSignature->GetNumerator();
  const int32_t denominator = m_timeSignature->GetStoredDenominator();
  const int32_t courtesy = m_timeSignature->GetCourtesy();
  m_timeSignature->Delete(transaction);
  other.PlaceOwnSignature(transaction, numerator, denominator, courtesy);
}

void CSystem::PlaceOwnSignature(CEditTransaction& transaction, int32_t numerator, int32_t denominator,
                                int32_t courtesy) {
  // The signature is found again on the column; the pointer is not needed here.
  if (!OwnsTimeSignature()) (void)InsertTimeSignature(transaction, this, NewSignatureId(transaction, *this));
  if (OwnsTimeSignature()) m_timeSignature->ChangeSignature(transaction, numerator, denominator, courtesy);
}

void CSystem::Absorb(CSystem& next, CEditTransaction& transaction, bool keepPositions) {
  const int32_t count = std::max(m_multiRestCount, next.m_multiRestCount);
  const int32_t slots = std::min(GetMeasureCount(), next.GetMeasureCount());
  for (int32_t i = 0; i < slots; ++i) {
    CMeasure* measure = GetMeasure(i);
    CMeasure* other = next.GetMeasure(i);
    if (measure && other) measure->JoinWith(*other, transaction, keepPositions);
  }
  if (count != 0 && CountTimeColumns() == 0) SetMultiRest(transaction, count);
}

int32_t CSystem::CountSelectedColumns() const {
  int32_t count = 0;
  for (const auto& measure : m_measures) {
    if (measure) count += measure->CountSelectedColumns();
  }
  return count;
}

int32_t CSystem::CountTimeColumns() const {
  int32_t count = 0;
  for (const auto& measure : m_measures) {
    if (!measure) continue;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      if (chunk->GetTag() == tags::kVertical) ++count;
    }
  }
  return count;
}

void CSystem::UpdateColumnTimes() {
  for (const auto& measure : m_measures) {
    if (measure) measure->UpdateColumnTimes(false);
  }
}

void CSystem::ReleaseColumnTimes() {
  if (m_columnTimesHeld == 0 || --m_columnTimesHeld != 0) return;
  for (const auto& measure : m_measures) {
    if (measure) measure->UpdateColumnTimesIfDue();
  }
}

void CSystem::ClearWholeMeasureSelection() {
  for (const auto& measure : m_measures) {
    if (measure) measure->DeselectMeasure();
  }
}

void CSystem::DeselectAll() {
  for (const auto& measure : m_measures) {
    if (measure) measure->DeselectAll();
  }
  if (m_timeSignature) m_timeSignature->Deselect();
}

std::unique_ptr<CSystem> CSystem::LeaveGrid(int flag, CRemovedList* removed) {
  std::unique_ptr<CSystem> owned = m_manager ? m_manager->RemoveSystem(this, flag != 0, removed) : nullptr;
  // A column that no grid holds is its own.
  if (!owned) owned.reset(this);
  return owned;
}

// The column given back is deleted as the owner goes.
void CSystem::RemoveFromGrid(int flag) { (void)LeaveGrid(flag, nullptr); }

void CSystem::DeleteDirect(int flag, CRemovedList* removed) {
  const std::unique_ptr<CSystem> self = LeaveGrid(flag, removed);
  NoteRemoved(removed, this);
  for (const auto& measure : m_measures) NoteRemoved(removed, measure.get());
  if (OwnsTimeSignature() && m_timeSignature->GetColumns().size() == 1) NoteRemoved(removed, m_timeSignature);
}

void CSystem::RecordForRemoval(CEditTransaction& transaction) {
  // Recorded from the column while it stands, these steps apply.
  transaction.Perform(std::make_unique<COpSystemSetMultiRest>(this, m_multiRestCount));
  transaction.Perform(std::make_unique<COpSystemFavSysParam>(this, kSystemMetreFlag, GetParam(kSystemMetreFlag)));
  // The column goes with its left barline.
  if (m_leftBarline) m_leftBarline->RecordForRemoval(transaction);
}
