#pragma once
// The measure ('meas'): the cell of one bar column and one staff.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CChunk;
class CStaff;
class CSystem;
class CZidWriter;

class CMeasure : public CScoreObject {
 public:
  explicit CMeasure(uint32_t id);

  CSystem* GetSystem() const { return m_system; }
  void SetSystem(CSystem* system) { m_system = system; }
  // The staff of the grid row in which the measure's bar column holds it.
  CStaff* GetStaff() const;
  // No chunks are held yet.
  CChunk* FindChunkById(uint32_t id) const;

  // A measure collects what it holds, not itself.
  void Collect(CScoreObjectList& list) override { (void)list; }
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  CSystem* m_system = nullptr;
};
