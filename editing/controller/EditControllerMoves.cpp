// Moves of the view's cursor between pages, parts and page lines, and the
// Go To command. None changes the score; after each the cursor is re-read
// at once and the view shows its page.

#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A line index past every line of a page; the cursor clamps it to the last.
constexpr int32_t kLastLine = 0x7fffffff;

}  // namespace

void CEditController::ShowCursorPage() {
  m_cursor.Invalidate();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_view) return;
  const CPage* page = m_cursor.GetPage();
  if (page) m_view->ScrollTo(m_painter.GetPageOriginPixels(page->GetScoreIndex()));
  m_view->Invalidate();
}

void CEditController::MoveCursor(int32_t page, int32_t line) {
  m_cursor.SetIndexes(page, line, 0);
  ShowCursorPage();
}

void CEditController::RedrawView() {
  m_cursor.Invalidate();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (m_view) m_view->Invalidate();
}

void CEditController::UpdateAllViews() {
  if (m_view) m_view->UpdateAllViews();
}

// ---- pages of the whole score (the view's previous and next page) ----

bool CEditController::CanActivateNextPage() {
  const CPage* page = GetCurrentPage();
  return page && m_score && page->GetScoreIndex() + 1 < static_cast<int32_t>(m_score->GetPages().size());
}

bool CEditController::CanActivatePrevPage() { return GetCurrentPage() && GetPageIndex() > 0; }

void CEditController::ActivateNextPage() {
  if (CanActivateNextPage()) MoveCursor(GetPageIndex() + 1, 0);
}

void CEditController::ActivatePrevPage() {
  if (CanActivatePrevPage()) MoveCursor(GetPageIndex() - 1, 0);
}

// ---- the queries of the dialogs' previous and next buttons ----

bool CEditController::HasNextPart() {
  const CPart* part = GetCurrentPart();
  return part && m_score && m_score->IndexOfPart(part) < m_score->GetPartCount() - 1;
}

bool CEditController::HasPrevPart() {
  const CPart* part = GetCurrentPart();
  return part && m_score && m_score->IndexOfPart(part) > 0;
}

bool CEditController::HasNextPage() {
  const CPart* part = GetCurrentPart();
  const CPage* page = GetCurrentPage();
  if (!part || !page) return false;
  return HasNextPart() || part->GetPageIndex(page) < part->GetPageCount() - 1;
}

bool CEditController::HasPrevPage() {
  const CPart* part = GetCurrentPart();
  const CPage* page = GetCurrentPage();
  if (!part || !page) return false;
  return HasPrevPart() || part->GetPageIndex(page) > 0;
}

bool CEditController::HasNextLine() {
  const CPage* page = GetCurrentPage();
  const CPageLine* line = GetCurrentLine();
  return HasNextPage() || (page && line && !page->IsLastLine(line));
}

bool CEditController::HasPrevLine() {
  const CPage* page = GetCurrentPage();
  const CPageLine* line = GetCurrentLine();
  return HasPrevPage() || (page && line && page->GetLineIndex(line) > 0);
}

// ---- the moves ----

void CEditController::NextLine() {
  const CPage* page = GetCurrentPage();
  const CPageLine* line = GetCurrentLine();
  if (!page || !line) return;
  if (!page->IsLastLine(line)) {
    MoveCursor(GetPageIndex(), page->GetLineIndex(line) + 1);
  } else if (HasNextPage()) {
    MoveCursor(GetPageIndex() + 1, 0);
  }
}

void CEditController::PrevLine() {
  const CPage* page = GetCurrentPage();
  const CPageLine* line = GetCurrentLine();
  if (!page || !line) return;
  const int32_t index = page->GetLineIndex(line);
  if (index > 0) {
    MoveCursor(GetPageIndex(), index - 1);
  } else if (HasPrevPage()) {
    MoveCursor(GetPageIndex() - 1, kLastLine);
  }
}

void CEditController::NextPage() {
  if (HasNextPage()) MoveCursor(GetPageIndex() + 1, 0);
}

void CEditController::PrevPage() {
  if (HasPrevPage()) MoveCursor(GetPageIndex() - 1, 0);
}

void CEditController::NextPart() {
  const CPart* part = GetCurrentPart();
  const CPage* last = part ? part->GetLastPage() : nullptr;
  if (last && HasNextPart()) MoveCursor(last->GetScoreIndex() + 1, 0);
}

void CEditController::PrevPart() {
  const CPart* part = GetCurrentPart();
  const CPage* first = part ? part->GetFirstPage() : nullptr;
  if (first && HasPrevPart()) MoveCursor(first->GetScoreIndex() - 1, 0);
}

void CEditController::GoTo(int32_t kind, int32_t number) {
  if (!GetCurrentPage()) return;
  switch (kind) {
    case TGotoValues::kPart: {
      const CPart* part = m_score->GetPartAt(std::clamp(number - 1, 0, m_score->GetPartCount() - 1));
      const CPage* first = part ? part->GetFirstPage() : nullptr;
      if (first) MoveCursor(first->GetScoreIndex(), 0);
      break;
    }
    case TGotoValues::kPage:
      MoveCursor(std::max(number - 1, 0), 0);
      break;
    case TGotoValues::kBarColumn: {
      const CPart* part = GetCurrentPart();
      const CPageLine* line = part ? part->FindLineByColumnIndex(number) : nullptr;
      const CPage* page = line ? line->GetPage() : nullptr;
      if (page) MoveCursor(page->GetScoreIndex(), page->GetLineIndex(line));
      break;
    }
    default:
      break;
  }
}

bool CEditController::GoToDialog(IScoreCommandHost& host) {
  const CPart* part = GetCurrentPart();
  const CPageLine* line = GetCurrentLine();
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid || !line || !m_score) return false;
  TGotoValues values;
  values.partNumber = m_score->IndexOfPart(part) + 1;
  values.pageNumber = GetPageIndex() + 1;
  // The dialog's measure range is in bar numbers: it starts from the bar
  // that begins the line.
  values.firstColumnNumber = line->GetFirstSystem() ? line->GetFirstSystem()->GetStartBarNumber() : 0;
  values.partCount = m_score->GetPartCount();
  values.pageCount = static_cast<int32_t>(m_score->GetPages().size());
  values.firstBarNumber = grid->GetStartBarlineValue();
  values.lastBarNumber = grid->GetEndBarlineValue();
  values.number = values.pageNumber;
  if (!host.RunGotoDlg(values)) return false;
  if (values.kind != TGotoValues::kBarColumn) {
    GoTo(values.kind, values.number);
    return true;
  }
  // A bar number becomes the index of the column that holds it; one past
  // the last bar (the closing barline's number) is the last column.
  const CSystem* column = grid->FindSystemByBarNumber(values.number);
  if (!column && values.number >= grid->GetStartBarlineValue()) column = grid->GetLastSystem();
  if (column) GoTo(TGotoValues::kBarColumn, column->GetIndex());
  return true;
}
