#include "score/model/System.h"

#include "score/model/Tags.h"

CSystem::CSystem(uint32_t id) : CScoreObject(tags::kSystem, id) {}

CPart* CSystem::GetPart() const { return nullptr; }

CMeasure* CSystem::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}
