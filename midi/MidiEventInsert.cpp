/*
 * Inserts a new event into a measure as an undoable step, or directly where no step can be made.
 * PlaceNewMidiEvent does the bare insertion; InsertNewMidiEvent wraps it, first ending a repeat in
 * the score measure and afterwards bringing the end of the track up to date.
 */
#include "midi/MidiEventInsert.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OpMidiEventIns.h"
#include "editing/undo/OperationSupport.h"
#include "midi/Midi.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/Measure.h"

CMidiTrackEvent* PlaceNewMidiEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                   int32_t status, int32_t data) {
  CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  if (!track) return nullptr;
  // The id is drawn before the insertion so that the step and the direct way use the same one, and
  // the event can be found by it afterwards.
  const uint32_t id = NewObjectId(transaction, root ? root->GetIdCounter() : nullptr);
  // Made directly, the event is answered as made: without a document every
  // such event has id 0.
  CMidiTrackEvent* made = nullptr;
  auto direct = [&] {
    made = InsertNewEvent(measure, id, tick, status, data);
    return made != nullptr;
  };
  if (!TryChangeOr<COpMidiEventIns>(transaction, direct, measure, id, tick, status, data)) return nullptr;
  // After a step, made is still null and the event is looked up by its id.
  return made ? made : measure->FindEventById(id);
}

CMidiTrackEvent* InsertNewMidiEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                    int32_t status, int32_t data) {
  if (!measure || !measure->GetTrack()) return nullptr;
  // A measure that repeats the one before would hide the new event.
  if (CMeasure* scoreMeasure = measure->GetScoreMeasure()) scoreMeasure->MakeRepeatLast(transaction, false);
  CMidiTrackEvent* event = PlaceNewMidiEvent(transaction, measure, tick, status, data);
  // Updated only when an event was really added; the track was checked at the top.
  if (event) measure->GetTrack()->UpdateEndOfTrack(transaction, false);
  return event;
}
