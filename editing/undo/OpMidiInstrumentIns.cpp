/*
 * Rebuilds an instrument from its id and recorded output settings. The settings are in place
 * before the instrument is handed to the set, and afterwards the step knows it only by id, as its
 * inverse does.
 */
#include "editing/undo/OpMidiInstrumentIns.h"

#include "editing/undo/OpMidiInstrumentDel.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

COpMidiInstrumentIns::COpMidiInstrumentIns(CMidi* root, uint32_t id, const TMidiInstrumentOutput& output)
    : m_output(output) {
  SetMidi(root);
  m_ids[0] = id;
}

bool COpMidiInstrumentIns::Apply() {
  CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  if (!set) return false;
  // The recorded id is used instead of a new one, so that other steps naming this instrument find
  // it again after an undo.
  auto instrument = std::make_unique<CMidiInstrument>(m_ids[0], set);
  instrument->SetProgram(static_cast<uint8_t>(m_output.program));
  instrument->SetPort(m_output.port);
  instrument->SetChannel(static_cast<uint8_t>(m_output.channel));
  instrument->SetPercussion(m_output.percussion ? 1 : 0);
  instrument->SetNativePlayerFlag(m_output.nativePlayer ? 1 : 0);
  // The set is found again by the instrument's id; the pointer is not needed here.
  (void)set->AddInstrument(std::move(instrument));
  return true;
}

std::unique_ptr<COperation> COpMidiInstrumentIns::CreateInverse() const {
  return std::make_unique<COpMidiInstrumentDel>(GetMidi(), m_ids[0], m_output);
}
