#include "editing/undo/PasteAssociationsMap.h"

#include <iterator>

#include "score/model/ScoreObject.h"
#include "score/model/Tags.h"

void CPasteAssociationsMap::Associate(uint32_t sourceId, CScoreObject* copy) {
  if (!copy || copy->GetTag() == tags::kMeasure) return;
  m_copies.emplace(sourceId, copy);
}

CScoreObject* CPasteAssociationsMap::Find(uint32_t sourceId) const {
  const auto found = m_copies.find(sourceId);
  return found == m_copies.end() ? nullptr : found->second;
}

void CPasteAssociationsMap::AssociatePosition(uint32_t sourceMeasureId, int32_t offset, CMeasure* target) {
  m_positions[sourceMeasureId][offset] = target;
}

CMeasure* CPasteAssociationsMap::FindAtPosition(uint32_t sourceMeasureId, int32_t position) const {
  const auto measure = m_positions.find(sourceMeasureId);
  if (measure == m_positions.end()) return nullptr;
  auto above = measure->second.upper_bound(position);
  if (above == measure->second.begin()) return nullptr;
  return std::prev(above)->second;
}

void CPasteAssociationsMap::ClearAll() {
  m_copies.clear();
  m_positions.clear();
}
