#include "midi/BeatGroups.h"

const CMetreBeatGroups& CMetreBeatGroups::Instance() {
  static const CMetreBeatGroups table;
  return table;
}

CMetreBeatGroups::CMetreBeatGroups() {
  m_entries[2] = TEntry{1, {}};
  m_entries[4] = TEntry{2, {{2, 1}, {3, 1}, {4, 1}, {6, 3}}};
  m_entries[8] = TEntry{3, {{3, 3}, {4, 2}, {6, 3}, {8, 2}, {9, 3}, {12, 3}}};
}

int CMetreBeatGroups::GetGroupSize(int numerator, int denominator) const {
  const auto entry = m_entries.find(denominator);
  if (entry == m_entries.end()) return m_defaultSize;
  const auto size = entry->second.sizes.find(numerator);
  return size == entry->second.sizes.end() ? entry->second.defaultSize : size->second;
}

int GetBeatGroupSize(int numerator, int denominator) {
  return CMetreBeatGroups::Instance().GetGroupSize(numerator, denominator);
}
