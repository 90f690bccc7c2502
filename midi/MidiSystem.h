#pragma once
// One bar of a MIDI part across all its tracks.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiMeasure;
class CMidiPart;

class CMidiSystem : public CMidiObject {
 public:
  explicit CMidiSystem(uint32_t id);

  // Not in a part yet: no part and no measures.
  CMidiPart* GetPart() const;
  CMidiMeasure* FindMeasureById(uint32_t id) const;
};
