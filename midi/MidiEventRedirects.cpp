#include "midi/MidiEventRedirects.h"

#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "notation/MidiChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/model/ScoreSyncObject.h"

CMidiChunk* MidiChunkTwin(const CMidiTrackEvent& event) { return dynamic_cast<CMidiChunk*>(event.GetScoreObject()); }

bool MoveScoreTwin(CMidiTrackEvent& event, CEditTransaction* transaction, int32_t tick) {
  CMidiChunk* chunk = MidiChunkTwin(event);
  auto* tempo = dynamic_cast<ITempoChange*>(event.GetScoreObject());
  if (!chunk && !tempo) return false;
  const CMidiTrack* track = event.GetTrack();
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  CMidiSystem* bar = part ? part->FindSystemAtTick(tick, false) : nullptr;
  if (!bar) return true;
  const int32_t time = bar->TicksToScoreUnits(tick - bar->GetStartTick());
  if (chunk) {
    chunk->MoveTo(transaction, bar, time);
  } else {
    tempo->MoveToTime(transaction, bar, time);
  }
  return true;
}

bool DeleteScoreTwin(CMidiTrackEvent& event, CEditTransaction* transaction) {
  auto* chunk = dynamic_cast<CChunk*>(event.GetScoreObject());
  if (!chunk || (!dynamic_cast<CMidiChunk*>(chunk) && !dynamic_cast<ITempoChange*>(chunk))) return false;
  (void)chunk->Delete(transaction, 0);
  return true;
}
