// A part's laid-out pages and the layout edits that work line by line.

#include <algorithm>

#include "editing/undo/EditLevel.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

// Keeps the part's pages in m_pages, where the grid's pagination puts them, and answers lookups by
// index, neighbour, bar number or column from that list. The list owns its pages, so a pointer
// handed out here must not be kept across a rebuild or a change of score. Edits that run through
// the pages reach nothing until pages have been built. Edits that change the grid's content finish
// with RebuildPages, so that the pages follow it.
void CPart::SetScore(CScore* score) {
  // Pages are laid out with the score's layout pools, so those made under the former score go
  // before the pointer changes. Setting the same score again keeps them.
  if (score != m_score) m_pages.clear();
  m_score = score;
}

void CPart::RebuildPagesOf(bool scrollView) {
  // Without a score there are no pools to lay out with; the pages then stay as they were.
  if (!m_score || !m_grid) return;
  m_grid->Paginate(m_pages, m_layout, scrollView, m_score->GetLayoutPools());
}

CPage* CPart::GetPage(int32_t n) const {
  return n >= 0 && n < GetPageCount() ? m_pages[static_cast<size_t>(n)].get() : nullptr;
}

int32_t CPart::GetPageIndex(const CPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i].get() == page) return static_cast<int32_t>(i);
  }
  return -1;
}

CPage* CPart::GetPreviousPage(const CPage* page) const {
  const int32_t index = GetPageIndex(page);
  // Index 0 and the -1 of an unknown page both end in null here.
  return index > 0 ? GetPage(index - 1) : nullptr;
}

CPage* CPart::GetNextPage(const CPage* page) const {
  const int32_t index = GetPageIndex(page);
  // The test keeps an unknown page from yielding the first one, as -1 + 1 would be 0. Past the
  // last page, GetPage itself returns null.
  return index >= 0 ? GetPage(index + 1) : nullptr;
}

void CPart::AppendPagesTo(std::vector<CPage*>& list) const {
  for (const auto& page : m_pages) list.push_back(page.get());
}

namespace {

template <typename Find>
CPageLine* FirstLineFound(const std::vector<std::unique_ptr<CPage>>& pages, Find find) {
  for (const auto& page : pages) {
    if (CPageLine* line = find(*page)) return line;
  }
  return nullptr;
}

}  // namespace

CPageLine* CPart::FindLineByBarNumber(int32_t number) const {
  return FirstLineFound(m_pages, [number](const CPage& page) { return page.FindLineByBarNumber(number); });
}

CPageLine* CPart::FindLineByColumnIndex(int32_t index) const {
  return FirstLineFound(m_pages, [index](const CPage& page) { return page.FindLineByColumnIndex(index); });
}

CPageLine* CPart::FindLineOfColumn(const CSystem* column) const {
  return FirstLineFound(m_pages, [column](const CPage& page) { return page.FindLineOfColumn(column); });
}

void CPart::UniformLineSpacing(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  for (const auto& page : m_pages) page->UniformLineSpacing(transaction);
}

void CPart::DeleteStaffFrom(CEditTransaction& transaction, const CStaff* staff, int32_t firstColumn) {
  for (const auto& page : m_pages) page->DeleteStaffFrom(transaction, staff, firstColumn);
}

// A row of keep belongs to the staff of the same index, and a false entry deletes that voice.
// Staves without a row keep all their voices: with 2 rows and 5 staves, staves 0 and 1 alone are
// touched.
void CPart::DeleteVoicesAndRebuild(CEditTransaction& transaction, const std::vector<std::array<bool, 4>>& keep) {
  constexpr size_t kMaxStaves = 100;
  if (!m_grid) return;
  const size_t staves = std::min({keep.size(), kMaxStaves, static_cast<size_t>(m_grid->GetStaffCount())});
  for (size_t s = 0; s < staves; ++s) {
    const CStaff* staff = m_grid->GetStaff(static_cast<int32_t>(s));
    for (int32_t voice = 0; voice < CStaff::kVoices; ++voice) {
      if (keep[s][static_cast<size_t>(voice)]) continue;
      for (int32_t m = 0; staff && m < staff->GetMeasureCount(); ++m) {
        if (CMeasure* measure = staff->GetMeasure(m)) measure->DeleteVoice(transaction, voice);
      }
    }
  }
  RebuildPages();
}

namespace {

// Wider than any page: pagination lays such a column out alone on its line.
constexpr int32_t kOverWideColumn = 429496729;

}  // namespace

void CPart::AddLines(CEditTransaction& transaction, int32_t count, int32_t barsPerLine) {
  if (!m_grid) return;
  // Taken once, before anything is appended, so all new columns copy the former last column and
  // not each other.
  const CSystem* model = m_grid->GetLastSystem();
  if (!model) return;
  // At least one bar per line, which also keeps the division below from dividing by zero.
  const int32_t perLine = std::max(barsPerLine, 1);
  const auto appendColumn = [&](int32_t width) {
    CSystem* column = m_grid->InsertSystem(transaction, m_grid->GetSystemCount(), 0);
    if (!column) return column;
    column->Resize(transaction, width);
    column->ShowRegularMeasures(transaction);
    model->CopyParamsTo(*column, transaction, true, false);
    return column;
  };
  for (int32_t n = 0; n < count; ++n) {
    CSystem* first = appendColumn(kOverWideColumn);
    if (!first) return;
    // The new column is on no line until the pages are laid out again, so this must come before
    // the search for its line.
    RebuildPagesOf(false);
    const CPageLine* line = FindLineOfColumn(first);
    // Whole-number division: 1000 over 3 bars gives 333 each and leaves 1 unused. If no line holds
    // the column, its own layout width is divided instead.
    const int32_t width = (line ? line->GetWidth() : first->GetLayoutWidth()) / perLine;
    first->Resize(transaction, width);
    for (int32_t i = 1; i < perLine; ++i) {
      if (!appendColumn(width)) return;
    }
  }
  // The columns appended after the last layout in the loop, and the narrowed first one, reach the
  // pages here.
  RebuildPages();
}
