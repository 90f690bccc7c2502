#include "notation/MeasureRoleList.h"

#include <algorithm>

#include "score/model/Measure.h"

namespace {

// Below this many gaps a list is not worth compacting before it is read.
constexpr size_t kFewGaps = 16;

}  // namespace

void TMeasureRoleList::Add(CMeasure* measure) {
  const int32_t column = measure->GetColumnIndex();
  // The list is in column order and its last entry is never a gap; a measure
  // after the last one joins at the end without a walk over the list.
  if (m_measures.empty() || m_measures.back()->GetColumnIndex() <= column) {
    m_measures.push_back(measure);
    return;
  }
  Compact();
  auto it = std::find_if(m_measures.begin(), m_measures.end(),
                         [column](const CMeasure* m) { return m->GetColumnIndex() > column; });
  m_measures.insert(it, measure);
  m_next = 0;
}

void TMeasureRoleList::Remove(const CMeasure* measure) {
  if (!measure) return;
  size_t at = m_next;
  if (at >= m_measures.size() || m_measures[at] != measure) {
    auto it = std::find(m_measures.begin(), m_measures.end(), measure);
    if (it == m_measures.end()) return;
    at = static_cast<size_t>(it - m_measures.begin());
  }
  m_measures[at] = nullptr;
  ++m_gaps;
  m_next = at + 1;
  while (!m_measures.empty() && !m_measures.back()) {
    m_measures.pop_back();
    --m_gaps;
  }
  if (m_gaps > kFewGaps && m_gaps * 2 > m_measures.size()) Compact();
}

const std::vector<CMeasure*>& TMeasureRoleList::GetMeasures() const {
  Compact();
  return m_measures;
}

void TMeasureRoleList::Compact() const {
  if (m_gaps == 0) return;
  // The entry the next removal looks at first keeps its place among the
  // entries left.
  const auto next = std::min(m_next, m_measures.size());
  m_next = next - static_cast<size_t>(std::count(m_measures.begin(), m_measures.begin() + static_cast<std::ptrdiff_t>(next), nullptr));
  std::erase(m_measures, nullptr);
  m_gaps = 0;
}
