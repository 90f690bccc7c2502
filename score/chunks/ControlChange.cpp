/*
 * Ties controller events to their source by way of the event's own SetControlSource, leaving List
 * and Unlist to change the bare list.
 */
#include "score/chunks/ControlChange.h"

#include <algorithm>

#include "midi/MidiControlEvent.h"

IControlChange::~IControlChange() {
  // The loop runs over a copy, because unlinking an event can take it out of m_events.
  const std::vector<CMidiControlEvent*> events = m_events;
  for (CMidiControlEvent* event : events) event->SetControlSource(nullptr, -1);
}

void IControlChange::AddEvent(CMidiControlEvent* event, int32_t index) {
  if (!event || std::find(m_events.begin(), m_events.end(), event) != m_events.end()) return;
  event->SetControlSource(this, index);
}

void IControlChange::RemoveEvent(CMidiControlEvent* event) {
  if (!event) return;
  if (event->GetControlSource() == this) {
    event->SetControlSource(nullptr, -1);
  } else {
    // An event linked to another source keeps that link; just an entry here is dropped.
    Unlist(event);
  }
}

void IControlChange::List(CMidiControlEvent* event) {
  if (std::find(m_events.begin(), m_events.end(), event) == m_events.end()) m_events.push_back(event);
}

void IControlChange::Unlist(CMidiControlEvent* event) {
  m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
}
