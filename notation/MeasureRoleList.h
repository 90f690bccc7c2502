#pragma once
// The measures that refer to a clef or dynamic mark under one role (0 in
// force at the measure's start, 1 at its end), kept in bar-column order.

#include <cstddef>
#include <unordered_map>
#include <vector>

class CMeasure;

class TMeasureRoleList {
 public:
  // Inserted after the entries of earlier or equal bar columns; a measure
  // already listed stays where it is.
  void Add(CMeasure* measure);
  // The measure's entry, without a search: relinking a run of bars to a new
  // mark takes each of them out of the old mark's list in turn.
  void Remove(const CMeasure* measure);
  const std::vector<CMeasure*>& GetMeasures() const;
  bool IsEmpty() const { return m_slots.empty(); }

 private:
  // Removed entries leave a gap until the gaps outnumber the entries or the
  // list is read.
  void Compact() const;
  void IndexFrom(size_t first) const;

  mutable std::vector<CMeasure*> m_measures;
  mutable std::unordered_map<const CMeasure*, size_t> m_slots;
  mutable size_t m_gaps = 0;
};
