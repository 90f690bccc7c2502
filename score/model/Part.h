#pragma once
// One part ('part') of a score with its grid of bar columns and staves.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CStaff;
class CSystem;

class CPart : public CScoreObject {
 public:
  explicit CPart(uint32_t id);

  // The grid is not built yet, so no staff or bar column can be found.
  CStaff* FindStaffById(uint32_t id) const;
  CSystem* FindSystemById(uint32_t id) const;
};
