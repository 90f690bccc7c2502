#pragma once
// Where a walk over MIDI events stands: an event, or a jump marker (a
// measure without an event) where a performance jumps to a bar that does
// not follow the previous one.

#include <cstdint>

class CMidiMeasure;
class CMidiPart;
class CMidiTrackEvent;

struct TMidiEventPos {
  // Null when it is the event's own measure.
  CMidiMeasure* measure = nullptr;
  CMidiTrackEvent* event = nullptr;
  // The 1-based index of the event's next message to send; negative when
  // walking backward.
  int32_t step = 0;

  void Set(CMidiTrackEvent* at, int32_t nextStep);
  void Set(CMidiTrackEvent* at, CMidiMeasure* in, int32_t nextStep);
  void Clear() { Set(nullptr, nullptr, 0); }

  bool IsJumpMarker() const { return measure && !event; }
  bool IsEmpty() const { return !measure && !event; }
  CMidiMeasure* GetMeasure() const;
  // The model tick: the bar start plus the event's tick.
  int32_t GetModelTick() const;
  CMidiPart* GetPart() const;
};
