#include "midi/MidiFlatIterator.h"

#include <climits>

#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

CMidiFlatIterator::CMidiFlatIterator(const CMidiPart* part) {
  for (int t = 0; part && t < part->GetTrackCount(); ++t) {
    TTrackWalk walk;
    if (const CMidiTrack* track = part->GetTrack(t)) track->CollectEvents(walk.events);
    m_walks.push_back(std::move(walk));
  }
  m_current = FindEarliest();
}

int CMidiFlatIterator::FindEarliest() const {
  int earliest = -1;
  int32_t earliestTick = 0;
  for (size_t t = 0; t < m_walks.size(); ++t) {
    const TTrackWalk& walk = m_walks[t];
    if (walk.next >= walk.events.size()) continue;
    const int32_t tick = walk.events[walk.next]->GetAbsoluteTick();
    if (earliest < 0 || tick < earliestTick) {
      earliest = static_cast<int>(t);
      earliestTick = tick;
    }
  }
  return earliest;
}

CMidiTrackEvent* CMidiFlatIterator::GetEvent() const {
  if (m_current < 0) return nullptr;
  const TTrackWalk& walk = m_walks[static_cast<size_t>(m_current)];
  return walk.events[walk.next];
}

int32_t CMidiFlatIterator::GetTimeOf(int32_t timeKind) const {
  const CMidiTrackEvent* event = GetEvent();
  if (!event) return INT32_MAX;
  return timeKind == 1 ? event->GetAbsolutePlayTick() : event->GetAbsoluteTick();
}

bool CMidiFlatIterator::Next() {
  if (m_current < 0) return false;
  ++m_walks[static_cast<size_t>(m_current)].next;
  m_current = FindEarliest();
  return m_current >= 0;
}
