// Pagination: the grid's bar columns laid out into justified page lines on
// pages, and each line's horizontal metrics.

#include <string>

#include "notation/LongChunkData.h"
#include "notation/NotePairSpan.h"
#include "notation/OssiaChunkData.h"
#include "score/layout/LayoutPools.h"
#include "score/layout/LayoutUnits.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

int32_t ContentWidthOf(const TPageSetup& setup) { return setup.Width - setup.LeftMargin - setup.RightMargin; }

// True when the line must end before the next column: it does not fit with
// the columns glued to it (unless glued to this line), or, in page view, a
// page break stands before it.
bool EndsBefore(const CSystem& next, int32_t contentWidth, int32_t used, bool scrollView) {
  if (contentWidth < int64_t{used} + next.GetKeptTogetherWidth() && !next.IsKeptWithPrevious()) return true;
  return !scrollView && next.IsLineBreakForced();
}

// The lines gave the bar columns their widths and insets: every span's
// segments take the extents their ends have now. Only the extents: the shapes
// a span keeps (the points of a tie, the stems of a beam) are the span's own
// layout's, which an edit runs, so that laying out pages changes nothing
// stored.
void PlaceSpanSegments(const CSystemManager& grid) {
  for (int32_t i = 0; i < grid.GetStaffCount(); ++i) {
    const CStaff* staff = grid.GetStaff(i);
    if (!staff) continue;
    for (CLongChunkData* span : staff->GetSpans()) {
      if (span->GetTag() == COssiaChunkData::kTag) {
        span->LayoutSegments();  // an ossia's extents are its layout
      } else {
        span->CLongChunkData::LayoutSegments();
      }
    }
  }
}

// A page that begins where a sheet of paper did: the first, or one a page
// break started.
bool IsPaperPage(const CPage& page) {
  return page.IsFirstPage() || (page.GetLineCount() > 0 && page.GetLine(0)->StartsWithPageBreak());
}

// The lines a header text is drawn in: a line break of either kind starts
// one; a handful at most, as a header holds.
int32_t LineCountOf(const std::string& text) {
  constexpr int32_t kMostLines = 8;
  int32_t lines = 1;
  for (size_t i = 0; i < text.size() && lines < kMostLines; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

}  // namespace

void CSystemManager::Paginate(std::vector<std::unique_ptr<CPage>>& pages, TPageLayout& layout, bool scrollView,
                              TLayoutPools& pools) {
  const size_t oldCount = pages.size();
  pages.clear();
  pages.reserve(oldCount + 1);
  const int32_t totalWidth = GetTotalWidth();

  layout.ResetPageCounter();
  TPageSetup setup;
  layout.NextPageSetup(setup);
  if (scrollView) setup.Width = totalWidth + setup.LeftMargin + setup.RightMargin;
  int32_t contentWidth = ContentWidthOf(setup);
  pages.push_back(std::make_unique<CPage>(setup, 0, m_part));
  int32_t nextNumber = 1;
  // A title or composer written over several lines takes the room of a line
  // for each of them.
  const CScore* score = m_part ? m_part->GetScore() : nullptr;
  if (m_part && m_part->GetParam(kPartShowTitle)) {
    pages.back()->SetTitleHeight(CPage::kTitleHeight * LineCountOf(score ? score->GetTitle() : std::string()));
  }
  if (m_part && m_part->GetParam(kPartShowComposer)) {
    pages.back()->SetComposerHeight(CPage::kComposerHeight *
                                    LineCountOf(score ? score->GetComposer() : std::string()));
  }

  std::vector<CPageLine*> made;
  std::unique_ptr<CPageLine> line;
  const auto count = static_cast<int32_t>(m_systems.size());
  for (int32_t i = 0; i < count; ++i) {
    CSystem* column = m_systems[static_cast<size_t>(i)].get();
    const CSystem* next = i + 1 < count ? m_systems[static_cast<size_t>(i) + 1].get() : nullptr;
    if (!line) {
      line = std::make_unique<CPageLine>(&pools.staffSlots);
      made.push_back(line.get());
    }
    line->AddColumn(column);
    const int32_t used =
        ClampToLayout(int64_t{line->GetLeftIndent()} + line->GetRightIndent() + line->GetColumnsWidth());
    if (next && !EndsBefore(*next, contentWidth, used, scrollView)) continue;

    // The lines before a page break, and the last lines of a recognised
    // piece's last page, were one page on paper: they stay one page here.
    const bool closesPage = !scrollView && (next ? next->IsLineBreakForced()
                                                 : layout.Mode == kLayoutFromRecognition && IsPaperPage(*pages.back()));
    if (pages.back()->AddLine(line, pools, closesPage)) continue;
    layout.NextPageSetup(setup);
    contentWidth = ContentWidthOf(setup);
    pages.push_back(std::make_unique<CPage>(setup, nextNumber++, m_part));
    // On a wider new page the line may take further columns. An empty page
    // takes every line, so the result needs no check.
    if (!next || EndsBefore(*next, contentWidth, used, scrollView)) (void)pages.back()->AddLine(line, pools);
  }
  if (scrollView) pages.back()->FitHeightToFirstLine();

  // A builder that lays out every span once the score is complete (a
  // conversion) measures them then, in the final widths: pages built on the
  // way leave the segments to it.
  if (!CSpanLayoutDeferral::IsActive()) PlaceSpanSegments(*this);
  for (CPageLine* built : made) built->RefreshMetrics();
  if (m_part) {
    m_part->AdvanceLayoutCounter();
    if (CScore* score = m_part->GetScore()) score->RebuildPageList();
  }
}
