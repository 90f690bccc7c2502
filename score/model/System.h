#pragma once
// One bar column ('syst') of a part's grid: one measure for each staff.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CMeasure;
class CPart;

class CSystem : public CScoreObject {
 public:
  explicit CSystem(uint32_t id);

  // Not placed in a grid yet: no part and no measures.
  CPart* GetPart() const;
  CMeasure* FindMeasureById(uint32_t id) const;
};
