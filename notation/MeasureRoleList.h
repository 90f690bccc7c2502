#pragma once
// The measures that refer to a clef or dynamic mark under one role (0 in
// force at the measure's start, 1 at its end), kept in bar-column order.

#include <cstddef>
#include <vector>

class CMeasure;

class TMeasureRoleList {
 public:
  // Inserted after the entries of earlier or equal bar columns.
  void Add(CMeasure* measure);
  // The measure's entry. A run of bars relinked to a new mark leaves the old
  // mark's list in column order, each without a search.
  void Remove(const CMeasure* measure);
  const std::vector<CMeasure*>& GetMeasures() const;
  bool IsEmpty() const { return m_measures.size() == m_gaps; }

 private:
  // Removed entries leave a gap until the gaps outnumber the entries or the
  // list is read.
  void Compact() const;

  mutable std::vector<CMeasure*> m_measures;
  mutable size_t m_gaps = 0;
  // The entry after the one removed last: where the next of a run is.
  mutable size_t m_next = 0;
};
