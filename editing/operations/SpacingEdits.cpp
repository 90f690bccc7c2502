/*
 * Writes staff and system spacings into the layout through a transaction, and keeps one undo step
 * open across repeated previews. CSpacingStep tracks whether its step has begun; the two free
 * functions begin none themselves and write into the step their caller has open.
 */
#include "editing/operations/SpacingEdits.h"

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"

void CSpacingStep::Open(CEditTransaction& transaction) {
  // Drop and Keep each close one step, so a repeated call must not begin a second.
  if (m_open) return;
  transaction.Begin(cmd::kStepChangeSpacing);
  m_open = true;
}

void CSpacingStep::Drop(CEditTransaction& transaction) {
  if (m_open) transaction.Abort();
  m_open = false;
}

void CSpacingStep::Keep(CEditTransaction& transaction) {
  if (m_open) transaction.End();
  m_open = false;
}

void ApplyLineSpacing(CEditTransaction& transaction, CPageLine& line, const std::vector<TRowSpacing>& rows,
                      int32_t verticalGap, int32_t extraTop, bool fromLineOn) {
  // The shorter count ends the loop: with 3 entries and 5 rows, rows 3 and 4 keep their spacing.
  for (int32_t j = 0; j < static_cast<int32_t>(rows.size()) && j < line.GetRowCount(); ++j) {
    const TRowSpacing& row = rows[static_cast<size_t>(j)];
    line.SetStaffSpacing(transaction, j, row.top, row.bottom, row.line, fromLineOn);
  }
  line.SetVerticalGap(transaction, verticalGap, fromLineOn);
  line.SetExtraTop(transaction, extraTop);
}

void CopySpacingToAllSystems(CEditTransaction& transaction, CPart& part, const CPageLine& line, int32_t verticalGap) {
  const CPage* first = part.GetFirstPage();
  // Without a first line the gap is skipped, but the staves below are still set.
  if (CPageLine* firstLine = first && first->GetLineCount() > 0 ? first->GetLine(0) : nullptr) {
    firstLine->SetVerticalGap(transaction, verticalGap, true);
  }
  for (int32_t j = 0; j < line.GetRowCount(); ++j) {
    const CStaffRow* row = line.GetRow(j);
    if (CStaff* staff = row ? row->GetStaff() : nullptr) {
      staff->SetSpacingAll(transaction, row->GetSpaceAbove(), row->GetSpaceBelow(), row->GetStaffSpace());
    }
  }
}
