#pragma once
// The measures that refer to a clef or dynamic mark under one role (0 in
// force at the measure's start, 1 at its end), kept in bar-column order.

#include <vector>

class CMeasure;

class TMeasureRoleList {
 public:
  // Inserted after the entries of earlier or equal bar columns.
  void Add(CMeasure* measure);
  // Every entry of the measure.
  void Remove(const CMeasure* measure);
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  bool IsEmpty() const { return m_measures.empty(); }

 private:
  std::vector<CMeasure*> m_measures;
};
