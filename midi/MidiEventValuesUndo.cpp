/*
 * Resets an event's values through undoable steps by comparing it with a throwaway event of the
 * same status and kind. Each value operation in the list is tried in turn, and those for other
 * event classes do nothing. The call has to come before the deletion, while the event is still in
 * its measure.
 */
#include "midi/MidiEventValuesUndo.h"

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/MidiMetaOperations.h"
#include "editing/undo/OpMidiEventDel.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

// One step of the operation when the event's value differs from the bare
// event's.
template <class TOp, class TEvent>
void RecordBareEventValue(CEditTransaction& transaction, CMidiTrackEvent& event, const CMidiTrackEvent& bare) {
  // Both casts must succeed, which lets the caller run the whole list without first finding out
  // the event's class.
  auto* live = dynamic_cast<TEvent*>(&event);
  const auto* made = dynamic_cast<const TEvent*>(&bare);
  if (!live || !made) return;
  const auto value = TOp::Read(*made);
  // An equal value needs no step, because the event made again by undo will already hold it.
  if (TOp::Read(*live) == value) return;
  // The step names the event in its measure, so it applies.
  transaction.Perform(std::make_unique<TOp>(live, value));
}

}  // namespace

void RecordMidiEventValues(CEditTransaction& transaction, CMidiTrackEvent& event) {
  // A step finds its event through the measure, so an event outside one cannot be recorded.
  if (transaction.IsDirect() || !event.GetMeasure()) return;
  // The end of a track and the root's tempo are never deleted.
  const CMidi* root = event.GetMidi();
  if (dynamic_cast<CMidiMetaEOT*>(&event) || (root && root->GetTempoEvent() == &event)) return;
  const TMidiEventKind kind = MidiEventKindOf(event);
  // The bare event has id 0, joins no measure and is freed on return; it serves only as the source
  // of default values.
  const std::unique_ptr<CMidiTrackEvent> bare = CreateEvent(0, kind.status, kind.kind);
  if (!bare) return;
  RecordBareEventValue<COpMidiControlChg, CMidiControlEvent>(transaction, event, *bare);
  RecordBareEventValue<COpMidiKeyPressureChg, CMidiKeyPressure>(transaction, event, *bare);
  RecordBareEventValue<COpMidiChannelPressureChg, CMidiChannelPressure>(transaction, event, *bare);
  RecordBareEventValue<COpMidiPitchBendChg, CMidiPitchBend>(transaction, event, *bare);
  RecordBareEventValue<COpMidiMetaNumberChg, CMidiMetaNumber>(transaction, event, *bare);
  RecordBareEventValue<COpMidiTextChg, CMidiMetaText>(transaction, event, *bare);
  RecordBareEventValue<COpMidiTempoChg, CMidiTempo>(transaction, event, *bare);
  RecordBareEventValue<COpMidiSMPTEChg, CMidiMetaSMPTE>(transaction, event, *bare);
  RecordBareEventValue<COpMidiKeySignatureChg, CMidiMetaKeySignature>(transaction, event, *bare);
  RecordBareEventValue<COpMidiMetaDataChg, CMidiMetaData>(transaction, event, *bare);
  RecordBareEventValue<COpMidiSysExChg, CMidiSysExEvent>(transaction, event, *bare);
}
