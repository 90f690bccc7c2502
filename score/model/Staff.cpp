#include "score/model/Staff.h"

#include "score/model/Tags.h"

CStaff::CStaff(uint32_t id) : CScoreObject(tags::kStaff, id) {}

CPart* CStaff::GetPart() const { return nullptr; }

CMeasure* CStaff::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}
