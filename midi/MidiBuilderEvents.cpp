// The builder's events of measure chunks: lyrics, tempo changes, controller
// sources and meta events, and the refresh of an event from its chunk.

#include <string>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiBuilderSupport.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationChunk.h"
#include "notation/LongChunkData.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiChunk.h"
#include "notation/NoteBaseChunk.h"
#include "score/chunks/Chunk.h"
#include "score/chunks/ControlChange.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

namespace {

// Turns the chunks of a score measure into timed events of its MIDI measure. BuildChunk picks a
// builder by the chunk's tag; the builder converts score time to ticks, reuses an event it is
// given or makes one, and ties the event to its source. RefreshFromScore enters from the other
// side: it finds the source through that tie and runs the same builder on the event. A builder may
// delete the event it was given, so callers must go on with the returned pointer only.
constexpr uint32_t kControllerTags[] = {MakeTag("ctrl"), MakeTag("lpv~"), MakeTag("pdv~"), MakeTag("ped^"),
                                        MakeTag("pedl")};
constexpr uint32_t kTempoWord = MakeTag("temp");

// BuildChunk and RemoveControlChunkMidiEvents both ask here, so the chunks that get controller
// events are the same ones that lose them.
bool IsControllerTag(uint32_t tag) {
  for (uint32_t controller : kControllerTags) {
    if (controller == tag) return true;
  }
  return false;
}

void SetUpController(CMidiControlEvent* event, IControlChange* source, int32_t index, CMidiMeasure* measure) {
  // One source can declare several events; the index picks the entry for time, voice, controller
  // and value alike.
  const int32_t tick = measure->ScoreUnitsToTicks(source->GetEventTime(index));
  event->SetPosition(tick, tick);
  // A voice without a usable instrument leaves the event with the instrument it already had.
  if (CMidiInstrument* instrument = StaffVoiceInstrument(measure, source->GetEventVoice(index))) {
    event->SetInstrument(instrument);
  }
  // The index is stored with the source because BuildControllers reads it back to refresh this one
  // event later.
  event->SetControlSource(source, index);
  event->SetController(source->GetEventController(index));
  event->SetValue(source->GetEventValue(index));
}

template <class T>
T* TwinOf(const CScoreSyncObject* object) {
  return object ? dynamic_cast<T*>(object->GetMidiObject()) : nullptr;
}

template <class T>
T* ScoreTwinOf(const CMidiTrackEvent* event) {
  return dynamic_cast<T*>(event->GetScoreObject());
}

}  // namespace

void PlaceEvent(CMidiTrackEvent* event, int32_t tick) {
  // The new tick must be set before the measure is asked to reposition the event. An event in no
  // measure only takes the tick.
  event->SetPosition(tick, tick);
  if (event->GetMeasure()) event->GetMeasure()->RepositionEvent(event, nullptr);
}

CMidiTrackEvent* PlaceNewEvent(std::unique_ptr<CMidiTrackEvent> event, CMidiMeasure* measure, int32_t tick) {
  if (!event || !measure) return nullptr;
  // The tick is set before the insertion, so the measure receives an event that already knows its
  // place.
  event->SetPosition(tick, tick);
  return measure->InsertEvent(std::move(event));
}

CMidiTrackEvent* TakeChunkTwinInto(CMidiChunk& chunk, CMidiMeasure* measure) {
  auto* twin = dynamic_cast<CMidiTrackEvent*>(chunk.GetMidiObject());
  // A twin that is no track event, or that lies in no measure, is left untouched and not returned.
  if (!twin || !twin->GetMeasure()) return nullptr;
  if (twin->GetMeasure() == measure) return twin;
  // Made again in the new measure.
  (void)twin->DetachFromMeasure(twin->GetMeasure(), true);
  return nullptr;
}

uint32_t NewEventId(const CMidiMeasure* measure) {
  const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  // Each link from the measure up to the root may be missing; a gap anywhere ends in id 0.
  CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  return root ? root->NewObjectId() : 0;
}

CMidiInstrument* StaffVoiceInstrument(const CMidiMeasure* measure, int32_t slot) {
  const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  CStaff* staff = track ? track->GetScoreStaff() : nullptr;
  // The range is checked here because VoiceInstrumentOf passes the slot on unchecked.
  if (!staff || slot < 0 || slot >= CVerticalEventChunk::kVoiceCount) return nullptr;
  return VoiceInstrumentOf(staff, slot);
}

// The staff must not be null and the slot must be in range; StaffVoiceInstrument and BuildNote
// test both before they call.
CMidiInstrument* VoiceInstrumentOf(CStaff* staff, int32_t slot) {
  // Drums play the document's shared instrument, which no slot holds.
  if (staff->IsPercussionStaff()) return staff->GetVoiceInstrument(slot);
  // A staff's fresh instrument, which no set holds yet, has no channel; the
  // staff may still give it up for another.
  CMidiInstrument* instrument = staff->GetSlotInstrument(slot);
  return instrument && instrument->GetSet() ? instrument : nullptr;
}

// The order of the tests matters: controllers and tempo changes return before the chunk's twin is
// looked up for a move between measures. A null result is no failure in itself, since chords and
// rests end that way too.
CMidiTrackEvent* BuildChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing) {
  if (!chunk || !measure) return nullptr;
  const uint32_t tag = chunk->GetTag();
  if (IsControllerTag(tag)) {
    auto* source = dynamic_cast<IControlChange*>(chunk);
    // An existing event of another type becomes null in the cast, and BuildControllers then works
    // from the events the source holds.
    return source ? BuildControllers(source, measure, dynamic_cast<CMidiControlEvent*>(existing)) : nullptr;
  }
  if (tag == tags::kTempoMark || tag == kTempoWord) {
    auto* tempo = dynamic_cast<ITempoChange*>(chunk);
    auto* event = dynamic_cast<CMidiTempo*>(existing);
    // Without a tempo event passed in, the chunk's own twin is reused, so building the chunk again
    // does not add a second one.
    if (!event) event = TwinOf<CMidiTempo>(chunk);
    return tempo ? BuildTempo(tempo, measure, event) : nullptr;
  }
  // A chunk that went to another measure takes its event along.
  if (auto* midiChunk = dynamic_cast<CMidiChunk*>(chunk); midiChunk && !existing) {
    existing = TakeChunkTwinInto(*midiChunk, measure);
  }
  if (tag == tags::kMeta) return BuildMetaEvent(static_cast<CMeasureChunk*>(chunk), measure, existing);
  // Null is the normal answer for a chunk of another sort, which then goes on to the tests below.
  if (CMidiTrackEvent* event = BuildChannelChunk(chunk, measure, existing)) return event;
  if (tag == tags::kVertical) {
    auto* column = static_cast<CVerticalEventChunk*>(chunk);
    if (CArpeggioChunk* arpeggio = column->GetArpeggio()) {
      // The arpeggio owns its group from here on.
      if (!arpeggio->GetMidiArpeggio()) arpeggio->SetMidiObject(new CMidiArpeggio(static_cast<uint32_t>(-1)));
      // Runs on every build of the column, not just when the group is new: SyncMeasureNotes builds
      // the column again so that the arpeggio takes notes made since.
      arpeggio->UpdateMidi();
    }
    auto* lyric = dynamic_cast<CMidiLyricText*>(existing);
    // The column's own twin is asked for as well, because TakeChunkTwinInto does not return a
    // lyric that lies in no measure.
    if (!lyric) lyric = dynamic_cast<CMidiLyricText*>(column->GetMidiObject());
    return BuildLyric(column, 0, measure, lyric);
  }
  if (tag == tags::kStem || tag == tags::kRest || tag == tags::kTabStem) {
    // Chords and rests make their notes through their heads; a fermata
    // holds the performance through its group.
    auto* duration = static_cast<CDurationChunk*>(chunk);
    if (CMidiFermata* fermata = duration->EnsureFermataTwin()) {
      fermata->UpdateMeasureLinks();
      fermata->MarkMeasuresChanged();
    }
    // A rest is done once its fermata is updated; velocities and note twins concern chords alone.
    if (tag != tags::kRest) {
      duration->UpdateVelocityModifier();
      duration->RefreshMidiTwins();
    }
  }
  return nullptr;
}

CMidiTrackEvent* BuildLyric(CVerticalEventChunk* column, int32_t verse, CMidiMeasure* measure,
                            CMidiTrackEvent* existing) {
  if (!column || !measure) return nullptr;
  const TVerticalText entry = column->GetLyric(verse);
  if (entry.empty) {
    // The event is deleted exactly once: by the measure when the detaching succeeds, or here when
    // it has no measure or the measure does not release it.
    if (existing && (!existing->GetMeasure() || !existing->DetachFromMeasure(existing->GetMeasure(), true))) {
      delete existing;
    }
    return nullptr;
  }
  std::string text = entry.text;
  // A lone underscore keeps an event with empty text, whereas an empty entry has no event at all.
  if (text == "_") {
    text.clear();
  } else if (entry.separator != TVerticalText::kHyphen && entry.separator != TVerticalText::kExtender) {
    // Other separators become part of the text: "la" followed by a space is stored as "la ", while
    // "la" before a hyphen or an extender stays "la".
    text += entry.separator;
  }
  const int32_t tick = measure->ScoreUnitsToTicks(column->GetTime());
  auto* event = dynamic_cast<CMidiLyricText*>(existing);
  if (!event) {
    event = PlaceNewEvent(std::make_unique<CMidiLyricText>(NewEventId(measure)), measure, tick);
    if (!event) return nullptr;
  }
  event->SetScoreObject(column);
  // This matters for a reused event, whose column may have moved; a new one merely gets the same
  // tick again.
  PlaceEvent(event, tick);
  event->SetMetaText(text);
  return event;
}

// With an existing event only that one is refreshed, at its own index. Without one, the events the
// source holds are updated, or new ones are made when it holds none. The last event handled is
// returned, which is null when the source declares none.
CMidiControlEvent* BuildControllers(IControlChange* source, CMidiMeasure* measure, CMidiControlEvent* existing) {
  if (!source || !measure) return existing;
  if (existing) {
    SetUpController(existing, source, existing->GetSourceIndex(), measure);
    if (existing->GetMeasure()) existing->GetMeasure()->RepositionEvent(existing, nullptr);
    return existing;
  }
  const int32_t count = source->GetEventCount();
  // The loop walks a copy, so events that leave the source's list while they are deleted cannot
  // disturb it.
  const std::vector<CMidiControlEvent*> held = source->GetEvents();
  CMidiControlEvent* last = nullptr;
  if (!held.empty()) {
    for (size_t i = 0; i < held.size(); ++i) {
      CMidiControlEvent* event = held[i];
      // If the source holds three events but now declares two, indexes 0 and 1 are updated and
      // index 2 is deleted.
      if (static_cast<int32_t>(i) >= count) {
        // Events the source no longer declares go.
        if (!event->GetMeasure() || !event->DetachFromMeasure(event->GetMeasure(), true)) delete event;
        continue;
      }
      SetUpController(event, source, static_cast<int32_t>(i), measure);
      if (event->GetMeasure()) {
        event->GetMeasure()->RepositionEvent(event, nullptr);
      } else {
        measure->InsertEvent(event);
      }
      last = event;
    }
    return last;
  }
  for (int32_t i = 0; i < count; ++i) {
    auto event = std::make_unique<CMidiControlEvent>(NewEventId(measure));
    // The event is set up before it is inserted, because its tick has to be known by then.
    SetUpController(event.get(), source, i, measure);
    last = measure->InsertEvent(std::move(event));
  }
  return last;
}

CMidiTempo* BuildTempo(ITempoChange* tempo, CMidiMeasure* measure, CMidiTempo* existing) {
  if (!tempo || !measure) return existing;
  const int32_t tick = measure->ScoreUnitsToTicks(tempo->GetTime());
  CMidiTempo* event = existing;
  if (event) {
    event->SetPosition(tick, tick);
  } else {
    event = PlaceNewEvent(std::make_unique<CMidiTempo>(NewEventId(measure)), measure, tick);
    if (!event) return nullptr;
  }
  // The tempo interface is not itself a score object, so the link back to the chunk needs a cast
  // across; without it RefreshFromScore would not find the tempo again.
  if (auto* chunk = dynamic_cast<CScoreSyncObject*>(tempo)) event->SetScoreObject(chunk);
  event->SetMicrosecondsPerQuarter(tempo->GetMicrosecondsPerQuarter());
  return event;
}

// Without meta data or a measure the existing event is returned unchanged. Otherwise the result
// may be a different event from the one passed in, or null if no new one could be placed.
CMidiTrackEvent* BuildMetaEvent(CMeasureChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing) {
  auto* meta = dynamic_cast<CMetaEvChunk*>(chunk);
  if (!meta || !measure) return existing;
  const int32_t tick = measure->ScoreUnitsToTicks(meta->GetData().time);
  CMidiTrackEvent* event = existing;
  if (event && event->GetMetaType() != meta->GetMetaKind()) {
    // A chunk whose meta type changed gets an event of the new kind.
    if (CMidiMeasure* former = event->GetMeasure()) {
      // The event is in that measure, so it leaves it and is deleted.
      (void)event->DetachFromMeasure(former, true);
    } else {
      delete event;
    }
    // The old event is gone by now, so the pointer is cleared to send the code below into the
    // branch that makes a new one.
    event = nullptr;
  }
  if (event) {
    PlaceEvent(event, tick);
  } else {
    // The factory works from the meta kind; if it returns nothing, PlaceNewEvent passes the null
    // on.
    event = PlaceNewEvent(CreateEvent(NewEventId(measure), kMidiMeta, meta->GetMetaKind()), measure, tick);
    if (!event) return nullptr;
  }
  // The chunk keeps the bytes as the event writes them; bytes that do not
  // fit the kind leave the event as it was.
  if (auto* metaEvent = dynamic_cast<CMidiMetaEvent*>(event)) (void)metaEvent->SetDataBytes(meta->GetData().bytes);
  event->SetScoreObject(chunk);
  return event;
}

void BuildSpanGroup(CLongChunkData* span) {
  // Each span makes and owns its group; the build only gives it the notes,
  // which did not exist while the span took its anchors.
  if (span) span->UpdateMidiTwin();
}

void RemoveControlChunkMidiEvents(CMeasureChunk* chunk, bool destroy) {
  if (!chunk || !IsControllerTag(chunk->GetTag())) return;
  auto* source = dynamic_cast<IControlChange*>(chunk);
  if (!source) return;
  // A copy of the list is walked, since detaching an event may change the source's own list.
  for (CMidiControlEvent* event : std::vector<CMidiControlEvent*>(source->GetEvents())) {
    // The event is in that measure, so it leaves it.
    if (CMidiMeasure* measure = event->GetMeasure()) (void)event->DetachFromMeasure(measure, destroy);
  }
}

CMidiTrackEvent* RefreshFromScore(CMidiTrackEvent* event) {
  if (!event) return nullptr;
  CMidiMeasure* measure = event->GetMeasure();
  // An event in a measure whose sync is off gives null, while an event in no measure is returned
  // as it is.
  if (!IsTwinSyncOn(measure)) return measure ? nullptr : event;
  switch (event->GetStatusField()) {
    case kMidiNoteOn: {
      auto* note = dynamic_cast<CMidiNote*>(event);
      CNoteBaseChunk* head = event->GetScoreNote();
      return head && note ? BuildNote(head, measure, note) : event;
    }
    case kMidiControlChange: {
      auto* controller = dynamic_cast<CMidiControlEvent*>(event);
      // A controller that has no source in the score stays unchanged.
      return controller && controller->GetControlSource()
                 ? BuildControllers(controller->GetControlSource(), measure, controller)
                 : event;
    }
    // Meta events are told apart by their meta type after the switch.
    case kMidiMeta:
      break;
    case kMidiKeyPressure:
    case kMidiProgramChange:
    case kMidiChannelPressure:
    case kMidiPitchBend:
    case kMidiSysEx:
    case kMidiSysCommon:
      return RefreshChannelEvent(event);
    default:
      return event;
  }
  if (event->GetMetaType() == kMidiMetaLyric) {
    auto* column = ScoreTwinOf<CVerticalEventChunk>(event);
    // If the verse has become empty, BuildLyric deletes the event and null is returned.
    return column ? BuildLyric(column, 0, measure, event) : event;
  }
  if (event->GetMetaType() == kMidiMetaTempo) {
    auto* tempo = dynamic_cast<ITempoChange*>(event->GetScoreObject());
    auto* tempoEvent = dynamic_cast<CMidiTempo*>(event);
    return tempo && tempoEvent ? BuildTempo(tempo, measure, tempoEvent) : event;
  }
  // Lyrics and tempos are handled above because they come from other chunks; the remaining meta
  // events are rebuilt from a meta chunk, and a changed kind replaces the event.
  auto* chunk = ScoreTwinOf<CMetaEvChunk>(event);
  return chunk ? BuildMetaEvent(chunk, measure, event) : event;
}
