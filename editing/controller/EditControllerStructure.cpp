// The view's commands on the frame of the score: bar columns of the current
// page line, staves and ossia staves, parts and empty pages. Each change is
// one undo step under its command's label; the part is laid out again and
// the cursor re-read after it.

#include <algorithm>
#include <vector>

#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "formatting/symbols/BracketDlg.h"
#include "notation/BarlineChunk.h"
#include "notation/LongChunkData.h"
#include "notation/OssiaChunkData.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PartDescription.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Every staff from the top sorts the voices of its measures again, from its
// first measure on along the staff.
void ReorderStructureVoices(CEditTransaction& transaction, CSystemManager& grid) {
  for (CStaff* staff : grid.GetStaves()) {
    // Empty staff slots and staves without a first measure are skipped.
    CMeasure* first = staff ? staff->GetMeasure(0) : nullptr;
    if (first) first->ReorderVoices(transaction, false, false);
  }
}

// A column inserted before the first of a line takes over the line's start:
// the break mark that opened the line moves to the new column's left
// barline.
void HandOverLineStart(CEditTransaction& transaction, CSystem& taken, CSystem& inserted) {
  // After the insertion this barline stands between the new column and the old one, while the new
  // column's left barline now opens the line. If both are the same object there is nothing to
  // move.
  CBarlineChunk* between = taken.GetLeftBarline();
  CBarlineChunk* start = inserted.GetLeftBarline();
  if (!between || !start || between == start) return;
  const int32_t mode = between->GetParam(kBarlineBreak);
  // An automatic break is no mark of its own, so neither barline needs a change.
  if (mode == kBreakAuto) return;
  start->ChangeParam(transaction, kBarlineBreak, mode);
  // Without this reset the old column would keep its break and be split from the new one in front
  // of it.
  between->ChangeParam(transaction, kBarlineBreak, kBreakAuto);
}

}  // namespace

// The common ending of the structure commands. Pages are rebuilt first and the cursor is read from
// the new layout afterwards; rows and lines fetched before the call must not be used after it.
void CEditController::RelayoutAndResync() {
  if (CPart* part = m_cursor.GetPart()) part->RebuildPages();
  m_cursor.Invalidate();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
}

// ---- bar columns ----

bool CEditController::AddSystem() { return InsertSystemBeside(true); }

bool CEditController::InsertSystem() { return InsertSystemBeside(false); }

bool CEditController::InsertSystemBeside(bool below) {
  CPageLine* line = GetCurrentLine();
  CPage* page = GetCurrentPage();
  // The neighbour is the line's last column when adding after it and the first when inserting
  // before it. It also supplies the parameters for the new column.
  CSystem* taken = line ? (below ? line->GetLastSystem() : line->GetFirstSystem()) : nullptr;
  CSystemManager* grid = taken ? taken->GetManager() : nullptr;
  if (!grid || !page) return false;
  const int32_t width = page->GetContentWidth();
  CEditLevel level(m_transaction, below ? cmd::kStepInsertSystemBelow : cmd::kStepInsertSystemAbove);
  const int32_t index = grid->IndexOfSystem(taken);
  // If the first column has index 4, the new one takes 4 and the old one moves to 5. If the last
  // has index 7, the new one goes in at 8.
  CSystem* inserted = grid->InsertSystem(m_transaction, below ? index + 1 : index, below ? 0 : 1);
  if (!inserted) return false;
  taken->CopyParamsTo(*inserted, m_transaction, true, false);
  // Only an insertion before the line's first column can displace the mark that opens the line.
  if (!below) HandOverLineStart(m_transaction, *taken, *inserted);
  // The new column gets the page's content width, read before the insertion, whatever its
  // neighbour's width.
  inserted->Resize(m_transaction, width);
  ReorderStructureVoices(m_transaction, *grid);
  level.End();
  RelayoutAndResync();
  return true;
}

// Deletes the bar columns from the line's first to its last. If a part consists of just three
// columns on this line, the first two are deleted while the count is 3 and then 2, and the third
// is emptied when the count reaches 1.
bool CEditController::RemoveLineColumns() {
  CPageLine* line = GetCurrentLine();
  CSystem* column = line ? line->GetFirstSystem() : nullptr;
  CSystem* last = line ? line->GetLastSystem() : nullptr;
  CSystemManager* grid = column ? column->GetManager() : nullptr;
  if (!grid || !last) return false;
  CEditLevel level(m_transaction, cmd::kStepDeleteSystem);
  while (column) {
    // The successor has to be read before Delete takes the column out of the chain.
    CSystem* next = column->GetNextSystem();
    if (grid->GetSystemCount() == 1) {
      // A part keeps one bar column: the last one is emptied instead.
      column->ClearContents(m_transaction);
      break;
    }
    // Compared before the deletion, because the column's pointer shouldn't be relied on
    // afterwards. This check keeps the loop from running on into the next line.
    const bool wasLast = column == last;
    column->Delete(m_transaction);
    if (wasLast) break;
    column = next;
  }
  ReorderStructureVoices(m_transaction, *grid);
  level.End();
  RelayoutAndResync();
  return true;
}

// ---- staves ----

bool CEditController::CanRemoveStaff() {
  const CPageLine* line = GetCurrentLine();
  // The line must keep at least one regular row, so two are needed before one may go.
  return line && line->CountRegularRows() > 1;
}

bool CEditController::RemoveCurrentStaff() {
  if (!CanRemoveStaff()) return false;
  CStaffRow* row = GetCurrentRow();
  if (!row) return false;
  row->DeleteStaffOnLine(m_transaction);
  RelayoutAndResync();
  return true;
}

bool CEditController::CanInsertStaff() {
  const CPart* part = GetCurrentPart();
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  const CPageLine* line = GetCurrentLine();
  const CStaffRow* row = GetCurrentRow();
  if (!grid) return false;
  // With fewer than two regular staves there is no neighbour that could be hidden on this line, so
  // inserting is allowed at once.
  if (grid->CountRegularStaves() < 2) return true;
  if (!line || !row || !row->GetStaff()) return false;
  const int32_t r = row->IsOssia() ? 0 : grid->IndexOfRegularStaff(row->GetStaff());
  // The neighbour is the staff above, or the one below for the first staff: index 2 checks 1, and
  // index 0 checks 1. An ossia row counts as index 0. Inserting is allowed only if that neighbour
  // exists and isn't shown on the line.
  const int32_t neighbour = r > 0 ? r - 1 : r + 1;
  const CStaff* staff = grid->GetRegularStaff(neighbour);
  return staff && !line->HasStaff(staff);
}

// ---- ossia staves ----

CStaffRow* CEditController::PlaceCursorAt(const TViewPoint& point, int32_t& lineX) {
  (void)SelectPageAt(point);
  CPage* page = GetCurrentPage();
  if (!page) return nullptr;
  // The zoom is a percentage. At 200 the factor is 0.5, so a view coordinate of 600 becomes 300
  // before the page's origin is subtracted.
  const double toLayout = 100.0 / m_painter.GetZoom();
  const TGfxPoint origin = m_painter.GetPageOrigin(page->GetScoreIndex());
  const int32_t x = TruncToInt(point.x * toLayout) - origin.x;
  const int32_t y = TruncToInt(point.y * toLayout) - origin.y;
  for (int32_t l = 0; l < page->GetLineCount(); ++l) {
    CPageLine* line = page->GetLine(l);
    for (int32_t r = 0; line && r < line->GetRowCount(); ++r) {
      CStaffRow* row = line->GetRow(r);
      const int32_t top = line->GetRowY(row);
      // A row also answers for half the space on either side of it. With its top at 500, 40 above,
      // a height of 80 and 60 below, it takes y from 480 to 610, both included, and the first row
      // that matches wins.
      if (y < top - row->GetSpaceAbove() / 2 || y > top + row->GetStaffHeight() + row->GetSpaceBelow() / 2) continue;
      m_cursor.SetIndexes(page->GetScoreIndex(), l, r);
      (void)ResyncCursor();  // the indexes were just read from the layout
      // Callers need x counted from the start of the line's music, so margin and indent are taken
      // off. If no row is hit, lineX keeps the caller's value.
      lineX = x - page->GetSetup().LeftMargin - line->GetLeftIndent();
      return GetCurrentRow();
    }
  }
  return nullptr;
}

bool CEditController::InsertOssiaAt(const TViewPoint& point, bool above) {
  int32_t x = 0;
  CStaffRow* row = PlaceCursorAt(point, x);
  return row && InsertOssia(row, x, above);
}

bool CEditController::InsertOssia(CStaffRow* row, int32_t lineX, bool above) {
  CPageLine* line = row ? row->GetLine() : nullptr;
  int32_t offset = 0;
  CMeasure* clicked = row ? row->FindMeasureAt(lineX, offset, false) : nullptr;
  if (!line || !clicked || !row->GetStaff()) return false;
  CEditLevel level(m_transaction, above ? cmd::kStepInsertOssiaAbove : cmd::kStepInsertOssiaBelow);
  // Next to an existing ossia the new staff takes over that one's kind; only beside an ordinary
  // staff does the chosen side decide it.
  const int32_t kind = row->IsOssia() ? row->GetStaff()->GetOssiaKind() : (above ? kOssiaAbove : kOssiaBelow);
  CStaff* ossia = line->AddStaff(m_transaction, row, !above, kind, lineX);
  // The ossia's measure is taken from the same column as the clicked one, and the span below
  // covers it from position 0 to the maximum, so a single whole bar is marked.
  CMeasure* measure = ossia ? ossia->GetMeasure(clicked->GetColumnIndex()) : nullptr;
  if (!measure) return false;
  if (!CreateOssiaSpan(m_transaction, measure, 0, measure, CMeasureChunk::kMaxPosition)) return false;
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  level.End();
  RelayoutAndResync();
  return true;
}

bool CEditController::CanRemoveOssia() {
  const CStaffRow* row = GetCurrentRow();
  return row && row->IsOssia();
}

bool CEditController::RemoveOssiaAt(const TViewPoint& point) {
  int32_t x = 0;
  CStaffRow* row = PlaceCursorAt(point, x);
  return row && RemoveOssia(row, x);
}

bool CEditController::RemoveOssia(CStaffRow* row, int32_t lineX) {
  CPageLine* line = row ? row->GetLine() : nullptr;
  CStaff* staff = row ? row->GetStaff() : nullptr;
  if (!line || !staff || !row->IsOssia()) return false;
  // The ranges come from the row's display lists.
  if (!row->IsListsBuilt()) line->RefreshDisplayLists(false);
  // An id of 0 means that no ossia range lies at this x, and the command ends before an undo level
  // is opened.
  const uint32_t id = row->FindOssiaRangeAt(lineX);
  CLongChunkData* span = id ? staff->FindSpanById(id) : nullptr;
  if (!span) return false;
  CEditLevel level(m_transaction, cmd::kStepDeleteOssia);
  (void)span->DeleteUndoable(m_transaction, 0);  // a span that stays keeps the staff shown
  // The staff itself is deleted only when the update after removing the span answers false.
  if (!staff->UpdateOssiaMeasures(m_transaction)) (void)staff->Delete(m_transaction);
  level.End();
  RelayoutAndResync();
  return true;
}

// ---- parts and pages ----

bool CEditController::InsertPartAbove(IScoreCommandHost& host) { return InsertPartBeside(host, false); }

bool CEditController::InsertPartBelow(IScoreCommandHost& host) { return InsertPartBeside(host, true); }

bool CEditController::InsertPartBeside(IScoreCommandHost& host, bool below) {
  CPart* current = GetCurrentPart();
  if (!current || !m_score) return false;
  TPartInfo info;
  // The dialog starts from the current part's layout, held in a copy, so cancelling leaves that
  // part untouched.
  TPageLayout layout = current->GetLayout();
  if (!host.RunNewPartDlg(info, layout)) return false;
  // For a current part at index 1, the new part goes in at 1 when placed above and at 2 when
  // placed below.
  const int index = m_score->IndexOfPart(current) + (below ? 1 : 0);
  CPart* part = m_score->AddPartFromTemplate(index, m_transaction, info, layout);
  if (!part) return false;
  // The new part is laid out directly, because RelayoutAndResync would rebuild the part the cursor
  // is still in.
  part->RebuildPages();
  const CPage* first = part->GetFirstPage();
  SetCursor(first ? first->GetScoreIndex() : 0, 0, 0);
  ShowCursorPage();
  return true;
}

bool CEditController::CanRemovePart() const { return m_score && m_score->GetPartCount() >= 2; }

bool CEditController::RemovePart() {
  CPart* current = GetCurrentPart();
  if (!current || !CanRemovePart()) return false;
  // Worked out before the deletion, while the part still has an index. Removing part 2 leads to
  // part 1; removing part 0 stays at 0, where the following part has moved up.
  const int next = std::max(0, m_score->IndexOfPart(current) - 1);
  m_score->DeletePart(current, m_transaction);
  const CPart* part = m_score->GetPartAt(next);
  // The cursor needs a page to go to, so the whole score is laid out if the part has none yet.
  if (part && part->GetPageCount() == 0) (void)m_score->RebuildPages(nullptr);  // it answers 1
  const CPage* first = part ? part->GetFirstPage() : nullptr;
  SetCursor(first ? first->GetScoreIndex() : 0, 0, 0);
  ShowCursorPage();
  return true;
}

bool CEditController::AddEmptyPages(IScoreCommandHost& host) {
  CPart* part = GetCurrentPart();
  const CPage* page = GetCurrentPage();
  const CPageLine* line = GetCurrentLine();
  if (!part || !page || !line) return false;
  // The dialog opens with one page, shaped like the current page in lines and like the current
  // line in bars.
  int32_t pages = 1;
  int32_t lines = page->GetLineCount();
  int32_t bars = line->GetColumnCount();
  if (!host.RunAddEmptyPagesDlg(pages, lines, bars)) return false;
  CEditLevel level(m_transaction, cmd::kStepAddEmptyPages);
  // The part is given a total number of lines: 2 pages of 5 lines make 10. A page or line count
  // below 1 is taken as 1.
  part->AddLines(m_transaction, std::max(pages, 1) * std::max(lines, 1), bars);
  level.End();
  RelayoutAndResync();
  return true;
}

// ---- brackets ----

int32_t CEditController::GetBracketing() {
  const CStaffRow* row = GetCurrentRow();
  const uint32_t flags = row && row->GetStaff() ? row->GetStaff()->GetBracketFlags() : 0;
  // Bracket bits are tested first, so a staff that carries both kinds is reported as a bracket
  // group.
  if (flags & bracket::kBracketBits) return kBracketGroup;
  if (flags & bracket::kGrandStaffBits) return kGrandStaffGroup;
  return kNoGroup;
}

bool CEditController::SetBracketing(int32_t kind) {
  CPart* part = GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid || (kind != kNoGroup && kind != kBracketGroup && kind != kGrandStaffGroup)) return false;
  // The grouping is worked out in this table first; the staves aren't changed until the loop
  // below.
  TBracketTable table = BuildBracketTable(*grid);
  if (table.empty()) return false;
  // The logic of the bracketing window, which these commands never show.
  CBracketDlg logic(table);
  (void)logic.Apply(CBracketDlg::kClearGroups, false, true);
  // The old groups are cleared before this, so the new kind doesn't mix with them. For kNoGroup
  // the clearing is all that is needed.
  if (kind != kNoGroup) (void)logic.Apply(kind, false, true);
  CEditLevel level(m_transaction, cmd::kStepChangeBracketing);
  for (const TBracketEntry& entry : table) {
    // Staves whose flags stay the same are left out of the undo step.
    if (entry.flags != entry.staff->GetBracketFlags()) entry.staff->SetBracketFlags(m_transaction, entry.flags);
  }
  level.End();
  RelayoutAndResync();
  return true;
}
