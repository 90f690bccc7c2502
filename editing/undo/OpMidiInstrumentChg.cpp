#include "editing/undo/OpMidiInstrumentChg.h"

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidiInstrument* instrument, int program)
    : COpMidiInstrumentChg(instrument->GetMidi(), instrument->GetId(), instrument->GetProgram(), program) {}

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidi* root, uint32_t id, int oldProgram, int newProgram)
    : m_oldProgram(oldProgram), m_newProgram(newProgram) {
  SetMidi(root);
  m_ids[0] = id;
}

bool COpMidiInstrumentChg::Apply() {
  CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  CMidiInstrument* instrument = set ? set->FindById(m_ids[0]) : nullptr;
  if (!instrument) return false;
  instrument->SetProgram(static_cast<uint8_t>(m_newProgram));
  return true;
}

std::unique_ptr<COperation> COpMidiInstrumentChg::CreateInverse() const {
  return std::make_unique<COpMidiInstrumentChg>(GetMidi(), m_ids[0], m_newProgram, m_oldProgram);
}
