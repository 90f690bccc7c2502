// The open tuplets of a pass over a NIFF staff.

#include "import/niff/NiffSpanRecords.h"

#include <algorithm>

// A tuplet opened under an identifier still in use replaces the old one, and its count restarts at
// 0 whatever the caller passed.
void CTuplData::Open(const data& tuplet) {
  m_open[tuplet.identifier] = tuplet;
  m_open[tuplet.identifier].seen = 0;
  m_pending.push_back(tuplet.identifier);
}

void CTuplData::Advance(int32_t identifier) {
  const auto found = m_open.find(identifier);
  if (found == m_open.end()) return;
  // With 3 notes, the first two calls queue the tuplet for the next chord and the third closes it.
  if (++found->second.seen >= found->second.notes) {
    m_open.erase(found);
    return;
  }
  m_pending.push_back(identifier);
}

std::vector<CTuplData::data*> CTuplData::TakePending() {
  std::vector<data*> taken;
  while (!m_pending.empty()) {
    const int32_t identifier = m_pending.back();
    m_pending.pop_back();
    const auto found = m_open.find(identifier);
    if (found == m_open.end()) continue;
    // The pointers lead into the map, whose elements stay in place until Advance erases them.
    if (std::find(taken.begin(), taken.end(), &found->second) == taken.end()) taken.push_back(&found->second);
  }
  return taken;
}
