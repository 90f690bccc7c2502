#pragma once
// Changes the own program of an instrument, found by its id in the MIDI
// model's instrument set.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidiInstrument;

class COpMidiInstrumentChg : public CMidiAtomOperation {
 public:
  // The instrument's effective program is kept for the inverse.
  COpMidiInstrumentChg(CMidiInstrument* instrument, int program);
  COpMidiInstrumentChg(CMidi* root, uint32_t id, int oldProgram, int newProgram);

  // False when the instrument is no longer in the set.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int m_oldProgram;
  int m_newProgram;
};
