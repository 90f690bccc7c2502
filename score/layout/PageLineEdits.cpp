// Edits the format dialogs and the editor make to one page line: line
// parameters, spacing and visibility of a staff on the line, column widths,
// merging and breaking lines, and inserting staves next to a row.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/PartOperations.h"
#include "notation/BarlineChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/UserNotices.h"

namespace {

// The gap left between the two halves of a broken line (5 mm).
constexpr int32_t kBreakGap = 1800;
// The staves GetUsedVoices has room for: 100 staves with 4 voices each fill its 400 entries.
constexpr int32_t kVoiceTableStaves = 100;

}  // namespace

// ---- line parameters ----

void CPageLine::SetVerticalGap(CEditTransaction& transaction, int32_t value, bool toEnd) {
  CSystem* first = GetFirstSystem();
  if (!first) return;
  if (!toEnd) {
    for (const TLineColumn& entry : m_columns) entry.column->SetFavParam(transaction, kSystemLineSpace, value);
    return;
  }
  // Starts at the line's own first column and follows the links between columns, so it covers this
  // line and runs on past its end.
  for (CSystem* column = first; column; column = column->GetNextSystem()) {
    column->SetFavParam(transaction, kSystemLineSpace, value);
  }
}

void CPageLine::SetExtraTop(CEditTransaction& transaction, int32_t value) {
  if (CSystem* first = GetFirstSystem()) first->SetFavParam(transaction, kSystemSpaceAbove, value);
}

void CPageLine::SetExtraTopAll(CEditTransaction& transaction, int32_t value) {
  for (const TLineColumn& entry : m_columns) entry.column->SetFavParam(transaction, kSystemSpaceAbove, value);
}

void CPageLine::SetNameOffset(CEditTransaction& transaction, int32_t value) {
  for (const TLineColumn& entry : m_columns) entry.column->SetFavParam(transaction, kSystemNameOffset, value);
}

void CPageLine::SetLeftIndent(CEditTransaction& transaction, int32_t value) {
  // Comes before the indent is written: at the end of the part it copies from the line's first
  // column, which must still hold its old values then.
  UniformLineSpacing(transaction);
  if (CSystem* first = GetFirstSystem()) first->SetFavParam(transaction, kSystemLeftIndent, value);
}

void CPageLine::SetRightIndent(CEditTransaction& transaction, int32_t value) {
  UniformLineSpacing(transaction);
  if (CSystem* first = GetFirstSystem()) first->SetFavParam(transaction, kSystemRightIndent, value);
}

// ---- one staff on the line ----

namespace {

// The operation on the staff's measures in the line's columns, or from the
// line's first column to the end of the staff.
template <typename Operation>
void ForStaffOnLine(const std::vector<TLineColumn>& columns, CStaff& staff, bool toEnd, Operation&& operation) {
  if (columns.empty()) return;
  if (toEnd) {
    // The range opens at the staff's measure in the line's first column, and the null end leaves
    // it open to the end of the staff. If the staff has no measure there, nothing is changed.
    const CMeasure* from = staff.GetMeasure(columns.front().column->GetIndex());
    if (from) staff.ApplyToRange(operation, from, nullptr);
    return;
  }
  for (const TLineColumn& entry : columns) {
    // Column and measure are matched by the column's index in the part, not by its place on the
    // line. A staff without a measure there is passed over.
    if (CMeasure* measure = staff.GetMeasure(entry.column->GetIndex())) operation(*measure);
  }
}

// Null when the column is null or has no manager. ClearStaff also asks for the index before the
// first staff and the one after the last, and its searches end on a null answer.
CStaff* StaffAt(const CSystem* column, int32_t index) {
  const CSystemManager* grid = column ? column->GetManager() : nullptr;
  return grid ? grid->GetStaff(index) : nullptr;
}

}  // namespace

void CPageLine::SetStaffSpacing(CEditTransaction& transaction, int32_t rowIndex, int32_t above, int32_t below,
                                int32_t lineDistance, bool toEnd) {
  // rowIndex counts the rows shown on this line, whereas the staffIndex of ShowStaff and
  // ClearStaff counts the grid's staves, hidden ones and ossias included.
  const CStaffRow* row = GetRow(rowIndex);
  if (!row || !row->GetStaff()) return;
  ForStaffOnLine(m_columns, *row->GetStaff(), toEnd,
                 [&](CMeasure& measure) { measure.SetSpacing(transaction, above, below, lineDistance); });
}

void CPageLine::ShowStaff(CEditTransaction& transaction, int32_t staffIndex, bool toEnd) {
  CStaff* staff = StaffAt(GetFirstSystem(), staffIndex);
  if (!staff) return;
  ForStaffOnLine(m_columns, *staff, toEnd, [&](CMeasure& measure) { measure.SetVisible(transaction, true); });
}

// With the flags 1, 0, 1, 1, staff 0 gets bits 0, 2 and 3, which is 13. Staff 1 would start at
// entry 4, past the end, so all its voices count as shown and it gets 15.
uint32_t ShownVoicesOf(const std::vector<uint8_t>& voiceFlags, int32_t staffIndex) {
  uint32_t shown = 0;
  for (int32_t voice = 0; voice < 4; ++voice) {
    const size_t at = static_cast<size_t>(staffIndex) * 4 + static_cast<size_t>(voice);
    // The negative index is tested before the list is read, because its cast to an unsigned value
    // wraps. Such a staff has all four voices shown.
    if (staffIndex < 0 || at >= voiceFlags.size() || voiceFlags[at] != 0) shown |= 1u << voice;
  }
  return shown;
}

void CPageLine::HideVoices(CEditTransaction& transaction, const std::vector<uint8_t>& voiceFlags, bool toEnd) {
  const CSystem* first = GetFirstSystem();
  const CSystemManager* grid = first ? first->GetManager() : nullptr;
  if (!grid) return;
  for (int32_t s = 0; s < grid->GetStaffCount(); ++s) {
    CStaff* staff = grid->GetStaff(s);
    const uint32_t shown = ShownVoicesOf(voiceFlags, s);
    // 0xF means that all four voices stay shown, so the staff needs no edit and none is made on
    // its measures.
    if (!staff || shown == 0xFu) continue;
    ForStaffOnLine(m_columns, *staff, toEnd, [&](CMeasure& measure) { measure.HideVoices(transaction, shown); });
  }
}

void CPageLine::ClearStaff(CEditTransaction& transaction, int32_t staffIndex, bool toEnd) {
  const CSystem* first = GetFirstSystem();
  CStaff* staff = StaffAt(first, staffIndex);
  if (!staff) return;
  // The staff's own ossias stand directly above (kind 1) and below (kind 2).
  int32_t top = staffIndex;
  while (StaffAt(first, top - 1) && StaffAt(first, top - 1)->GetOssiaKind() == kOssiaAbove) --top;
  int32_t bottom = staffIndex;
  while (StaffAt(first, bottom + 1) && StaffAt(first, bottom + 1)->GetOssiaKind() == kOssiaBelow) ++bottom;
  // If staff 4 has an ossia above it at 3 and two below at 5 and 6, the run is 3 to 6. The
  // searches above have met each neighbour in the run, so StaffAt gives no null here.
  for (int32_t s = top; s <= bottom; ++s) {
    ForStaffOnLine(m_columns, *StaffAt(first, s), toEnd, [&](CMeasure& measure) { measure.Clear(transaction, true); });
  }
}

void CPageLine::GetUsedVoices(std::array<int32_t, 400>& used) const {
  // Staves without a row on this line keep these zeros, just like voices that are not used.
  used.fill(0);
  for (const auto& row : m_rows) {
    const int32_t staff = row->GetStaffIndex();
    // Keeps the index below inside the 400 entries; a row beyond the table is left out.
    if (staff < 0 || staff >= kVoiceTableStaves) continue;
    for (int32_t voice = 0; voice < 4; ++voice) {
      // One measure on the line that uses the voice is enough.
      const bool inUse = std::any_of(row->GetMeasures().begin(), row->GetMeasures().end(),
                                     [voice](const CMeasure* measure) { return measure->IsVoiceUsed(voice); });
      // Voice 1 of staff 2 is entry 2 × 4 + 1 = 9, the same order as the flags read by
      // ShownVoicesOf.
      used[static_cast<size_t>(staff * 4 + voice)] = inUse ? 1 : 0;
    }
  }
}

// ---- column widths ----

void CPageLine::FreezeColumnWidths(CEditTransaction& transaction) {
  for (const TLineColumn& entry : m_columns) entry.column->Resize(transaction, entry.column->GetLayoutWidth());
}

void CPageLine::StretchColumns(CEditTransaction& transaction, int32_t delta) {
  // A line that has not been given a width has nothing to scale by, and the division below needs a
  // width other than zero.
  if (m_width == 0) return;
  // A width of 10000 and a delta of 2500 give 1.25, so a column laid out at 2000 becomes 2500. The
  // cast drops fractions column by column, so the sum can miss delta by a few units.
  const double factor = (static_cast<double>(delta) + m_width) / m_width;
  for (const TLineColumn& entry : m_columns) {
    entry.column->Resize(transaction, static_cast<int32_t>(entry.column->GetLayoutWidth() * factor));
  }
}

// ---- merging ----

namespace {

bool SameColumnCount(const CPageLine& line, const CPageLine* other, IUserNotices& notices) {
  // A missing neighbour is answered like a differing column count: the user gets the same notice
  // and the merge is refused.
  if (other && other->GetColumnCount() == line.GetColumnCount()) return true;
  notices.ShowNotice(kMsgMergeBarlinesDiffer, ENoticeIcon::kStop);
  return false;
}

std::vector<CSystem*> ColumnsOf(const CPageLine& line) {
  std::vector<CSystem*> columns;
  for (const TLineColumn& entry : line.GetColumns()) columns.push_back(entry.column);
  return columns;
}

// Column i of the source line moves into column i of the target line. The
// columns are taken first: every move deletes its source column.
bool MergeLines(const CPageLine& source, const CPageLine* target, CEditTransaction& transaction) {
  // Checked again without a notice, since the merge can be called without the CanMerge queries.
  // Equal counts also keep the index into the target's columns in range below.
  if (!target || target->GetColumnCount() != source.GetColumnCount()) return false;
  const std::vector<CSystem*> from = ColumnsOf(source);
  const std::vector<CSystem*> to = ColumnsOf(*target);
  for (size_t i = 0; i < from.size(); ++i) {
    if (!to[i]->MergeInto(*from[i], transaction)) return false;
  }
  return true;
}

}  // namespace

bool CPageLine::RelinkRows(const int32_t* staves, int32_t count, CEditTransaction& transaction, int32_t scope) {
  CSystem* first = GetSystem(0);
  CSystemManager* grid = first ? first->GetManager() : nullptr;
  // All the checks come before the first change, so a refusal leaves the transaction as it was. A
  // null list passes only with a count of 0.
  if (!grid || count != CountRegularRows() || (count > 0 && !staves)) return false;
  // One mark for each regular staff of the part. With three staves and two rows, 2, 0 passes, 1, 1
  // fails on its second entry, and 3 is out of range.
  std::vector<bool> taken(static_cast<size_t>(grid->CountRegularStaves()), false);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t staff = staves[i];
    if (staff < 0 || staff >= static_cast<int32_t>(taken.size()) || taken[static_cast<size_t>(staff)]) return false;
    taken[static_cast<size_t>(staff)] = true;
  }
  // Undone, this step ends here: the staves then link along their old
  // measures again.
  if (CPart* part = grid->GetPart()) {
    (void)transaction.Execute(std::make_unique<COpRelinkStaves>(part));  // a part that is there always relinks
  }
  CSystem* last = nullptr;
  for (const TLineColumn& entry : m_columns) {
    if (!entry.column) continue;
    entry.column->ReorderStaves(staves, count, transaction, 0);
    // Ends up as the last column that is not null, from which the columns after the line are
    // reached.
    last = entry.column;
  }
  if (scope == CSystem::kReorderFollowing && last) {
    // One call on the column after the line stands for all that follow, whereas the loop above
    // calls each column itself. At the end of the part there is none, and the work is done.
    if (CSystem* following = last->GetNextSystem()) {
      following->ReorderStaves(staves, count, transaction, CSystem::kReorderFollowing);
    }
  }
  return true;
}

bool CPageLine::CanMergeWithNext(IUserNotices& notices) const {
  // The neighbour may stand on another page. Without a page there is no neighbour, which
  // SameColumnCount refuses with the notice.
  return SameColumnCount(*this, m_page ? m_page->GetNextLine(this, true) : nullptr, notices);
}

bool CPageLine::CanMergeWithPrevious(IUserNotices& notices) const {
  return SameColumnCount(*this, m_page ? m_page->GetPrevLine(this, true) : nullptr, notices);
}

bool CPageLine::MergeWithPrevious(CEditTransaction& transaction) {
  // This line is the source here, so the columns of the previous line are the ones that remain.
  return MergeLines(*this, m_page ? m_page->GetPrevLine(this, true) : nullptr, transaction);
}

bool CPageLine::MergeWithNext(CEditTransaction& transaction) {
  const CPageLine* next = m_page ? m_page->GetNextLine(this, true) : nullptr;
  // The roles are turned round: the next line is the source and this line keeps its columns. The
  // null test must come first, because the source is passed by reference.
  return next && MergeLines(*next, this, transaction);
}

// ---- breaking ----

void CPageLine::BreakLineAt(CEditTransaction& transaction, const CBarlineChunk* barline, int32_t x) {
  CSystem* first = GetFirstSystem();
  CSystem* left = barline ? barline->GetLeftSystem() : nullptr;
  CSystem* right = barline ? barline->GetRightSystem() : nullptr;
  if (!first || !left || !right) return;
  // Read before any parameter or width changes, as the space above the right half is worked out
  // from it. An extra top of 200 and a height of 5000 give −4800, which lifts that half to this
  // line's level.
  const int32_t height = GetHeight();
  right->SetFavParam(transaction, kSystemLeftIndent, first->GetParam(kSystemLeftIndent) + x + kBreakGap);
  // The part of the line right of the barline is added to the right indent. With a width of 30000,
  // x at 12000 and both indents 0, the right half gets a left indent of 13800 and this line a
  // right indent of 19800.
  first->SetFavParam(transaction, kSystemRightIndent, first->GetParam(kSystemRightIndent) + m_width - x + kBreakGap);
  left->Resize(transaction, left->GetWidth() - kBreakGap);
  right->Resize(transaction, right->GetWidth() - kBreakGap);
  // The right half starts at the height of this line.
  right->SetFavParam(transaction, kSystemSpaceAbove, m_extraTop - height);
  // The right column now begins a line of its own, so its measures take the staff distances of
  // this line's first column, staff by staff.
  for (int32_t s = 0; s < first->GetMeasureCount(); ++s) {
    const CMeasure* model = first->GetMeasure(s);
    CMeasure* measure = right->GetMeasure(s);
    if (!model || !measure) continue;
    for (int param : {CMeasure::kParamTopDistance, CMeasure::kParamLineDistance, CMeasure::kParamBottomDistance,
                      CMeasure::kParamPositionCode}) {
      measure->ChangeParam(transaction, param, model->GetParam(param));
    }
  }
}
