#pragma once
// One track's share of one bar.

#include <cstdint>

#include "midi/MidiRangeSelectionObject.h"

class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiMeasure : public CMidiRangeSelectionObject {
 public:
  explicit CMidiMeasure(uint32_t id);

  // Not in a track yet: no track, no bar and no events.
  CMidiTrack* GetTrack() const;
  CMidiSystem* GetSystem() const;
  CMidiTrackEvent* FindEventById(uint32_t id) const;

 protected:
  // Without a bar the measure has no length.
  int32_t GetMarkEndTick() const override { return 0; }
};
