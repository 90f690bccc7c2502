#include "score/model/Part.h"

#include "score/model/Tags.h"

CPart::CPart(uint32_t id) : CScoreObject(tags::kPart, id) {}

CStaff* CPart::FindStaffById(uint32_t id) const {
  (void)id;
  return nullptr;
}

CSystem* CPart::FindSystemById(uint32_t id) const {
  (void)id;
  return nullptr;
}
