#pragma once
// What the builder's files share: ids for new events and the instrument of
// a staff's voice slot.

#include <cstdint>
#include <memory>

class CChunk;
class CMidiChunk;
class CMidiInstrument;
class CMidiMeasure;
class CMidiTrackEvent;
class CStaff;

// A new object id of the measure's root; 0 without one.
uint32_t NewEventId(const CMidiMeasure* measure);
// The instrument of the voice slot (0 to 3) of the measure's staff; none for
// another slot or a track without a staff.
CMidiInstrument* StaffVoiceInstrument(const CMidiMeasure* measure, int32_t slot);
// The instrument a voice of the staff plays through.
CMidiInstrument* VoiceInstrumentOf(CStaff* staff, int32_t slot);

// Moves the measure's event to the tick and back in order.
void PlaceEvent(CMidiTrackEvent* event, int32_t tick);
// Puts a new event at the tick of the measure and answers it; null when the
// measure refuses it, which deletes it.
CMidiTrackEvent* PlaceNewEvent(std::unique_ptr<CMidiTrackEvent> event, CMidiMeasure* measure, int32_t tick);
template <class T>
T* PlaceNewEvent(std::unique_ptr<T> event, CMidiMeasure* measure, int32_t tick) {
  T* placed = event.get();
  return PlaceNewEvent(std::unique_ptr<CMidiTrackEvent>(std::move(event)), measure, tick) ? placed : nullptr;
}
// The event of a pressure, pitch-bend, program-change or system-exclusive
// chunk; none for any other chunk.
CMidiTrackEvent* BuildChannelChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing);
// Such an event made again from its chunk; unchanged without one, and a
// program change that follows its instrument stays as it is.
CMidiTrackEvent* RefreshChannelEvent(CMidiTrackEvent* event);
// The chunk's event when it lies in the measure; one in another measure
// leaves it and is deleted, to be made again.
CMidiTrackEvent* TakeChunkTwinInto(CMidiChunk& chunk, CMidiMeasure* measure);
