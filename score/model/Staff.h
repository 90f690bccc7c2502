#pragma once
// One staff ('staf') of a part's grid: one measure for each bar column.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CMeasure;
class CPart;
class CSystemManager;
class CZidWriter;

class CStaff : public CScoreObject {
 public:
  explicit CStaff(uint32_t id);

  CSystemManager* GetManager() const { return m_manager; }
  // The grid tells the staff where it stands.
  void SetManager(CSystemManager* manager, int32_t index) {
    m_manager = manager;
    m_index = index;
  }
  int32_t GetIndex() const { return m_index; }
  CPart* GetPart() const;
  // The staff's measure in any bar column of its grid.
  CMeasure* FindMeasureById(uint32_t id) const;

  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  CSystemManager* m_manager = nullptr;
  int32_t m_index = 0;
};
