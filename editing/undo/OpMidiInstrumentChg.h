#pragma once
// Changes the own program of an instrument, found by its id in the MIDI
// model's instrument set.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CMidiInstrument;

class COpMidiInstrumentChg
    : public TValueChangeOperation<COpMidiInstrumentChg, CMidiAtomOperation, CMidiInstrument, int> {
 public:
  // The instrument's effective program is kept for the inverse.
  COpMidiInstrumentChg(CMidiInstrument* instrument, int program);
  COpMidiInstrumentChg(CMidi* root, uint32_t id, int oldProgram, int newProgram);

  // Null when the instrument is no longer in the set.
  CMidiInstrument* FindTarget();
  static void Store(CMidiInstrument& instrument, int program);
};
