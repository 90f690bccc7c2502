#pragma once
// Moves an instrument, found by its id in the MIDI model's instrument set,
// to another port and channel. The automatic channel assignment that closes
// a command moves instruments outside the command's steps; this step keeps
// such a move in the command's undo step.

#include <cstdint>
#include <utility>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CMidiInstrument;

// Port, then channel.
using TInstrumentOutputPlace = std::pair<int, int>;

class COpMidiInstrumentOutput : public TValueChangeOperation<COpMidiInstrumentOutput, CMidiAtomOperation,
                                                             CMidiInstrument, TInstrumentOutputPlace> {
 public:
  COpMidiInstrumentOutput(CMidi* root, uint32_t id, TInstrumentOutputPlace before, TInstrumentOutputPlace after);

  // Null when the instrument is no longer in the set.
  CMidiInstrument* FindTarget();
  static void Store(CMidiInstrument& instrument, const TInstrumentOutputPlace& place);
};
