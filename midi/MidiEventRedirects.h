#pragma once
// An event made from a score chunk (a MIDI event chunk, a tempo mark or
// word) is changed through that chunk: the chunk's undoable change is the
// step, and the builder then remakes the event from it.

#include <cstdint>

class CEditTransaction;
class CMeasure;
class CMidiChunk;
class CMidiInstrument;
class CMidiMeasure;
class CMidiTrackEvent;

// The MIDI event chunk the event was made from, or null.
CMidiChunk* MidiChunkTwin(const CMidiTrackEvent& event);
// The chunk moves to the bar at the absolute tick and the time there;
// false when the event has no such chunk. The event may be gone on return.
bool MoveScoreTwin(CMidiTrackEvent& event, CEditTransaction& transaction, int32_t tick);
// The chunk's own undoable deletion in place of the event's; false when the
// event has no such chunk. The event is gone on return when true.
bool DeleteScoreTwin(CMidiTrackEvent& event, CEditTransaction& transaction);

// Where an event inserted at the tick of a MIDI measure with a score twin
// goes instead: a new chunk with the id in the score measure, at the tick's
// score time, in the voice slot the instrument has on the staff (or -1).
struct TScoreInsert {
  CMeasure* measure = nullptr;
  uint32_t id = 0;
  int32_t time = 0;
  int32_t voice = -1;
};
// False when the MIDI measure has no score twin.
bool ScoreInsertPlace(CEditTransaction& transaction, const CMidiMeasure* measure, const CMidiInstrument* instrument,
                      int32_t tick, TScoreInsert& place);
// The event the builder made of the new chunk, as the caller's class.
template <class TEvent, class TChunk>
TEvent* ChunkEvent(const TChunk* chunk) {
  return chunk ? dynamic_cast<TEvent*>(chunk->GetMidiObject()) : nullptr;
}
