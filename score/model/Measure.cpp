#include "score/model/Measure.h"

#include "score/file/ZidWriter.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

CMeasure::CMeasure(uint32_t id) : CScoreObject(tags::kMeasure, id) {}

CStaff* CMeasure::GetStaff() const {
  if (!m_system || !m_system->GetManager()) return nullptr;
  const int32_t slot = m_system->IndexOfMeasure(this);
  return slot < 0 ? nullptr : m_system->GetManager()->GetStaff(slot);
}

CChunk* CMeasure::FindChunkById(uint32_t id) const {
  (void)id;
  return nullptr;
}

void CMeasure::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.BeginRecord(GetTag(), GetId());
  writer.EndRecord();
}
