/*
 * Looks up with find and not with operator[], so that asking for an unknown id adds no null entry.
 */
#include "editing/undo/PasteAssociationsMap.h"

CScoreObject* CPasteAssociationsMap::Find(uint32_t sourceId) const {
  auto it = m_copies.find(sourceId);
  return it == m_copies.end() ? nullptr : it->second;
}

CMeasure* CPasteAssociationsMap::FindMeasure(uint32_t sourceMeasureId) const {
  auto it = m_measures.find(sourceMeasureId);
  return it == m_measures.end() ? nullptr : it->second;
}
