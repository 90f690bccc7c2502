#pragma once
// What one paste made: each copied object under the id of its source, and
// the measure of the target that each copied measure lands in.

#include <cstdint>
#include <map>

class CMeasure;
class CScoreObject;

class CPasteAssociationsMap {
 public:
  void Associate(uint32_t sourceId, CScoreObject* copy) { m_copies[sourceId] = copy; }
  // The copy of the source, or null.
  CScoreObject* Find(uint32_t sourceId) const;
  void MapMeasure(uint32_t sourceMeasureId, CMeasure* target) { m_measures[sourceMeasureId] = target; }
  // The target measure of a copied measure, or null.
  CMeasure* FindMeasure(uint32_t sourceMeasureId) const;

 private:
  std::map<uint32_t, CScoreObject*> m_copies;
  std::map<uint32_t, CMeasure*> m_measures;
};
