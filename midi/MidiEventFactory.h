#pragma once
// The event of a status (and, for meta events, a type), as a file or an
// undo step needs it.

#include <cstdint>
#include <memory>

class CMidiMeasure;
class CMidiTrackEvent;

// Null for a status that names no event class.
std::unique_ptr<CMidiTrackEvent> CreateMidiEvent(uint32_t id, int32_t status, int32_t type);

// The event of the status made and put at the tick of the measure; null when
// the status names no class or the measure does not take it.
CMidiTrackEvent* CreateMidiEventInMeasure(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status,
                                          int32_t type);
