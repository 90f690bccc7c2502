#include "notation/ClefChunk.h"

#include <algorithm>

#include "score/chunks/VeBaseChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

CClefChunk::CClefChunk(uint32_t id, int32_t kind) : CMeasureChunk(id, tags::kClef), m_kind(kind) {}

CClefChunk::~CClefChunk() {
  for (int role : {kRoleStart, kRoleEnd}) {
    for (CMeasure* measure : std::vector<CMeasure*>(m_roles[role].GetMeasures())) measure->ForgetClef(this);
  }
  for (CVeBaseChunk* column : std::vector<CVeBaseChunk*>(m_columns)) column->SetClef(nullptr);
}

int32_t CClefChunk::GetTabStringPitch(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < m_stringPitches.size()) {
    return m_stringPitches[static_cast<size_t>(index)];
  }
  const CMeasure* measure = GetMeasure();
  return CMeasure::GetDefaultTabStringPitch(index, measure ? measure->GetLineCount() : CMeasure::kDefaultLineCount);
}

void CClefChunk::RegisterMeasure(CMeasure* measure, int role) {
  if (measure && (role == kRoleStart || role == kRoleEnd)) m_roles[role].Add(measure);
}

void CClefChunk::UnregisterMeasure(const CMeasure* measure, int role) {
  if (role == kRoleStart || role == kRoleEnd) m_roles[role].Remove(measure);
}

const std::vector<CMeasure*>& CClefChunk::GetMeasures(int role) const {
  return m_roles[role == kRoleEnd ? kRoleEnd : kRoleStart].GetMeasures();
}

void CClefChunk::AddColumn(CVeBaseChunk* column) {
  if (std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end()) m_columns.push_back(column);
}

void CClefChunk::RemoveColumn(const CVeBaseChunk* column) { std::erase(m_columns, column); }

void CClefChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                   std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CClefChunk::ReadPayload(CZidReader& reader) {
  CMeasureChunk::ReadPayload(reader);
  m_unread.Read(reader);
}

void CClefChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  m_unread.Write(writer);
}
