#include "editing/undo/InstrumentOutputs.h"

#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/OpMidiInstrumentOutput.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

TInstrumentOutputs TakeInstrumentOutputs(CVarentolio4Doc* document) {
  TInstrumentOutputs outputs;
  if (!document) return outputs;
  const CMidiInstrumentSet& set = document->GetInstrumentSet();
  outputs.reserve(static_cast<size_t>(set.GetCount()));
  for (int i = 0; i < set.GetCount(); ++i) {
    const CMidiInstrument* instrument = set.GetInstrument(i);
    outputs.push_back({instrument->GetId(), instrument->GetPort(), int{instrument->GetChannel()}});
  }
  return outputs;
}

void RecordInstrumentMoves(CMultiOperation& step, CVarentolio4Doc* document, const TInstrumentOutputs& before) {
  if (!document) return;
  const CMidiInstrumentSet& set = document->GetInstrumentSet();
  for (const TInstrumentOutput& was : before) {
    const CMidiInstrument* instrument = set.FindById(was.id);
    if (!instrument) continue;
    const TInstrumentOutputPlace now{instrument->GetPort(), int{instrument->GetChannel()}};
    if (now == TInstrumentOutputPlace{was.port, was.channel}) continue;
    // Already moved: the step only remembers the move.
    step.Add(std::make_unique<COpMidiInstrumentOutput>(document->GetMidi(), was.id,
                                                       TInstrumentOutputPlace{was.port, was.channel}, now));
  }
}

void RestoreInstrumentOutputs(CVarentolio4Doc* document, const TInstrumentOutputs& before) {
  if (!document) return;
  const CMidiInstrumentSet& set = document->GetInstrumentSet();
  for (const TInstrumentOutput& was : before) {
    if (CMidiInstrument* instrument = set.FindById(was.id)) {
      COpMidiInstrumentOutput::Store(*instrument, {was.port, was.channel});
    }
  }
}

CChannelHold::CChannelHold(CVarentolio4Doc* document) : m_set(document ? &document->GetInstrumentSet() : nullptr) {
  if (m_set) m_set->HoldChannels();
}

CChannelHold::~CChannelHold() {
  if (m_set) m_set->ReleaseChannels();
}
