/*
 * Turns moves, deletions and insertions of MIDI events into changes of score chunks. The class of
 * the event's score object decides whether a chunk takes the change. A false result comes before
 * anything is changed, so the caller can still handle the MIDI event itself.
 */
#include "midi/MidiEventRedirects.h"

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "notation/MidiChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/ScoreSyncObject.h"

CMidiChunk* MidiChunkTwin(const CMidiTrackEvent& event) { return dynamic_cast<CMidiChunk*>(event.GetScoreObject()); }

bool MoveScoreTwin(CMidiTrackEvent& event, CEditTransaction& transaction, int32_t tick) {
  CMidiChunk* chunk = MidiChunkTwin(event);
  auto* tempo = dynamic_cast<ITempoChange*>(event.GetScoreObject());
  if (!chunk && !tempo) return false;
  const CMidiTrack* track = event.GetTrack();
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  CMidiSystem* bar = part ? part->FindSystemAtTick(tick, false) : nullptr;
  // No bar at the tick means nothing moves, yet the result is true, since it tells only that the
  // event has a twin.
  if (!bar) return true;
  // The chunk's time counts from its bar: tick 2000 in a bar starting at 1920 converts 80 ticks.
  const int32_t time = bar->TicksToScoreUnits(tick - bar->GetStartTick());
  if (chunk) {
    chunk->MoveTo(transaction, bar, time);
  } else {
    tempo->MoveToTime(transaction, bar, time);
  }
  return true;
}

bool DeleteScoreTwin(CMidiTrackEvent& event, CEditTransaction& transaction) {
  auto* chunk = dynamic_cast<CChunk*>(event.GetScoreObject());
  if (!chunk || (!dynamic_cast<CMidiChunk*>(chunk) && !dynamic_cast<ITempoChange*>(chunk))) return false;
  // The chunk is in its measure, so it goes.
  (void)chunk->Delete(transaction, 0);
  return true;
}

bool ScoreInsertPlace(CEditTransaction& transaction, const CMidiMeasure* measure, const CMidiInstrument* instrument,
                      int32_t tick, TScoreInsert& place) {
  CMeasure* target = measure ? measure->GetScoreMeasure() : nullptr;
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  CStaff* staff = target ? target->GetStaff() : nullptr;
  if (!bar || !staff) return false;
  place.measure = target;
  // The tick is already relative to the measure, so no bar start is subtracted, unlike in
  // MoveScoreTwin.
  place.time = bar->TicksToScoreUnits(tick);
  int slot = -1;
  // A slot on another staff would mean nothing in this measure, so it counts only when the link is
  // to this very staff.
  place.voice = instrument && instrument->GetScoreLink(&slot) == staff ? slot : -1;
  // Without a counter of the score's a direct transaction leaves the id unset.
  if (const uint32_t id = NewObjectId(transaction, staff->GetIdCounter())) place.id = id;
  return true;
}
