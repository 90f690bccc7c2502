#include "score/layout/SystemSizeKeeper.h"

#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/System.h"

CSystemSizeKeeper::CSystemSizeKeeper(CProgressTask* progress, CPart* part)
    : m_progress(progress), m_part(part) {}

void CSystemSizeKeeper::Snapshot(bool relayout) {
  if (!m_part) return;
  if (relayout) m_part->RebuildPagesOf(false);
  for (int32_t p = 0; p < m_part->GetPageCount(); ++p) {
    const CPage* page = m_part->GetPage(p);
    for (int32_t l = 0; l < page->GetLineCount(); ++l) {
      const CPageLine* line = page->GetLine(l);
      TColumnWidthRecord record;
      record.LineWidth = line->GetWidth();
      record.ColumnWidths.reserve(static_cast<size_t>(line->GetColumnCount()));
      for (const TLineColumn& entry : line->GetColumns()) record.ColumnWidths.push_back(entry.column->GetLayoutWidth());
      m_lines.push_back(std::move(record));
    }
  }
}
