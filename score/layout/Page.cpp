/*
 * Stacks page lines on one page's paper, decides whether another line still fits, and finds lines
 * by the bar columns they hold. AddLine builds a line's rows before it judges the height, and
 * takes ownership only once the line is accepted. The used height counts the lines alone, so title
 * and composer are added wherever the fit is tested. The searches go from top to bottom and return
 * pointers that the page still owns.
 */
#include "score/layout/Page.h"

#include "notation/BarlineChunk.h"
#include "score/layout/LayoutUnits.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/System.h"

CPage::CPage(const TPageSetup& setup, int32_t number, CPart* part) : m_setup(setup), m_number(number), m_part(part) {
  m_lines.reserve(10);
}

// Defined here because destroying the owned lines needs the complete CPageLine, which the header
// only declares.
CPage::~CPage() = default;

void CPage::GetSize(int32_t& width, int32_t& height) const {
  width = m_setup.Width;
  height = m_setup.Height;
}

int32_t CPage::GetContentWidth() const { return m_setup.Width - m_setup.LeftMargin - m_setup.RightMargin; }

int32_t CPage::GetContentHeight() const { return m_setup.Height - m_setup.TopMargin - m_setup.BottomMargin; }

CPageLine* CPage::GetLine(int32_t i) const {
  return i >= 0 && i < GetLineCount() ? m_lines[static_cast<size_t>(i)].get() : nullptr;
}

bool CPage::IsFirstLine(const CPageLine* line) const { return !m_lines.empty() && m_lines.front().get() == line; }

namespace {

template <typename Key>
CPageLine* FindLineBetween(const std::vector<std::unique_ptr<CPageLine>>& lines, int32_t n, Key key) {
  for (const auto& line : lines) {
    const CSystem* first = line->GetFirstSystem();
    const CSystem* last = line->GetLastSystem();
    // Both ends count: a line from bar 5 to bar 8 holds 8. Lines without bar columns are passed
    // over.
    if (first && last && key(first) <= n && n <= key(last)) return line.get();
  }
  return nullptr;
}

int32_t BarNumberOf(const CSystem* column) {
  return column->GetLeftBarline() ? column->GetLeftBarline()->GetBarNumber() : 0;
}

}  // namespace

CPageLine* CPage::FindLineByColumnIndex(int32_t index) const {
  return FindLineBetween(m_lines, index, [](const CSystem* column) { return column->GetIndex(); });
}

CPageLine* CPage::FindLineByBarNumber(int32_t number) const { return FindLineBetween(m_lines, number, BarNumberOf); }

CPageLine* CPage::FindLineOfColumn(const CSystem* column) const {
  for (const auto& line : m_lines) {
    if (line->FindColumn(column) >= 0) return line.get();
  }
  return nullptr;
}

bool CPage::AddLine(std::unique_ptr<CPageLine>& line, TLayoutPools& pools, bool closesPage) {
  line->SetWidth(GetContentWidth());
  line->BuildRows(pools);
  const int32_t contentHeight = GetContentHeight();
  const int64_t below = int64_t{m_titleHeight} + m_composerHeight + m_usedHeight + line->GetHeight();
  // Only a page that already has lines refuses a page break; otherwise the line would be refused
  // by every page in turn.
  if (!m_lines.empty() && line->StartsWithPageBreak()) return false;
  if (!m_lines.empty() && contentHeight < below) {
    const int64_t excess = below - contentHeight;
    // With 20000 of content height, 18000 used and a line of 3000, the excess is 1000, so a
    // closing line is accepted only if its spaces add up to at least 2000.
    if (!closesPage || 2 * excess > line->GetSpacesHeight()) return false;
    line->ShrinkToFit(ClampToLayout(excess));
  }
  if (line->GetHeight() > contentHeight) line->ShrinkToFit(ClampToLayout(int64_t{line->GetHeight()} - contentHeight));
  m_usedHeight = ClampToLayout(int64_t{m_usedHeight} + line->GetHeight());
  line->SetPage(this);
  line->ComputeColumnStarts();
  line->ComputeLineEnd();
  m_lines.push_back(std::move(line));
  return true;
}

void CPage::RefreshLines() {
  for (const auto& line : m_lines) {
    line->RefreshMetrics();
    for (int32_t r = 0; r < line->GetRowCount(); ++r) line->GetRow(r)->ClearDisplayLists();
  }
}

void CPage::UniformLineSpacing(CEditTransaction& transaction) {
  for (const auto& line : m_lines) line->UniformLineSpacing(transaction);
}

void CPage::DeleteStaffFrom(CEditTransaction& transaction, const CStaff* staff, int32_t firstColumn) {
  for (const auto& line : m_lines) {
    const CSystem* column = line->GetFirstSystem();
    // Works on whole lines, judged by their first column: with firstColumn 10, a line that starts
    // at column 8 is left as it is.
    if (!column || column->GetIndex() < firstColumn) continue;
    if (CStaffRow* row = line->FindRowOfStaff(staff)) row->DeleteStaffOnLine(transaction);
  }
}

void CPage::FitHeightToFirstLine() {
  if (m_lines.empty()) return;
  // Changes only this page's own copy of the setup. The line must already have been added, since
  // its height is read here.
  m_setup.Height = m_setup.TopMargin + m_setup.BottomMargin + m_titleHeight + m_composerHeight +
                   m_lines.front()->GetHeight();
}
