#include "midi/MidiPart.h"

CMidiPart::CMidiPart(uint32_t id) : CMidiObject(id) {}

CMidiTrack* CMidiPart::FindTrackById(uint32_t id) const {
  (void)id;
  return nullptr;
}

CMidiSystem* CMidiPart::FindBarById(uint32_t id) const {
  (void)id;
  return nullptr;
}
