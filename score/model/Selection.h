#pragma once
// The objects a selection holds: what a rubber band or a command picked, in
// the order they were handed in, and the measures that were taken whole.

#include <vector>

class CMeasure;
class CScoreObject;

class CSelection {
 public:
  void AddObject(CScoreObject* object) { m_objects.push_back(object); }
  void AddMeasure(CMeasure* measure) { m_measures.push_back(measure); }
  const std::vector<CScoreObject*>& GetObjects() const { return m_objects; }
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  void Clear() {
    m_objects.clear();
    m_measures.clear();
  }

 private:
  std::vector<CScoreObject*> m_objects;
  std::vector<CMeasure*> m_measures;
};
