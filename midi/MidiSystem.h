#pragma once
// One bar of a MIDI part across all its tracks.

#include <cstdint>

#include "midi/MidiObject.h"

class CSystem;
class CMidiMeasure;
class CMidiPart;

class CMidiSystem : public CMidiObject {
 public:
  explicit CMidiSystem(uint32_t id);
  // The bar column this bar is the twin of; null when it has none.
  CSystem* GetScoreSystem() const;

  // Not in a part yet: no part and no measures.
  CMidiPart* GetPart() const;
  CMidiMeasure* FindMeasureById(uint32_t id) const;
};
