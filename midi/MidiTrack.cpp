#include "midi/MidiTrack.h"

CMidiTrack::CMidiTrack(uint32_t id) : CMidiObject(id) {}

CMidiPart* CMidiTrack::GetPart() const { return nullptr; }

CMidiMeasure* CMidiTrack::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}
