#pragma once
// The events a note group made itself (ornament notes, tempo changes, a
// modulation controller), in the order the group lays them out. The events
// live in their measures; the list lets the group reuse them on the next
// application and delete what it no longer needs. While the list deletes,
// it ignores the events telling it they go.

#include <cstddef>
#include <utility>
#include <vector>

class CMidiMeasure;
class CMidiTrackEvent;

class CMidiGeneratedEvents {
 public:
  // With notes, deleting an event also deletes its tie continuations, and
  // only a note (not its end event) is forgotten when it goes.
  explicit CMidiGeneratedEvents(bool notes) : m_notes(notes) {}
  // Deletes everything it lists.
  ~CMidiGeneratedEvents();
  CMidiGeneratedEvents(const CMidiGeneratedEvents&) = delete;
  CMidiGeneratedEvents& operator=(const CMidiGeneratedEvents&) = delete;

  const std::vector<CMidiTrackEvent*>& GetEvents() const { return m_events; }
  void Insert(size_t at, CMidiTrackEvent* event);
  // An event that is going; ignored while the list deletes.
  void Forget(CMidiTrackEvent* event);

  // From the first listed event in the measure up to the next one that is
  // elsewhere; (n, n) when none is there.
  std::pair<size_t, size_t> RangeOf(const CMidiMeasure* measure) const;

  // In the order the events sound, so that a measure's events stay together.
  void SortByTick();

  void DeleteAll(bool withTies);
  void DeleteInMeasure(const CMidiMeasure* measure);
  // Deletes those lying in no measure of the list.
  void DeleteOutside(const std::vector<CMidiMeasure*>& keep);
  void DeleteRange(size_t first, size_t last);

 private:
  template <class TDoomed>
  void DeleteWhere(bool withTies, TDoomed&& doomed);

  std::vector<CMidiTrackEvent*> m_events;
  bool m_notes;
  bool m_busy = false;
};
