/*
 * Writes port and channel together as one value, so that a single undo step restores both.
 */
#include "editing/undo/OpMidiInstrumentOutput.h"

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

// The base wants the new value first, so after and before change places.
COpMidiInstrumentOutput::COpMidiInstrumentOutput(CMidi* root, uint32_t id, TInstrumentOutputPlace before,
                                                 TInstrumentOutputPlace after)
    : TValueChangeOperation(after, before) {
  SetMidi(root);
  m_ids[0] = id;
}

CMidiInstrument* COpMidiInstrumentOutput::FindTarget() {
  CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  return set ? set->FindById(m_ids[0]) : nullptr;
}

void COpMidiInstrumentOutput::Store(CMidiInstrument& instrument, const TInstrumentOutputPlace& place) {
  instrument.SetPort(place.first);
  instrument.SetChannel(static_cast<uint8_t>(place.second));
}
