// The builder's events of the MIDI event chunks with one event each:
// channel and key pressure, pitch bend, program changes and system-exclusive
// events.

#include <algorithm>

#include "midi/MidiBuilder.h"
#include "midi/MidiBuilderSupport.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSysExEvents.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"

namespace {

// Steps every such event takes: placed at the chunk's time, a new one made
// by make and inserted.
template <class Event, class Make>
Event* PlaceChunkEvent(const CMidiChunk& chunk, CMidiMeasure* measure, Event* existing, Make make) {
  // The chunk's time is in score units, so it is converted by the measure that will hold the
  // event. Values are set by the callers afterwards, which lets a new and a refreshed event share
  // the same code.
  const int32_t tick = measure->ScoreUnitsToTicks(chunk.GetData().time);
  // An existing event is moved, not replaced, so pointers to it stay good; an id is drawn only for
  // a new one.
  if (existing) {
    PlaceEvent(existing, tick);
    return existing;
  }
  return PlaceNewEvent(make(NewEventId(measure)), measure, tick);
}

// The voice slot's instrument, then the link with the chunk.
template <class Event>
Event* Finish(CMidiChunk* chunk, CMidiMeasure* measure, Event* event) {
  if (!event) return nullptr;
  // Without an instrument for the voice slot the event keeps the one it has.
  if (CMidiInstrument* instrument = StaffVoiceInstrument(measure, chunk->GetData().voice)) {
    event->SetInstrument(instrument);
  }
  // RefreshChannelEvent finds the chunk again through this link.
  event->SetScoreObject(chunk);
  return event;
}

// A named template, so that each builder can pass its event class's maker as an argument.
template <class Event>
std::unique_ptr<Event> Make(uint32_t id) {
  return std::make_unique<Event>(id);
}

// Both classes are deduced from the builder passed in. A chunk of another class gives null; an
// existing event of another class reaches the builder as null, so a new event is made.
template <class Chunk, class Event>
CMidiTrackEvent* Dispatch(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing,
                          Event* (*build)(Chunk*, CMidiMeasure*, Event*)) {
  auto* typed = dynamic_cast<Chunk*>(chunk);
  return typed ? build(typed, measure, dynamic_cast<Event*>(existing)) : nullptr;
}

}  // namespace

CMidiChannelPressure* BuildChannelPressure(CChanPressureChunk* chunk, CMidiMeasure* measure,
                                           CMidiChannelPressure* existing) {
  // With nothing to build from, the existing event comes back unchanged.
  if (!chunk || !measure) return existing;
  CMidiChannelPressure* event = PlaceChunkEvent(*chunk, measure, existing, Make<CMidiChannelPressure>);
  event->SetPressure(chunk->GetData().value2);
  return Finish(chunk, measure, event);
}

CMidiKeyPressure* BuildKeyPressure(CKeyPressureChunk* chunk, CMidiMeasure* measure, CMidiKeyPressure* existing) {
  if (!chunk || !measure) return existing;
  CMidiKeyPressure* event = PlaceChunkEvent(*chunk, measure, existing, Make<CMidiKeyPressure>);
  event->SetPressure(chunk->GetData().value2);
  // The key is held to 0 to 127: a value of 200 becomes 127, and -5 becomes 0.
  event->SetKey(std::clamp(chunk->GetData().value1, 0, 127));
  return Finish(chunk, measure, event);
}

CMidiPitchBend* BuildPitchBend(CPitchBendChunk* chunk, CMidiMeasure* measure, CMidiPitchBend* existing) {
  if (!chunk || !measure) return existing;
  CMidiPitchBend* event = PlaceChunkEvent(*chunk, measure, existing, Make<CMidiPitchBend>);
  // Here value1 is the bend itself, not a key as in BuildKeyPressure.
  event->SetBend(chunk->GetData().value1);
  return Finish(chunk, measure, event);
}

CMidiProgramChange* BuildProgramChange(CProgramChangeChunk* chunk, CMidiMeasure* measure,
                                       CMidiProgramChange* existing) {
  if (!chunk || !measure) return existing;
  CMidiProgramChange* event = PlaceChunkEvent(*chunk, measure, existing, Make<CMidiProgramChange>);
  event->SetProgram(static_cast<uint8_t>(chunk->GetData().value1));
  return Finish(chunk, measure, event);
}

CMidiSysExEvent* BuildSysEx(CSysExEvChunk* chunk, CMidiMeasure* measure, CMidiSysExEvent* existing) {
  if (!chunk || !measure) return existing;
  const int32_t status = chunk->GetEventType();
  const int32_t kind = status == CSysExEvChunk::kSysEx ? kMidiSysEx : kMidiSysCommon;
  // An event is reused only while its kind matches the chunk's status. If it was made as
  // system-exclusive and the status is now 241, kind is kMidiSysCommon and the event is replaced.
  if (existing && existing->GetStatusField() != kind) {
    // A chunk whose status changed gets an event of the new kind.
    if (CMidiMeasure* former = existing->GetMeasure()) {
      // The event is in that measure, so it leaves it and is deleted.
      (void)existing->DetachFromMeasure(former, true);
    } else {
      // Outside a measure there is nothing to detach from, so the event is deleted directly.
      delete existing;
    }
    // Cleared so that PlaceChunkEvent makes a new event and does not touch the deleted one.
    existing = nullptr;
  }
  // Make does not fit here, since the factory also needs the kind and status.
  auto* event = PlaceChunkEvent(*chunk, measure, existing, [kind, status](uint32_t id) {
    std::unique_ptr<CMidiTrackEvent> made = CreateEvent(id, kind, status);
    // If the factory gives another class, the cast is null, made still deletes its object, and an
    // empty pointer is returned.
    auto* sysEx = dynamic_cast<CMidiSysExEvent*>(made.get());
    // The pointer returned just below owns the event now.
    if (sysEx) (void)made.release();
    return std::unique_ptr<CMidiSysExEvent>(sysEx);
  });
  if (!event) return nullptr;
  event->SetDataBytes(chunk->GetData().bytes);
  // Linked here and not through Finish, which would also set a voice's instrument.
  event->SetScoreObject(chunk);
  return event;
}

// Null means that the tag is none of these five, or that there was no chunk or measure.
CMidiTrackEvent* BuildChannelChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing) {
  if (!chunk || !measure) return nullptr;
  switch (chunk->GetTag()) {
    case MakeTag("chpr"):
      return Dispatch(chunk, measure, existing, BuildChannelPressure);
    case MakeTag("kepr"):
      return Dispatch(chunk, measure, existing, BuildKeyPressure);
    case MakeTag("bend"):
      return Dispatch(chunk, measure, existing, BuildPitchBend);
    case MakeTag("pchg"):
      return Dispatch(chunk, measure, existing, BuildProgramChange);
    case MakeTag("sysx"):
      return Dispatch(chunk, measure, existing, BuildSysEx);
    default:
      return nullptr;
  }
}

// The event must not be null. Callers go on with the returned pointer, because a system event
// whose kind changed is deleted and made again.
CMidiTrackEvent* RefreshChannelEvent(CMidiTrackEvent* event) {
  auto* chunk = dynamic_cast<CChunk*>(event->GetScoreObject());
  CMidiMeasure* measure = event->GetMeasure();
  if (!chunk || !measure) return event;
  // A program change that follows its instrument is left as it is, so the chunk's value1 does not
  // overwrite its program.
  if (auto* program = dynamic_cast<CMidiProgramChange*>(event); program && program->FollowsInstrument()) {
    return event;
  }
  CMidiTrackEvent* built = BuildChannelChunk(chunk, measure, event);
  return built ? built : event;
}
