#include "midi/Midi.h"

CMidi::CMidi() : CMidiObject(0) {}

CMidiPart* CMidi::FindPartById(uint32_t id) const {
  (void)id;
  return nullptr;
}
