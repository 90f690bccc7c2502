/*
 * Turns a status, and for some statuses a type, into an event object, and can put that object into
 * a measure. CreateEvent picks the class by status and hands meta events on to a second choice by
 * type. InsertNewEvent builds on it: it creates, positions and attaches the event, and gives up
 * ownership only once the measure has accepted it.
 */
#include "midi/MidiEventFactory.h"

#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

// Classes that serve several types are given the type to remember; those made for a single type
// get only the id.
std::unique_ptr<CMidiTrackEvent> CreateMetaEvent(uint32_t id, int32_t type) {
  switch (type) {
    case kMidiMetaSequenceNumber:
    case kMidiMetaChannelPrefix:
    case kMidiMetaPortPrefix:
      return std::make_unique<CMidiMetaNumber>(id, 0, type);
    case kMidiMetaText:
    case kMidiMetaMarker:
    case kMidiMetaCuePoint:
    case kMidiMetaProgramName:
    case kMidiMetaDeviceName:
      return std::make_unique<CMidiMetaText>(id, type);
    case kMidiMetaCopyright:
      return std::make_unique<CMidiCopyrightText>(id);
    case kMidiMetaTrackName:
      return std::make_unique<CMidiTrackNameText>(id);
    case kMidiMetaInstrumentName:
      return std::make_unique<CMidiInstrumentNameText>(id);
    case kMidiMetaLyric:
      return std::make_unique<CMidiLyricText>(id);
    case kMidiMetaEndOfTrack:
      return std::make_unique<CMidiMetaEOT>(id);
    case kMidiMetaTempo:
      return std::make_unique<CMidiTempo>(id);
    case kMidiMetaSmpteOffset:
      return std::make_unique<CMidiMetaSMPTE>(id);
    case kMidiMetaTimeSignature:
      return std::make_unique<CMidiTimeSignature>(id);
    case kMidiMetaKeySignature:
      return std::make_unique<CMidiMetaKeySignature>(id);
    default:
      // An unlisted type still becomes an event that carries its type, so this function never
      // returns null.
      return std::make_unique<CMidiMetaData>(id, type);
  }
}

}  // namespace

// The type matters only for system common and meta events; for other statuses it is ignored.
std::unique_ptr<CMidiTrackEvent> CreateEvent(uint32_t id, int32_t status, int32_t type) {
  switch (status) {
    case kMidiNoteOn:
      return std::make_unique<CMidiNote>(id, kMidiNoteOn);
    case kMidiKeyPressure:
      return std::make_unique<CMidiKeyPressure>(id);
    case kMidiControlChange:
      return std::make_unique<CMidiControlEvent>(id);
    case kMidiProgramChange:
      return std::make_unique<CMidiProgramChange>(id);
    case kMidiChannelPressure:
      return std::make_unique<CMidiChannelPressure>(id);
    case kMidiPitchBend:
      return std::make_unique<CMidiPitchBend>(id);
    case kMidiSysEx:
      return std::make_unique<CMidiSysExEvent>(id);
    case kMidiSysCommon:
      return std::make_unique<CMidiSysCommon>(id, type);
    case kMidiMeta:
      return CreateMetaEvent(id, type);
    default:
      return nullptr;
  }
}

CMidiTrackEvent* InsertNewEvent(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status, int32_t type) {
  if (!measure) return nullptr;
  std::unique_ptr<CMidiTrackEvent> event = CreateEvent(id, status, type);
  if (!event) return nullptr;
  // Both times are set before attaching, so the measure receives an event that already has its
  // place.
  event->SetPosition(tick, tick);
  // When the measure refuses, the unique_ptr destroys the event on return.
  if (!event->AttachToMeasure(measure)) return nullptr;
  // The attached event now belongs to the measure; the caller gets a pointer to use, not to
  // delete.
  return event.release();
}
