/*
 * Removes an instrument from the set and carries a copy of its output settings, since the inverse
 * may be built after the object is gone. The inverse hands the id and that copy to the insertion
 * step, whose own inverse leads back here.
 */
#include "editing/undo/OpMidiInstrumentDel.h"

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

namespace {

TMidiInstrumentOutput OutputOf(const CMidiInstrument& instrument) {
  TMidiInstrumentOutput output;
  output.program = instrument.GetProgram();
  output.port = instrument.GetPort();
  output.channel = instrument.GetChannel();
  output.percussion = instrument.IsPercussion();
  output.nativePlayer = instrument.IsNativePlayer();
  return output;
}

}  // namespace

// The instrument must not be null. Its settings are read here, not in Apply, so a change made in
// between is not in the copy.
COpMidiInstrumentDel::COpMidiInstrumentDel(CMidiInstrument* instrument)
    : COpMidiInstrumentDel(instrument->GetMidi(), instrument->GetId(), OutputOf(*instrument)) {}

COpMidiInstrumentDel::COpMidiInstrumentDel(CMidi* root, uint32_t id, const TMidiInstrumentOutput& output)
    : m_output(output) {
  SetMidi(root);
  m_ids[0] = id;
}

bool COpMidiInstrumentDel::Apply() {
  CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  CMidiInstrument* instrument = set ? set->FindById(m_ids[0]) : nullptr;
  if (!instrument) return false;
  set->RemoveInstrument(instrument);
  return true;
}

std::unique_ptr<COperation> COpMidiInstrumentDel::CreateInverse() const {
  return std::make_unique<COpMidiInstrumentIns>(GetMidi(), m_ids[0], m_output);
}
