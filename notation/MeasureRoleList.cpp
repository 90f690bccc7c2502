#include "notation/MeasureRoleList.h"

#include <algorithm>

#include "score/model/Measure.h"

void TMeasureRoleList::Add(CMeasure* measure) {
  const int32_t column = measure->GetColumnIndex();
  // The list is in column order; a measure after the last one joins at the
  // end without a walk over the list.
  if (m_measures.empty() || m_measures.back()->GetColumnIndex() <= column) {
    m_measures.push_back(measure);
    return;
  }
  auto it = std::find_if(m_measures.begin(), m_measures.end(),
                         [column](const CMeasure* m) { return m->GetColumnIndex() > column; });
  m_measures.insert(it, measure);
}

void TMeasureRoleList::Remove(const CMeasure* measure) { std::erase(m_measures, measure); }
