#include "score/model/Staff.h"

#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

CStaff::CStaff(uint32_t id) : CScoreObject(tags::kStaff, id) {}

CPart* CStaff::GetPart() const { return m_manager ? m_manager->GetPart() : nullptr; }

CMeasure* CStaff::FindMeasureById(uint32_t id) const {
  if (!m_manager) return nullptr;
  for (int i = 0; i < m_manager->GetSystemCount(); ++i) {
    CSystem* system = m_manager->GetSystem(i);
    CMeasure* measure = system ? system->GetMeasure(m_index) : nullptr;
    if (measure && measure->GetId() == id) return measure;
  }
  return nullptr;
}

void CStaff::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.BeginRecord(GetTag(), GetId());
  writer.EndRecord();
}
