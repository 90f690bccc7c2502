#include "notation/MeasureRoleList.h"

#include <algorithm>

#include "score/model/Measure.h"

namespace {

// Below this many gaps a list is not worth compacting before it is read.
constexpr size_t kFewGaps = 16;

}  // namespace

void TMeasureRoleList::Add(CMeasure* measure) {
  if (!measure || m_slots.contains(measure)) return;
  const int32_t column = measure->GetColumnIndex();
  // The list is in column order and its last entry is never a gap; a measure
  // after the last one joins at the end without a walk over the list.
  if (m_measures.empty() || m_measures.back()->GetColumnIndex() <= column) {
    m_slots.emplace(measure, m_measures.size());
    m_measures.push_back(measure);
    return;
  }
  Compact();
  auto it = std::find_if(m_measures.begin(), m_measures.end(),
                         [column](const CMeasure* m) { return m->GetColumnIndex() > column; });
  const auto first = static_cast<size_t>(it - m_measures.begin());
  m_measures.insert(it, measure);
  IndexFrom(first);
}

void TMeasureRoleList::Remove(const CMeasure* measure) {
  const auto found = m_slots.find(measure);
  if (found == m_slots.end()) return;
  m_measures[found->second] = nullptr;
  m_slots.erase(found);
  ++m_gaps;
  while (!m_measures.empty() && !m_measures.back()) {
    m_measures.pop_back();
    --m_gaps;
  }
  if (m_gaps > kFewGaps && m_gaps > m_slots.size()) Compact();
}

const std::vector<CMeasure*>& TMeasureRoleList::GetMeasures() const {
  Compact();
  return m_measures;
}

void TMeasureRoleList::Compact() const {
  if (m_gaps == 0) return;
  std::erase(m_measures, nullptr);
  m_gaps = 0;
  IndexFrom(0);
}

void TMeasureRoleList::IndexFrom(size_t first) const {
  for (size_t i = first; i < m_measures.size(); ++i) m_slots[m_measures[i]] = i;
}
