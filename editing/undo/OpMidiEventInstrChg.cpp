#include "editing/undo/OpMidiEventInstrChg.h"

#include "midi/Midi.h"
#include "midi/MidiEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"

namespace {

uint32_t IdOf(const CMidiInstrument* instrument) { return instrument ? instrument->GetId() : 0; }

}  // namespace

COpMidiEventInstrChg::COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument)
    : m_instrumentId(IdOf(instrument)), m_oldInstrumentId(event ? IdOf(event->GetInstrument()) : 0) {
  if (event) {
    SetMidi(event->GetMidi());
    SetPathMeasure(event->GetMeasure(), m_ids);
    m_ids[kMidiPathEvent] = event->GetId();
  }
  SetDepth(4);
}

COpMidiEventInstrChg::COpMidiEventInstrChg(CMidi* root, const TMidiPathIds& path, uint32_t instrumentId,
                                           uint32_t oldInstrumentId)
    : m_instrumentId(instrumentId), m_oldInstrumentId(oldInstrumentId) {
  SetMidi(root);
  m_ids = path;
  SetDepth(4);
}

bool COpMidiEventInstrChg::Apply() {
  if (!ResolveOwnPath()) return false;
  auto* event = dynamic_cast<CMidiEvent*>(GetPathEvent());
  const CMidiInstrumentSet* set = GetMidi() ? GetMidi()->GetInstrumentSet() : nullptr;
  if (!event || !set) return false;
  CMidiInstrument* instrument = m_instrumentId != 0 ? set->FindById(m_instrumentId) : nullptr;
  if (m_instrumentId != 0 && !instrument) return false;
  event->SetInstrument(instrument);
  return true;
}

std::unique_ptr<COperation> COpMidiEventInstrChg::CreateInverse() const {
  return std::make_unique<COpMidiEventInstrChg>(GetMidi(), m_ids, m_oldInstrumentId, m_instrumentId);
}
