#pragma once
// The event of a status (and, for meta events, a type), as a file or an
// undo step needs it.

#include <cstdint>

class CMidiTrackEvent;

// Null for a status that names no event class.
CMidiTrackEvent* CreateMidiEvent(uint32_t id, int32_t status, int32_t type);
