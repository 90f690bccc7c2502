#include "score/layout/PageLine.h"

#include <algorithm>

#include "score/model/Measure.h"
#include "score/model/System.h"

void CPageLine::AddColumn(CSystem* column) {
  if (column) m_columns.push_back(column);
}

CSystem* CPageLine::GetSystem(int32_t i) const {
  return i >= 0 && i < GetColumnCount() ? m_columns[static_cast<size_t>(i)] : nullptr;
}

bool CPageLine::IsFirstMeasure(const CMeasure* measure) const {
  return measure && measure->GetSystem() && measure->GetSystem() == GetFirstSystem();
}

bool CPageLine::IsLastMeasure(const CMeasure* measure) const {
  return measure && measure->GetSystem() && measure->GetSystem() == GetLastSystem();
}

bool CPageLine::FindMeasureAtX(const CMeasure* measure, int32_t pageX, int32_t& x) const {
  if (!measure || !measure->GetSystem()) return false;
  int32_t left = 0;
  for (const CSystem* column : m_columns) {
    if (column == measure->GetSystem()) {
      x = pageX - left;
      return true;
    }
    left += std::max(1, column->GetLayoutWidth());
  }
  return false;
}
