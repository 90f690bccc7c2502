// Spacing, staff lines and visibility over the measures of a staff.

#include <algorithm>

#include "score/model/Measure.h"
#include "score/model/Staff.h"

// Sets spacing, staff lines and visibility on all measures or on a range of them, passing over
// null entries. The three setters for a single distance take no transaction and write straight to
// the measures; the other changes of spacing, lines and visibility go through the caller's
// transaction. Ranges include both ends and are clamped to the staff, so callers may pass bounds
// that lie outside it.
void CStaff::SetTopDistanceAll(int32_t value) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetParam(CMeasure::kParamTopDistance, value);
  }
}

void CStaff::SetBottomDistanceAll(int32_t value) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetParam(CMeasure::kParamBottomDistance, value);
  }
}

void CStaff::SetLineDistanceAll(int32_t value) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetParam(CMeasure::kParamLineDistance, value);
  }
}

void CStaff::SetSpacingAll(CEditTransaction& transaction, int32_t above, int32_t below, int32_t line) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetSpacing(transaction, above, below, line);
  }
}

void CStaff::SpreadFirstVisibleSpacing(CEditTransaction& transaction) {
  const CMeasure* visible = GetFirstVisibleMeasure();
  // A line distance of -1 in the first visible measure means there is no spacing to hand on, so
  // the hidden measures keep theirs.
  if (!visible || visible->GetParam(CMeasure::kParamLineDistance) == -1) return;
  const int32_t above = visible->GetParam(CMeasure::kParamTopDistance);
  const int32_t below = visible->GetParam(CMeasure::kParamBottomDistance);
  const int32_t line = visible->GetParam(CMeasure::kParamLineDistance);
  for (CMeasure* measure : m_measures) {
    // Stops at the source itself. If measures 0 and 1 are hidden and 2 is the first visible, only
    // 0 and 1 take its spacing.
    if (measure == visible) break;
    if (measure) measure->SetSpacing(transaction, above, below, line);
  }
}

void CStaff::SetLineSpacing(CEditTransaction& transaction, int32_t value, int32_t first, int32_t last) {
  // With eight measures, a range of -3 to 99 becomes 0 to 7. On an empty staff last becomes -1 and
  // the loop does not run.
  last = std::min(last, GetMeasureCount() - 1);
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    if (CMeasure* measure = GetMeasure(i)) measure->ChangeParam(transaction, CMeasure::kParamLineDistance, value);
  }
}

void CStaff::SetLineSetup(CEditTransaction& transaction, int32_t first, int32_t last, int32_t count, int32_t bottom,
                          uint32_t hidden) {
  last = std::min(last, GetMeasureCount() - 1);
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    CMeasure* measure = GetMeasure(i);
    if (!measure) continue;
    measure->ChangeParam(transaction, CMeasure::kParamLineCount, count);
    measure->ChangeParam(transaction, CMeasure::kParamBottomLinePosition, bottom);
    // The parameter is signed, so the mask is cast with its bits kept.
    measure->ChangeParam(transaction, CMeasure::kParamHiddenLines, static_cast<int32_t>(hidden));
  }
}

void CStaff::ShowMeasures(CEditTransaction& transaction, int32_t first, int32_t last) {
  last = std::min(last, GetMeasureCount() - 1);
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    CMeasure* measure = GetMeasure(i);
    // Measures already visible are left out, so the transaction gets no change for them;
    // ShowAllMeasures makes the call for each one.
    if (measure && !measure->IsVisible()) measure->SetVisible(transaction, true);
  }
}

void CStaff::ShowAllMeasures(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetVisible(transaction, true);
  }
}

void CStaff::HideAllMeasures(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetVisible(transaction, false);
  }
}

void CStaff::DeleteAllMeasures(CEditTransaction& transaction) {
  // Goes from last to first, so that a measure leaving the list does not shift the indexes still
  // to be visited.
  for (int32_t i = GetMeasureCount() - 1; i >= 0; --i) {
    if (CMeasure* measure = GetMeasure(i)) measure->DeleteUndoable(transaction);
  }
}

void CStaff::UpdateAllColumnTimes() {
  for (CMeasure* measure : m_measures) {
    // MakeTablatureStaff calls this last, once its empty columns have been removed.
    if (measure) measure->UpdateColumnTimes(false);
  }
}
