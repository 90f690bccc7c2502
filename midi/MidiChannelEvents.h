#pragma once
// Channel events besides notes that the model itself makes: controllers and
// program changes.

#include <cstdint>

#include "midi/MidiEvent.h"

enum EMidiController : int32_t {
  kMidiControllerVolume = 7,
  kMidiControllerPan = 10,
  kMidiControllerSustain = 64,
};

class CMidiControlEvent : public CMidiEvent {
 public:
  explicit CMidiControlEvent(uint32_t id) : CMidiEvent(id, kMidiControlChange) {}

  int32_t GetController() const { return m_controller; }
  int32_t GetValue() const { return m_value; }
  // Controllers 0 to 31 carry 14 bits, every other one 7.
  void SetControllerValue(int32_t controller, int32_t value);
  // The coarse part of a 14-bit value, the value itself otherwise.
  void SetCoarseValue(int32_t controller, int32_t coarse);

 private:
  int32_t m_controller = -1;
  int32_t m_value = 0;
};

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
