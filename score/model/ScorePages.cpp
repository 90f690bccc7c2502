// The laid-out pages of all parts of a score.

#include <algorithm>

#include "score/layout/Page.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SpanLayout.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

// A null part lays out the pages of all parts. The layout counter advances either way, and the
// result is 1 in both cases, so it tells the caller nothing.
int CScore::RebuildPages(CPart* part) {
  const bool scrollView = m_pageMode == kScrollView;
  if (part) {
    part->RebuildPagesOf(scrollView);
  } else {
    for (const auto& each : m_parts) each->RebuildPagesOf(scrollView);
  }
  AdvanceLayoutCounter();
  return 1;
}

// Joins the parts' pages in part order and gives each page its position as score index. With parts
// of 2 and 3 pages, the second part's first page gets index 2.
void CScore::RebuildPageList() {
  m_pages.clear();
  size_t count = 0;
  for (const auto& part : m_parts) count += static_cast<size_t>(part->GetPageCount());
  m_pages.reserve(count);
  for (const auto& part : m_parts) part->AppendPagesTo(m_pages);
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->SetScoreIndex(static_cast<int32_t>(i));
  AdvanceLayoutCounter();
}

// Compares pointers in a linear search; a page outside the list gives -1.
int32_t CScore::IndexOfPage(const CPage* page) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int32_t>(it - m_pages.begin());
}

void CScore::ResetPageLines() {
  for (CPage* page : m_pages) page->RefreshLines();
}

void LayOutSpans(CScore& score) {
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    // A part without a grid ends this loop before its first pass.
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      if (CStaff* staff = grid->GetStaff(s)) staff->LayoutSpans();
    }
  }
}
