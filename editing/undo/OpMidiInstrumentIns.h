#pragma once
// Creates an instrument with a given id and output settings in the instrument
// set of a MIDI model.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidi;

// The output settings that the instrument operations keep.
struct TMidiInstrumentOutput {
  int program = 0;
  int port = 0;
  int channel = 0;
  bool percussion = false;
  bool nativePlayer = false;
};

class COpMidiInstrumentIns : public CMidiAtomOperation {
 public:
  COpMidiInstrumentIns(CMidi* root, uint32_t id, const TMidiInstrumentOutput& output);

  // False only when there is no instrument set to take the instrument.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

  uint32_t GetInstrumentId() const { return m_ids[0]; }

 private:
  TMidiInstrumentOutput m_output;
};
