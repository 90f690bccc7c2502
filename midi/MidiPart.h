#pragma once
// One part of the MIDI model: its tracks and its bars.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiSystem;
class CMidiTrack;

class CMidiPart : public CMidiObject {
 public:
  explicit CMidiPart(uint32_t id);

  // No tracks or bars exist yet.
  CMidiTrack* FindTrackById(uint32_t id) const;
  CMidiSystem* FindBarById(uint32_t id) const;
};
