#pragma once
// One track of a MIDI part: the MIDI twin of a staff.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiMeasure;
class CMidiPart;

class CMidiTrack : public CMidiObject {
 public:
  explicit CMidiTrack(uint32_t id);

  // Not in a part yet: no part and no measures.
  CMidiPart* GetPart() const;
  CMidiMeasure* FindMeasureById(uint32_t id) const;
};
