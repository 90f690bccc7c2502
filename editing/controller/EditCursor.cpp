/*
 * Turns remembered page, line and row indexes into object pointers and ties them to the layout
 * counter read at that moment. SetIndexes only stores numbers and clears the stamp, so the
 * pointers still belong to the old place until Resync runs.
 */
#include "editing/controller/EditCursor.h"

#include <algorithm>

#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

void CEditCursor::SetIndexes(int32_t page, int32_t line, int32_t row) {
  m_pageIndex = page;
  m_lineIndex = line;
  m_rowIndex = row;
  m_stamp = 0;
}

bool CEditCursor::IsFresh(const CScore* score) const {
  return score && m_stamp != 0 && m_stamp == score->GetLayoutCounter();
}

void CEditCursor::Drop() {
  m_part = nullptr;
  m_page = nullptr;
  m_line = nullptr;
  m_row = nullptr;
}

bool CEditCursor::Resync(CScore* score) {
  Drop();
  if (!score) {
    m_pageIndex = -1;
    m_stamp = 0;
    return false;
  }
  // Stamped before the early returns, so a score without pages or lines also counts as fresh, its
  // missing objects null.
  m_stamp = score->GetLayoutCounter();
  const auto& pages = score->GetPages();
  const auto pageCount = static_cast<int32_t>(pages.size());
  if (pageCount == 0) {
    m_pageIndex = -1;
    return false;
  }
  // The clamped index is kept: 7 with three pages becomes 2 and stays 2 if pages are added later.
  m_pageIndex = std::clamp(m_pageIndex, 0, pageCount - 1);
  m_page = pages[static_cast<size_t>(m_pageIndex)];
  m_part = m_page->GetPart();
  m_partNumber = m_part ? m_part->GetIndex() : 0;
  if (m_page->GetLineCount() == 0) return false;
  m_lineIndex = std::clamp(m_lineIndex, 0, m_page->GetLineCount() - 1);
  m_line = m_page->GetLine(m_lineIndex);
  // A line without rows leaves no row; once it has rows again the first
  // one is taken rather than none.
  const int32_t rowCount = m_line->GetRowCount();
  m_rowIndex = rowCount > 0 ? std::clamp(m_rowIndex, 0, rowCount - 1) : -1;
  if (m_rowIndex >= 0) m_row = m_line->GetRow(m_rowIndex);
  return true;
}
