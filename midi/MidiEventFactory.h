#pragma once
// The event of a status (and, for meta events, a type), as a file or an
// undo step needs it.

#include <cstdint>
#include <memory>

class CMidiMeasure;
class CMidiTrackEvent;

// A bare event of the class that the status and kind (the meta type of a
// meta event, the type byte of a system message) name; null for any other
// status, note-offs among them: they are never events of the model.
std::unique_ptr<CMidiTrackEvent> CreateEvent(uint32_t id, int32_t status, int32_t type);

// The direct form of the event-insert step: the event of the status made,
// both its times set to the tick in the bar, and put into the measure; null
// when the status names no class or the measure does not take it.
CMidiTrackEvent* InsertNewEvent(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status, int32_t type);
