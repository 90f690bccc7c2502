#pragma once
// The MIDI model of a document: the performance twin of its score.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiPart;

class CMidi : public CMidiObject {
 public:
  CMidi();

  // No parts exist yet.
  CMidiPart* FindPartById(uint32_t id) const;
};
