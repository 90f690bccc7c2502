#pragma once
// A walker over MIDI events in time order. The time-ordered walk over a
// performance keeps one walker per track and merges them by the time each
// stands on.

#include <cstdint>

class IMidiIterator {
 public:
  virtual ~IMidiIterator() = default;

  // The play time of the position, by the event's time (kind 0) or its
  // second time (kind 1). Before the start and at the end it lies beyond
  // every event in the walking direction.
  virtual int32_t GetTimeOf(int32_t timeKind) const = 0;
  int32_t GetTime() const { return GetTimeOf(0); }
};
