// The controller's cursor: re-derived from its indexes whenever the score's
// layout counter moved, and the view's status read through it.

#include <string>

#include "editing/controller/EditController.h"
#include "editing/controller/ScoreViewServices.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

bool CEditController::ResyncCursor() {
  const bool hasLine = m_cursor.Resync(m_score);
  m_painter.ResetLayout(m_view ? m_view->GetPageArrangement() : 1);
  if (m_score) {
    m_score->PublishLayout(m_painter);
    m_painter.ComputeTextSize();
  }
  // Display items live in the rows' pools, which the new layout may reuse.
  m_touchedItem = nullptr;
  return hasLine;
}

bool CEditController::RefreshCursor() {
  if (!m_cursor.IsFresh(m_score)) return ResyncCursor();
  return m_cursor.GetLine() != nullptr;
}

void CEditController::EnsureCursorValid() {
  if (CPart* part = GetCurrentPart()) part->RebuildPages();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
}

void CEditController::SetCursor(int32_t page, int32_t line, int32_t row) {
  m_cursor.SetIndexes(page, line, row);
  (void)ResyncCursor();  // out-of-range indexes are clamped
}

bool CEditController::SelectPageAt(const TViewPoint& point) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const double toLayout = 100.0 / m_painter.GetZoom();
  const int index = m_painter.FindPageAt({TruncToInt(point.x * toLayout), TruncToInt(point.y * toLayout)});
  if (index < 0 || index == m_cursor.GetPageIndex()) return false;
  m_cursor.SetIndexes(index, m_cursor.GetLineIndex(), m_cursor.GetRowIndex());
  (void)ResyncCursor();  // out-of-range indexes are clamped
  return true;
}

void CEditController::MoveCursorTo(TDisplayItem* item) {
  if (!item || !item->row || !item->row->GetLine() || !item->row->GetLine()->GetPage()) return;
  CStaffRow* row = item->row;
  CPageLine* line = row->GetLine();
  CPage* page = line->GetPage();
  m_cursor.SetIndexes(page->GetScoreIndex(), page->GetLineIndex(line), line->GetRowIndex(row));
  (void)ResyncCursor();  // out-of-range indexes are clamped
  m_touchedItem = item;
}

CPart* CEditController::GetCurrentPart() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  return m_cursor.GetPart();
}

CPage* CEditController::GetCurrentPage() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  return m_cursor.GetPage();
}

CPageLine* CEditController::GetCurrentLine() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  return m_cursor.GetLine();
}

CStaffRow* CEditController::GetCurrentRow() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  return m_cursor.GetRow();
}

// While drawing the controller cannot resync; a cursor taken before the
// layout changed gives nothing rather than objects that may be gone.
const CPage* CEditController::GetCurrentPage() const {
  return m_cursor.IsFresh(m_score) ? m_cursor.GetPage() : nullptr;
}

const CPageLine* CEditController::GetCurrentLine() const {
  return m_cursor.IsFresh(m_score) ? m_cursor.GetLine() : nullptr;
}

const CStaffRow* CEditController::GetCurrentRow() const {
  return m_cursor.IsFresh(m_score) ? m_cursor.GetRow() : nullptr;
}

TGfxPoint CEditController::GetScrollOrigin() {
  const CPage* page = GetCurrentPage();
  return page ? m_painter.GetPageOriginPixels(page->GetScoreIndex()) : TGfxPoint{};
}

TGfxSize CEditController::GetPageSize() {
  const CPage* page = GetCurrentPage();
  if (!page) return {};
  int32_t width = 0;
  int32_t height = 0;
  page->GetSize(width, height);
  return {m_painter.ToDevice(width), m_painter.ToDevice(height)};
}

std::string CEditController::GetPageName() {
  const CPage* page = GetCurrentPage();
  return page ? std::to_string(page->GetNumber() + 1) : std::string("?");
}

int32_t CEditController::GetPartNumber() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  return m_cursor.GetPartNumber();
}

int32_t CEditController::GetPageNumber() {
  const CPage* page = GetCurrentPage();
  return page ? page->GetNumber() : 0;
}

int32_t CEditController::GetPageCount() {
  const CPart* part = GetCurrentPart();
  return part ? part->GetPageCount() : 0;
}

TGfxPoint CEditController::GetPageOrigin(bool first) {
  const CPart* part = GetCurrentPart();
  const CPage* page = part ? (first ? part->GetFirstPage() : part->GetLastPage()) : nullptr;
  return page ? m_painter.GetPageOriginPixels(page->GetScoreIndex()) : TGfxPoint{};
}

int32_t CEditController::GetPartCount() const { return m_score ? m_score->GetPartCount() : 0; }
