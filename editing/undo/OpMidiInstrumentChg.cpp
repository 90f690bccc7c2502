/*
 * Names the instrument by id, not by pointer, so the step still finds it after a deletion and its
 * undo have made a new object.
 */
#include "editing/undo/OpMidiInstrumentChg.h"

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidiInstrument* instrument, int program)
    : COpMidiInstrumentChg(instrument->GetMidi(), instrument->GetId(), instrument->GetProgram(), program) {}

// The base takes the new program first, the reverse of the order here.
COpMidiInstrumentChg::COpMidiInstrumentChg(CMidi* root, uint32_t id, int oldProgram, int newProgram)
    : TValueChangeOperation(newProgram, oldProgram) {
  SetMidi(root);
  m_ids[0] = id;
}

CMidiInstrument* COpMidiInstrumentChg::FindTarget() {
  CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  return set ? set->FindById(m_ids[0]) : nullptr;
}

void COpMidiInstrumentChg::Store(CMidiInstrument& instrument, int program) {
  // Only the low 8 bits are kept: 256 would be stored as 0.
  instrument.SetProgram(static_cast<uint8_t>(program));
}
