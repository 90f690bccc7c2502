// The records of a line's bar columns that the painter keeps beside its rows.

#include <cstdint>

#include "score/layout/LayoutUnits.h"
#include "score/layout/PageLine.h"
#include "score/layout/PainterColumnLayout.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// Walks the line's bar columns from left to right and hands the painter one record for each, with
// the column's place and width and one staff entry for every row, top to bottom. The rows' y
// values are worked out once beforehand, since they are the same in every column.
TPainterStaffLayout StaffLayoutOf(const CStaffRow& row, int32_t y, const TPainterColumnLayout& column,
                                  const CMeasure* measure) {
  TPainterStaffLayout staff;
  staff.rowKey = &row;
  staff.staffIndex = row.GetStaffIndex();
  staff.y = y;
  staff.staffSpace = row.GetStaffSpace();
  staff.topLine = row.GetTopLine();
  staff.bottomLine = row.GetBottomLine();
  // Without a measure in this column, the line count and bottom line position keep the record's
  // defaults.
  if (measure) {
    staff.lineCount = measure->GetLineCount();
    staff.bottomLinePosition = measure->GetBottomLinePosition();
  }
  staff.ossia = row.IsOssia();
  // Reads the column's x and width, so the caller must set both before asking for a staff entry.
  staff.ossiaRanges = ClipStretchesToColumn(row.GetOssiaStretches(), column.x, column.width);
  return staff;
}

}  // namespace

void CPageLine::PublishColumnLayouts(IScorePainter& painter) const {
  std::vector<int32_t> rowYs;
  rowYs.reserve(m_rows.size());
  for (const auto& row : m_rows) rowYs.push_back(GetRowY(row.get()));
  int64_t x = 0;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const CSystem* system = m_columns[i].column;
    TPainterColumnLayout column;
    column.columnKey = system;
    column.page = m_page;
    column.x = ClampToLayout(x);
    column.width = system ? system->GetLayoutWidth() : 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
      const CStaffRow& row = *m_rows[r];
      column.staves.push_back(StaffLayoutOf(row, rowYs[r], column, row.GetMeasure(static_cast<int32_t>(i))));
    }
    painter.AddColumnLayout(column);
    // Widths of 1000, 800 and 900 place the columns at 0, 1000 and 1800.
    x += column.width;
  }
}
