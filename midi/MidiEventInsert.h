#pragma once
// Inserting a new event, made by the event factory from its status, into a
// measure: recorded when the transaction records, made at once otherwise.

#include <cstdint>

class CEditTransaction;
class CMidiMeasure;
class CMidiTrackEvent;

// Takes a new id and inserts the event at the tick, and nothing else: the
// new event, or null.
CMidiTrackEvent* PlaceNewMidiEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                   int32_t status, int32_t data);

// Clears the score measure's repeat mark, takes a new id, inserts the event
// at the tick and brings the end of the track up to date; the new event, or
// null.
CMidiTrackEvent* InsertNewMidiEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, int32_t status,
                                    int32_t data);

// The same, as the caller's class (null for another).
template <class TEvent>
TEvent* InsertEventUndoable(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, int32_t status,
                            int32_t data) {
  return dynamic_cast<TEvent*>(InsertNewMidiEvent(transaction, measure, tick, status, data));
}
