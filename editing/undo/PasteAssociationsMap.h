#pragma once
// What one paste made of what: the copy made from each source object, and
// for each source measure the target measures that took its material from
// a position on. Spans and links pasted later in the same paste find their
// ends through it.

#include <cstdint>
#include <map>

class CMeasure;
class CScoreObject;

class CPasteAssociationsMap {
 public:
  virtual ~CPasteAssociationsMap() = default;

  // The first copy recorded for an id stays. Measures are never recorded.
  void Associate(uint32_t sourceId, CScoreObject* copy);
  // The copy made from the source id, or null.
  CScoreObject* Find(uint32_t sourceId) const;
  // A copy that was given up again.
  void Forget(uint32_t sourceId) { m_copies.erase(sourceId); }
  // The material of the source measure from the offset on went into the
  // target measure.
  void AssociatePosition(uint32_t sourceMeasureId, int32_t offset, CMeasure* target);
  // The target of the greatest offset not above the position; null when
  // there is none.
  CMeasure* FindAtPosition(uint32_t sourceMeasureId, int32_t position) const;
  void ClearAll();

 private:
  std::map<uint32_t, CScoreObject*> m_copies;
  std::map<uint32_t, std::map<int32_t, CMeasure*>> m_positions;
};
