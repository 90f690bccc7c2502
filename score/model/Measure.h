#pragma once
// The measure ('meas'): the cell of one bar column and one staff.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CChunk;
class CStaff;
class CSystem;

class CMeasure : public CScoreObject {
 public:
  explicit CMeasure(uint32_t id);

  // Not attached to a cell yet: no bar column, no staff, no chunks.
  CSystem* GetSystem() const;
  CStaff* GetStaff() const;
  CChunk* FindChunkById(uint32_t id) const;
};
