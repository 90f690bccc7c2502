#pragma once
// The events of one part as one stream in time order: one walk a track,
// merged by the time each stands on; at one time the lower track first.
// This walker goes forward over the whole part with the bars in their plain
// order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/MidiIterator.h"

class CMidiPart;
class CMidiTrackEvent;

class CMidiFlatIterator : public IMidiIterator {
 public:
  // Stands on the first event of the part.
  explicit CMidiFlatIterator(const CMidiPart* part);

  // The absolute tick (kind 0) or play tick (kind 1) of the current event;
  // past every event at the end.
  int32_t GetTimeOf(int32_t timeKind) const override;
  // Null at the end.
  CMidiTrackEvent* GetEvent() const;
  // The index of the current event's track in the part; -1 at the end.
  int GetTrackIndex() const { return m_current; }
  // Steps to the next event; false at the end.
  bool Next();

 private:
  struct TTrackWalk {
    std::vector<CMidiTrackEvent*> events;
    size_t next = 0;
  };
  // The walk standing on the earliest event, or -1.
  int FindEarliest() const;

  std::vector<TTrackWalk> m_walks;
  int m_current = -1;
};
