/*
 * Works on a flat list of pointers to events that also lie in measures. All the deleting methods
 * go through DeleteWhere and differ only in the test they pass: it splits the list into events
 * that go and events that stay, and only then destroys the first group. While it destroys, m_busy
 * makes Forget return at once, so calls coming back from the events leave the list alone. Indices
 * from RangeOf fit DeleteRange as long as the list is not changed in between.
 */
#include "midi/MidiGeneratedEvents.h"

#include <algorithm>

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"

namespace {

void DestroyEvent(CMidiTrackEvent* event) {
  CMidiMeasure* measure = event->GetMeasure();
  // The delete runs only for an event without a measure or when the detach returns false; after a
  // true result the event is not touched again.
  if (!measure || !event->DetachFromMeasure(measure, true)) delete event;
}

// The event and, for a note with ties, every note tied on from it; each
// event only once.
void Collect(CMidiTrackEvent* event, bool withTies, std::vector<CMidiTrackEvent*>& doomed) {
  auto add = [&doomed](CMidiTrackEvent* item) {
    if (std::find(doomed.begin(), doomed.end(), item) == doomed.end()) doomed.push_back(item);
  };
  add(event);
  if (!withTies) return;
  auto* note = dynamic_cast<CMidiNote*>(event);
  for (CMidiNote* next = note ? note->GetNextTied() : nullptr; next; next = next->GetNextTied()) add(next);
}

}  // namespace

CMidiGeneratedEvents::~CMidiGeneratedEvents() { DeleteAll(m_notes); }

void CMidiGeneratedEvents::Insert(size_t at, CMidiTrackEvent* event) {
  // An index past the end appends.
  m_events.insert(m_events.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_events.size())), event);
}

void CMidiGeneratedEvents::Forget(CMidiTrackEvent* event) {
  if (m_busy) return;
  if (m_notes && !dynamic_cast<CMidiNote*>(event)) return;
  std::erase(m_events, event);
}

std::pair<size_t, size_t> CMidiGeneratedEvents::RangeOf(const CMidiMeasure* measure) const {
  const auto inMeasure = [measure](const CMidiTrackEvent* event) { return event->GetMeasure() == measure; };
  const auto first = std::find_if(m_events.begin(), m_events.end(), inMeasure);
  // Only the first run is found: with events in measures A, B, B, A, asking for A gives (0, 1) and
  // leaves out the last one. Callers therefore depend on a measure's events standing together.
  const auto last = std::find_if_not(first, m_events.end(), inMeasure);
  return {static_cast<size_t>(first - m_events.begin()), static_cast<size_t>(last - m_events.begin())};
}

template <class TDoomed>
void CMidiGeneratedEvents::DeleteWhere(bool withTies, TDoomed&& doomed) {
  std::vector<CMidiTrackEvent*> going;
  std::vector<CMidiTrackEvent*> kept;
  // The test sees every listed event before any is destroyed, so it can still ask each for its
  // measure.
  for (size_t i = 0; i < m_events.size(); ++i) {
    if (doomed(i, m_events[i])) {
      Collect(m_events[i], withTies && m_notes, going);
    } else {
      kept.push_back(m_events[i]);
    }
  }
  // A tie continuation that is listed on its own goes as well.
  std::erase_if(kept, [&going](const CMidiTrackEvent* event) {
    return std::find(going.begin(), going.end(), event) != going.end();
  });
  // The shortened list is in place before the first event dies, so it holds no pointer to one that
  // is going.
  m_events = std::move(kept);
  m_busy = true;
  for (CMidiTrackEvent* event : going) DestroyEvent(event);
  m_busy = false;
}

void CMidiGeneratedEvents::DeleteAll(bool withTies) {
  DeleteWhere(withTies, [](size_t, const CMidiTrackEvent*) { return true; });
}

void CMidiGeneratedEvents::DeleteInMeasure(const CMidiMeasure* measure) {
  DeleteWhere(true, [measure](size_t, const CMidiTrackEvent* event) { return event->GetMeasure() == measure; });
}

void CMidiGeneratedEvents::DeleteOutside(const std::vector<CMidiMeasure*>& keep) {
  DeleteWhere(true, [&keep](size_t, const CMidiTrackEvent* event) {
    return std::find(keep.begin(), keep.end(), event->GetMeasure()) == keep.end();
  });
}

void CMidiGeneratedEvents::DeleteRange(size_t first, size_t last) {
  // The end is exclusive: (1, 3) picks the events at 1 and 2, and an empty range picks none.
  DeleteWhere(true, [first, last](size_t i, const CMidiTrackEvent*) { return i >= first && i < last; });
}

void CMidiGeneratedEvents::SortByTick() {
  // Events on the same tick keep the order they were inserted in.
  std::stable_sort(m_events.begin(), m_events.end(), [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    return a->GetAbsoluteTick() < b->GetAbsoluteTick();
  });
}
