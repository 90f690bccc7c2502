#include "midi/MidiEvent.h"

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OpMidiEventInstrChg.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiTrack.h"

CMidiEvent::~CMidiEvent() {
  if (m_instrument) ReleaseOwnUse();
}

void CMidiEvent::ReleaseOwnUse() {
  m_instrument->ReleaseUse();
  if (CMidiTrack* track = GetTrack()) track->ReleaseInstrumentUse(m_instrument);
}

void CMidiEvent::AddOwnUse() {
  m_instrument->AddUse();
  if (CMidiTrack* track = GetTrack()) track->AddInstrumentUse(m_instrument);
}

void CMidiEvent::SetInstrument(CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  if (m_instrument) ReleaseOwnUse();
  m_instrument = instrument;
  if (m_instrument) AddOwnUse();
  if (CMidi* root = GetMidi()) root->CheckInstrumentChannels();
}

int CMidiEvent::GetChannel() const { return m_instrument ? m_instrument->GetChannel() : -1; }

void CMidiEvent::SetInstrumentUndoable(CEditTransaction* transaction, CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  if (!transaction || !GetMeasure()) {
    SetInstrument(instrument);
    return;
  }
  (void)transaction->Execute(std::make_unique<COpMidiEventInstrChg>(this, instrument));
}

void CMidiEvent::DeleteUndoable(CEditTransaction* transaction) {
  SetInstrumentUndoable(transaction, nullptr);
  CMidiTrackEvent::DeleteUndoable(transaction);
}
