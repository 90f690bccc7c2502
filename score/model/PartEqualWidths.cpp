// Equal bar widths: runs of n bar columns share their page line's width, so
// that each line holds n bars.

#include <algorithm>

#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

void CPart::EqualizeBarWidths(CEditTransaction* transaction, int32_t first, int32_t last, int32_t perLine) {
  if (!m_grid || m_grid->GetSystemCount() == 0) return;
  const int32_t n = std::max(perLine, 1);
  last = std::min(last, m_grid->GetSystemCount() - 1);
  // 64-bit so that a step past the last index cannot wrap around.
  for (int64_t c = std::max(first, 0); c <= last; c += n) {
    const CPageLine* line = FindLineByColumnIndex(static_cast<int32_t>(c));
    if (!line) return;
    // Each run starts at the first column of the line holding c.
    const int32_t width = line->GetWidth() / n;
    CSystem* column = line->GetFirstSystem();
    for (int32_t i = 0; i < n && column; ++i, column = column->GetNextSystem()) column->Resize(transaction, width);
    RebuildPages();
  }
}
