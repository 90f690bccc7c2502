/*
 * Changes the instrument of a channel event, carrying it as an id rather than a pointer; Write
 * looks the id up in the root's instrument set each time it runs.
 */
#include "editing/undo/OpMidiEventInstrChg.h"

#include "midi/Midi.h"
#include "midi/MidiEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"

namespace {

uint32_t ChangedInstrumentIdOf(const CMidiInstrument* instrument) { return instrument ? instrument->GetId() : 0; }

}  // namespace

COpMidiEventInstrChg::COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument)
    : TMidiEventValueOperation(event, ChangedInstrumentIdOf(instrument)) {}

uint32_t COpMidiEventInstrChg::Read(const CMidiEvent& event) { return ChangedInstrumentIdOf(event.GetInstrument()); }

bool COpMidiEventInstrChg::Write(CMidiEvent& event, const uint32_t& instrumentId, CMidi* root) {
  const CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  if (!set) return false;
  CMidiInstrument* instrument = instrumentId != 0 ? set->FindById(instrumentId) : nullptr;
  // Id 0 goes on as a null instrument, whereas an id the set does not hold fails before the event
  // is touched.
  if (instrumentId != 0 && !instrument) return false;
  event.SetInstrument(instrument);
  return true;
}
