#pragma once
// A walker over MIDI events in time order. The time-ordered walk over a
// performance keeps one walker per track and merges them by the time each
// stands on.

#include <cstdint>

class CMidiSystem;

// Walking directions.
constexpr uint8_t kMidiWalkBackward = 0;
constexpr uint8_t kMidiWalkForward = 1;

class IMidiIterator {
 public:
  virtual ~IMidiIterator() = default;

  // Stands just before the play time in the current direction, so that the
  // next step yields the first position at or after it (forward) or before
  // it (backward).
  virtual void SetPosition(int32_t timeKind, int32_t playTime) = 0;
  virtual void SetPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t playTime) = 0;
  // Steps onto the next position; false at the end.
  virtual bool Next() = 0;
  virtual CMidiSystem* GetBar() const = 0;
  // The play time of the position, by the event's time (kind 1: its second
  // time). Before the start and at the end it lies beyond every event in the
  // walking direction.
  virtual int32_t GetTimeOf(int32_t timeKind) const = 0;
  int32_t GetTime() const { return GetTimeOf(0); }
  virtual bool IsBeforeStart() const = 0;
  virtual bool IsAtEnd() const = 0;
  bool IsValid() const { return !IsBeforeStart() && !IsAtEnd(); }
  // kMidiWalkForward or kMidiWalkBackward.
  virtual uint8_t GetDirection() const = 0;
};
