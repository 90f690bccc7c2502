// The line before or after a line, across page ends when asked.

#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"

namespace {

// Finds the line before or after a given one by its position on the page and, when asked, goes on
// to the last line of the previous page or the first of the next. A null line gives the page's own
// last or first line.
int32_t IndexOfLine(const CPage& page, const CPageLine* line) {
  for (int32_t i = 0; i < page.GetLineCount(); ++i) {
    if (page.GetLine(i) == line) return i;
  }
  return -1;
}

}  // namespace

CPageLine* CPage::GetPrevLine(const CPageLine* line, bool crossPages) const {
  if (!line) return GetLine(GetLineCount() - 1);
  const int32_t index = IndexOfLine(*this, line);
  if (index > 0) return GetLine(index - 1);
  if (index < 0 || !crossPages || !m_part) return nullptr;
  const CPage* previous = m_part->GetPreviousPage(this);
  return previous ? previous->GetLine(previous->GetLineCount() - 1) : nullptr;
}

CPageLine* CPage::GetNextLine(const CPageLine* line, bool crossPages) const {
  if (!line) return GetLine(0);
  const int32_t index = IndexOfLine(*this, line);
  // Must come before the next test: −1 + 1 is 0, which would answer with the page's first line.
  if (index < 0) return nullptr;
  if (index + 1 < GetLineCount()) return GetLine(index + 1);
  if (!crossPages || !m_part) return nullptr;
  const CPage* next = m_part->GetNextPage(this);
  return next ? next->GetLine(0) : nullptr;
}
