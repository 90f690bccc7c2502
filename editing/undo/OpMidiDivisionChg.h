#pragma once
// Changes the division (ticks per quarter note) of a MIDI model; every part
// re-times its bars and events.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CMidi;

class COpMidiDivisionChg : public TValueChangeOperation<COpMidiDivisionChg, CMidiAtomOperation, CMidi, int32_t> {
 public:
  // The root's present division is kept for the inverse.
  COpMidiDivisionChg(CMidi* root, int32_t division);
  COpMidiDivisionChg(CMidi* root, int32_t oldDivision, int32_t newDivision);

  CMidi* FindTarget() { return GetMidi(); }
  static void Store(CMidi& root, int32_t division);
};
