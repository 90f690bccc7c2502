#include "midi/MidiEventFactory.h"

#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

CMidiTrackEvent* CreateMetaEvent(uint32_t id, int32_t type) {
  switch (type) {
    case kMidiMetaSequenceNumber:
    case kMidiMetaChannelPrefix:
    case kMidiMetaPortPrefix:
      return new CMidiMetaNumber(id, 0, type);
    case kMidiMetaText:
    case kMidiMetaMarker:
    case kMidiMetaCuePoint:
    case kMidiMetaProgramName:
    case kMidiMetaDeviceName:
      return new CMidiMetaText(id, type);
    case kMidiMetaCopyright:
      return new CMidiCopyrightText(id);
    case kMidiMetaTrackName:
      return new CMidiTrackNameText(id);
    case kMidiMetaInstrumentName:
      return new CMidiInstrumentNameText(id);
    case kMidiMetaLyric:
      return new CMidiLyricText(id);
    case kMidiMetaEndOfTrack:
      return new CMidiMetaEOT(id);
    case kMidiMetaTempo:
      return new CMidiTempo(id);
    case kMidiMetaSmpteOffset:
      return new CMidiMetaSMPTE(id);
    case kMidiMetaTimeSignature:
      return new CMidiTimeSignature(id);
    case kMidiMetaKeySignature:
      return new CMidiMetaKeySignature(id);
    default:
      return new CMidiMetaData(id, type);
  }
}

}  // namespace

CMidiTrackEvent* CreateMidiEvent(uint32_t id, int32_t status, int32_t type) {
  switch (status) {
    case kMidiNoteOn:
      return new CMidiNote(id, kMidiNoteOn);
    case kMidiKeyPressure:
      return new CMidiKeyPressure(id);
    case kMidiControlChange:
      return new CMidiControlEvent(id);
    case kMidiProgramChange:
      return new CMidiProgramChange(id);
    case kMidiChannelPressure:
      return new CMidiChannelPressure(id);
    case kMidiPitchBend:
      return new CMidiPitchBend(id);
    case kMidiSysEx:
      return new CMidiSysExEvent(id);
    case kMidiSysCommon:
      return new CMidiSysCommon(id, type);
    case kMidiMeta:
      return CreateMetaEvent(id, type);
    default:
      return nullptr;
  }
}

CMidiTrackEvent* CreateMidiEventInMeasure(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status,
                                          int32_t type) {
  if (!measure) return nullptr;
  CMidiTrackEvent* event = CreateMidiEvent(id, status, type);
  if (!event) return nullptr;
  event->SetPosition(tick, tick);
  if (!event->AttachToMeasure(measure)) {
    delete event;
    return nullptr;
  }
  return event;
}
