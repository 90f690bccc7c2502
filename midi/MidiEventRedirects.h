#pragma once
// An event made from a score chunk (a MIDI event chunk, a tempo mark or
// word) is changed through that chunk: the chunk's undoable change is the
// step, and the builder then remakes the event from it.

#include <cstdint>

class CEditTransaction;
class CMidiChunk;
class CMidiTrackEvent;

// The MIDI event chunk the event was made from, or null.
CMidiChunk* MidiChunkTwin(const CMidiTrackEvent& event);
// The chunk moves to the bar at the absolute tick and the time there;
// false when the event has no such chunk. The event may be gone on return.
bool MoveScoreTwin(CMidiTrackEvent& event, CEditTransaction* transaction, int32_t tick);
// The chunk's own undoable deletion in place of the event's; false when the
// event has no such chunk. The event is gone on return when true.
bool DeleteScoreTwin(CMidiTrackEvent& event, CEditTransaction* transaction);
