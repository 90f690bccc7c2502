#include "midi/MidiMeasure.h"

CMidiMeasure::CMidiMeasure(uint32_t id) : CMidiRangeSelectionObject(id) {}

CMidiTrack* CMidiMeasure::GetTrack() const { return nullptr; }

CMidiSystem* CMidiMeasure::GetSystem() const { return nullptr; }

CMidiTrackEvent* CMidiMeasure::FindEventById(uint32_t id) const {
  (void)id;
  return nullptr;
}
