#pragma once
// One staff ('staf') of a part's grid: one measure for each bar column.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CMeasure;
class CPart;

class CStaff : public CScoreObject {
 public:
  explicit CStaff(uint32_t id);

  // Not placed in a grid yet: no part and no measures.
  CPart* GetPart() const;
  CMeasure* FindMeasureById(uint32_t id) const;
};
