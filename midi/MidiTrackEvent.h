#pragma once
// The base of every event of a MIDI measure.

#include <cstdint>

#include "midi/MidiObject.h"

class CNoteBaseChunk;

class CMidiTrackEvent : public CMidiObject {
 public:
  explicit CMidiTrackEvent(uint32_t id) : CMidiObject(id) {}
  // The note this event is the twin of; null for any other twin or none.
  CNoteBaseChunk* GetScoreNote() const;
};
