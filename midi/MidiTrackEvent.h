#pragma once
// The base of every event of a MIDI measure.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiTrackEvent : public CMidiObject {
 public:
  explicit CMidiTrackEvent(uint32_t id) : CMidiObject(id) {}
};
