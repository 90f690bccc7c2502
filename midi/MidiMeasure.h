#pragma once
// One track's share of one bar.

#include <cstdint>

#include "midi/MidiRangeSelectionObject.h"

class CMeasure;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiMeasure : public CMidiRangeSelectionObject {
 public:
  explicit CMidiMeasure(uint32_t id);
  // The measure this one is the twin of; null when it has none.
  CMeasure* GetScoreMeasure() const;

  // Not in a track yet: no track, no bar and no events.
  CMidiTrack* GetTrack() const;
  CMidiSystem* GetSystem() const;
  CMidiTrackEvent* FindEventById(uint32_t id) const;

 protected:
  // Without a bar the measure has no length.
  int32_t GetMarkEndTick() const override { return 0; }
};
