#pragma once
// What the builder's files share: ids for new events and the instrument of
// a staff's voice slot.

#include <cstdint>

class CMidiInstrument;
class CMidiMeasure;

// A new object id of the measure's root; 0 without one.
uint32_t NewEventId(const CMidiMeasure* measure);
// The instrument of the voice slot (0 to 3) of the measure's staff; none for
// another slot or a track without a staff.
CMidiInstrument* StaffVoiceInstrument(const CMidiMeasure* measure, int32_t slot);
