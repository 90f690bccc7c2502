// Equal bar widths: runs of n bar columns share their page line's width, so
// that each line holds n bars.

#include <algorithm>
#include <vector>

#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Every page line of the pages, in order.
std::vector<const CPageLine*> AllLines(const CPart& part) {
  std::vector<const CPageLine*> lines;
  for (int32_t p = 0; p < part.GetPageCount(); ++p) {
    const CPage* page = part.GetPage(p);
    for (int32_t i = 0; page && i < page->GetLineCount(); ++i) {
      if (const CPageLine* line = page->GetLine(i)) lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

void CPart::EqualizeBarWidths(CEditTransaction& transaction, int32_t first, int32_t last, int32_t perLine) {
  if (!m_grid || m_grid->GetSystemCount() == 0) return;
  const int32_t n = std::max(perLine, 1);
  last = std::min(last, m_grid->GetSystemCount() - 1);
  // The lines are read afresh: a change of the same step (an indent, a
  // margin) moves the columns from the lines the pages were last built with.
  RebuildPages();
  // Each run starts at the first column of the line holding c and takes the
  // line's width. The lines after it are taken to be as wide, so that all
  // runs are sized at once and the pages rebuilt once; from the first line
  // that turns out otherwise the sizing starts again. A part of many bars
  // then costs a few rebuilds, not one for each line.
  int64_t c = std::max(first, 0);
  while (c <= last) {
    const CPageLine* line = FindLineByColumnIndex(static_cast<int32_t>(c));
    if (!line || !line->GetFirstSystem()) return;
    const int32_t width = line->GetWidth() / n;
    const int32_t start = line->GetFirstSystem()->GetIndex();
    // The run that holds the last column is sized whole.
    const int64_t end = std::min<int64_t>(start + (int64_t{last} - start) / n * n + n - 1, m_grid->GetSystemCount() - 1);
    for (int64_t i = start; i <= end; ++i) m_grid->GetSystem(static_cast<int32_t>(i))->Resize(transaction, width);
    RebuildPages();
    // Past every line, from the run's start on, that holds its n columns at
    // the width given; the first line always counts, so the sizing moves on.
    int64_t next = int64_t{start} + n;
    bool started = false;
    for (const CPageLine* after : AllLines(*this)) {
      const CSystem* head = after->GetFirstSystem();
      if (!head || head->GetIndex() < start) continue;
      if (!started) {
        started = true;
        continue;
      }
      const bool fits = head->GetIndex() == next && (after->GetColumnCount() == n || next + after->GetColumnCount() > end) &&
                        after->GetWidth() / n == width;
      if (!fits) break;
      next += n;
    }
    c = std::max<int64_t>(next, c + 1);
  }
}
