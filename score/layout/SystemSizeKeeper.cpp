#include "score/layout/SystemSizeKeeper.h"

#include "app/progress/JobProgress.h"
#include "app/progress/ProgressTask.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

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
      record.Natural = line->KeepsNaturalWidths();
      record.ColumnWidths.reserve(static_cast<size_t>(line->GetColumnCount()));
      // A short last line's bars are not shares of its width but their own
      // widths, loosened: those are kept.
      for (const TLineColumn& entry : line->GetColumns()) {
        record.ColumnWidths.push_back(line->KeepsNaturalWidths() ? entry.column->GetWidth()
                                                                 : entry.column->GetLayoutWidth());
      }
      m_lines.push_back(std::move(record));
    }
  }
}

int CSystemSizeKeeper::Restore(CEditTransaction& transaction) {
  const int records = static_cast<int>(m_lines.size());
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  if (grid) {
    CProgressStage stage(m_progress, records);
    int32_t running = 0;
    for (const TColumnWidthRecord& record : m_lines) {
      m_part->RebuildPagesOf(false);
      const CPageLine* line = m_part->FindLineByColumnIndex(running);
      if (line && record.LineWidth > 0) {
        const double ratio = static_cast<double>(line->GetWidth()) / record.LineWidth;
        // Own widths stay as they were; shares follow the line's new width.
        const bool own = record.Natural;
        int32_t index = running;
        for (int32_t width : record.ColumnWidths) {
          // The part may have lost columns since the snapshot.
          CSystem* column = index < grid->GetSystemCount() ? grid->GetSystem(index) : nullptr;
          if (!column) break;
          column->Resize(transaction, own ? width : static_cast<int32_t>(ratio * width));
          ++index;
        }
      }
      (void)stage.Step();  // the keeper's work cannot be cancelled part-way
      running += static_cast<int32_t>(record.ColumnWidths.size());
    }
  }
  return m_progress ? m_progress->GetResult() : records;
}
