/*
 * Notes the port and channel of each instrument in a document's set and later compares them with
 * the present ones or writes them back. The snapshot has to be taken before anything moves.
 * Recording and restoring share one matching by id, so an instrument added or removed in between
 * is left alone. CChannelHold is separate from the snapshot and pairs a hold on the set with its
 * release.
 */
#include "editing/undo/InstrumentOutputs.h"

#include <memory>
#include <unordered_map>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/OpMidiInstrumentOutput.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"

namespace {

// A step names its instrument by id: an id that two instruments share, now
// or when the command began, names neither, and they stay where they stand.
template <typename Visit>
void ForEachNamed(CVarentolio4Doc& document, const TInstrumentOutputs& before, Visit visit) {
  const CMidiInstrumentSet& set = document.GetInstrumentSet();
  std::unordered_map<uint32_t, CMidiInstrument*> named;
  std::unordered_map<uint32_t, int> counts;
  for (int i = 0; i < set.GetCount(); ++i) {
    CMidiInstrument* instrument = set.GetInstrument(i);
    named[instrument->GetId()] = instrument;
    ++counts[instrument->GetId()];
  }
  for (const TInstrumentOutput& was : before) ++counts[was.id];
  for (const TInstrumentOutput& was : before) {
    const auto found = named.find(was.id);
    // An id counts once for each instrument now in the set and once for each snapshot entry, so a
    // plain match gives 1 + 1 = 2. Two instruments now and one before give 3 and are skipped. An
    // id that stood twice in the snapshot and has left the set also gives 2, which is why the
    // lookup must succeed as well.
    if (found != named.end() && counts[was.id] == 2) visit(*found->second, was);
  }
}

}  // namespace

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
  ForEachNamed(*document, before, [&](const CMidiInstrument& instrument, const TInstrumentOutput& was) {
    const TInstrumentOutputPlace then{was.port, was.channel};
    const TInstrumentOutputPlace now{instrument.GetPort(), int{instrument.GetChannel()}};
    // Already moved: the step only remembers the move.
    if (now != then) step.Add(std::make_unique<COpMidiInstrumentOutput>(document->GetMidi(), was.id, then, now));
  });
}

void RestoreInstrumentOutputs(CVarentolio4Doc* document, const TInstrumentOutputs& before) {
  if (!document) return;
  ForEachNamed(*document, before, [](CMidiInstrument& instrument, const TInstrumentOutput& was) {
    COpMidiInstrumentOutput::Store(instrument, {was.port, was.channel});
  });
}

// The set is kept as a bare pointer, so the document has to outlive the hold.
CChannelHold::CChannelHold(CVarentolio4Doc* document) : m_set(document ? &document->GetInstrumentSet() : nullptr) {
  if (m_set) m_set->HoldChannels();
}

CChannelHold::~CChannelHold() {
  if (m_set) m_set->ReleaseChannels();
}
