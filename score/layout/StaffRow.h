#pragma once
// One staff on one page line: the staff's measure in each bar column of the
// line, in column order.

#include <vector>

class CMeasure;

class CStaffRow {
 public:
  std::vector<CMeasure*>& GetMeasures() { return m_measures; }
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  CMeasure* GetFirstMeasure() const { return m_measures.empty() ? nullptr : m_measures.front(); }

 private:
  std::vector<CMeasure*> m_measures;
};
