// The undoable changes of a staff, its ossia staves on demand and its removal
// from the grid.

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/StaffOperations.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "notation/LongChunkData.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

}  // namespace

void CStaff::SetNames(CEditTransaction& transaction, const std::string& name, const std::string& abbreviation) {
  const std::string ownName = name == GetTemplateName(false) ? std::string() : name;
  const std::string ownAbbreviation = abbreviation == GetTemplateName(true) ? std::string() : abbreviation;
  // The step names this staff of the score, so it applies.
  Change<COpStaffNameAbbr>(transaction, this, ownName, ownAbbreviation);
}

void CStaff::SetStaffTemplate(CEditTransaction& transaction, int32_t index) {
  // The step names this staff of the score, so it applies.
  Change<COpStaffTemplate>(transaction, this, index);
}

void CStaff::SetBracketFlags(CEditTransaction& transaction, uint32_t flags) {
  // The step names this staff of the score, so it applies.
  Change<COpStaffBracketing>(transaction, this, flags);
}

void CStaff::SetPercussionMaps(CEditTransaction& transaction, const TPercussionMaps& maps) {
  CEditLevel level(transaction, cmd::kStepChangeDrumSet);
  // The step names this staff of the score, so it applies.
  Change<COpStaffDrumSet>(transaction, this, maps);
}

CStaff* CStaff::GetOrCreateOssiaAbove(CEditTransaction& transaction, int32_t n, const CStaff* model) {
  const int32_t count = CountOssiaAbove();
  if (count < 0 || n < 0 || n > count) return nullptr;
  if (n < count) return GetOssiaAbove(n);
  return GetOrCreateOssia(transaction, n, kOssiaAbove, GetIndex(), model);
}

CStaff* CStaff::GetOrCreateOssiaBelow(CEditTransaction& transaction, int32_t n, const CStaff* model) {
  const int32_t count = CountOssiaBelow();
  if (count < 0 || n < 0 || n > count) return nullptr;
  if (n < count) return GetOssiaBelow(n);
  return GetOrCreateOssia(transaction, n, kOssiaBelow, GetIndex() + 1 + count, model);
}

CStaff* CStaff::GetOrCreateOssia(CEditTransaction& transaction, int32_t n, int32_t kind, int32_t index,
                                 const CStaff* model) {
  (void)n;
  CPart* part = GetPart();
  if (!part || !m_manager) return nullptr;
  const uint32_t id = NewObjectId(transaction, m_manager->GetIdCounter());
  // The staff, its measures and their spacing are one step.
  CEditLevel level(transaction, 0);
  // The step names a part and a fresh staff id, so it applies.
  Change<COpStaffIns>(transaction, part, index, id, kind);
  CStaff* staff = m_manager->FillNewStaff(transaction, id, nullptr);
  TakeSpacingOf(staff, model, transaction);
  return staff;
}

void CStaff::TakeSpacingOf(CStaff* staff, const CStaff* model, CEditTransaction& transaction) {
  const CMeasure* first = model ? model->GetMeasure(0) : nullptr;
  if (!staff || !first) return;
  for (int32_t column = 0; column < staff->GetMeasureCount(); ++column) {
    CMeasure* measure = staff->GetMeasure(column);
    if (!measure) continue;
    for (int index : {CMeasure::kParamTopDistance, CMeasure::kParamBottomDistance, CMeasure::kParamLineDistance}) {
      measure->ChangeParam(transaction, index, first->GetParam(index));
    }
  }
}

bool CStaff::Delete(CEditTransaction& transaction) {
  if (!ResolvesIdPaths(transaction) || !m_manager) return false;
  CEditLevel level(transaction, cmd::kStepDeleteStaff);
  if (!IsOssia()) {
    // The neighbours are read again after each deletion; one that stays
    // (its removal was refused) ends the walk.
    for (CStaff* above = GetPrevStaff(); above && above->GetOssiaKind() == kOssiaAbove;) {
      const uint32_t id = above->GetId();
      above->Delete(transaction);
      above = GetPrevStaff();
      if (above && above->GetId() == id) break;
    }
    for (CStaff* below = GetNextStaff(); below && below->GetOssiaKind() == kOssiaBelow;) {
      const uint32_t id = below->GetId();
      below->Delete(transaction);
      below = GetNextStaff();
      if (below && below->GetId() == id) break;
    }
  }
  DeleteAllSpans(transaction);
  for (int32_t i = GetMeasureCount() - 1; i >= 0; --i) {
    if (CMeasure* measure = GetMeasure(i)) measure->DeleteUndoable(transaction);
  }
  RecordForRemoval(transaction);
  // The staff is gone once this has run.
  return transaction.Execute(std::make_unique<COpStaffDel>(this));
}

void CStaff::DeleteAllSpans(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  while (!m_spans.empty()) {
    CLongChunkData* first = m_spans.front();
    const uint32_t id = first->GetId();
    // The loop checks that the span is gone and stops when it stays.
    (void)first->DeleteUndoable(transaction, 0);
    // A span that refused to go would be asked forever.
    if (!m_spans.empty() && m_spans.front()->GetId() == id) break;
  }
  if (CPart* part = GetPart()) part->RebuildPages();
}

void CStaff::RecordForRemoval(CEditTransaction& transaction) {
  SetBracketFlags(transaction, m_bracketFlags);
  SetPercussionMaps(transaction, m_percussionMaps);
  // Recorded from the staff while it stands, both steps apply.
  transaction.Perform(std::make_unique<COpStaffNameAbbr>(this, m_name, m_abbreviation));
  transaction.Perform(std::make_unique<COpStaffTemplate>(this, m_templateIndex));
}
