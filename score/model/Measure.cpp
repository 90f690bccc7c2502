#include "score/model/Measure.h"

#include "score/model/Tags.h"

CMeasure::CMeasure(uint32_t id) : CScoreObject(tags::kMeasure, id) {}

CSystem* CMeasure::GetSystem() const { return nullptr; }

CStaff* CMeasure::GetStaff() const { return nullptr; }

CChunk* CMeasure::FindChunkById(uint32_t id) const {
  (void)id;
  return nullptr;
}
