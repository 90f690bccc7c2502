#pragma once
// Channel events besides notes that the model itself makes: controllers and
// program changes.

#include <cstdint>

#include "midi/MidiControlEvent.h"
#include "midi/MidiEvent.h"

class CMidiProgramChange : public CMidiEvent {
 public:
  explicit CMidiProgramChange(uint32_t id) : CMidiEvent(id, kMidiProgramChange) {}

  // An automatic program change takes its program from its instrument.
  bool FollowsInstrument() const { return m_followsInstrument != 0; }
  void SetFollowsInstrument(bool follows) { m_followsInstrument = follows ? 1 : 0; }
  int GetProgram() const;
  void SetProgram(uint8_t program) { m_program = program; }

 private:
  uint8_t m_program = 0;
  uint8_t m_followsInstrument = 0;
};
