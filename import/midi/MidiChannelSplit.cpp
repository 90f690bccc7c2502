/*
 * Spreads the events of one track over new tracks placed right after it, either by the channel or
 * by the drum key of its notes. Both ways first survey the note-ons, then have NewTrackAt make a
 * track with a measure for the part's bars, and last let MoveEvents carry the chosen events
 * across. The measures must exist before the move, because an event finds its new home through the
 * bar it stands in. Tracks with the automatic drum flag are left alone.
 */
#include "import/midi/MidiChannelSplit.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/PercussionMaps.h"

namespace {

constexpr int kChannels = 16;

using TChannelTracks = std::array<CMidiTrack*, kChannels>;

// Answers -1 for an event that is no channel event or has no instrument. The mask keeps other
// answers within 0 to 15, so they can index the channel arrays.
int ChannelOf(const CMidiTrackEvent* event) {
  const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
  const CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
  return instrument ? instrument->GetChannel() & (kChannels - 1) : -1;
}

std::array<bool, kChannels> NoteChannels(const CMidiTrack& track) {
  std::array<bool, kChannels> channels{};
  for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (const CMidiTrackEvent* event : measure->GetEvents()) {
      // Just note-ons count: a channel that has only other events gets no track, and those events
      // stay where they are.
      if (event->GetStatusField() != kMidiNoteOn) continue;
      if (const int channel = ChannelOf(event); channel >= 0) channels[static_cast<size_t>(channel)] = true;
    }
  }
  return channels;
}

CMidiTrack* NewTrackAt(CMidiPart& part, int index, const CMidiTrack& like) {
  CMidi* root = part.GetMidi();
  auto owned = std::make_unique<CMidiTrack>(root ? root->NewObjectId() : 0, &part);
  // The part takes ownership in InsertTrack, so the plain pointer is fetched beforehand.
  CMidiTrack* track = owned.get();
  if (!part.InsertTrack(index, std::move(owned))) return nullptr;
  for (CMidiSystem* bar = part.GetFirstSystem(); bar; bar = bar->GetNext()) {
    (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(root ? root->NewObjectId() : 0), bar);  // a new bar slot
  }
  track->SetName(like.GetName());
  if (const CMidiMetaEOT* end = like.GetEndOfTrack(); end && end->GetMeasure()) track->SetEndTick(end->GetAbsoluteTick());
  return track;
}

// The events that the choice gives a track go to it, bar by bar; a note
// takes its end with it.
void MoveEvents(CMidiTrack& track, const std::function<CMidiTrack*(const CMidiTrackEvent*)>& targetOf) {
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    CMidiSystem* bar = measure->GetSystem();
    if (!bar) continue;
    // The moves are gathered first, since detaching an event changes the measure whose events are
    // being walked.
    std::vector<std::pair<CMidiTrackEvent*, CMidiTrack*>> moves;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() == kMidiNoteOff) continue;
      if (CMidiTrack* target = targetOf(event)) moves.emplace_back(event, target);
    }
    for (const auto& [event, target] : moves) {
      CMidiMeasure* destination = bar->GetTrackMeasure(target);
      // Without a measure for the target in this bar, the event stays in its old one.
      if (!destination || !event->DetachFromMeasure(measure, false)) continue;
      // Once detached, the event belongs to no measure, so a refused insertion has to delete it
      // here.
      if (!destination->InsertEvent(event)) delete event;
    }
  }
}

// Answers how many tracks now follow the track.
int SplitTrack(CMidiPart& part, int index) {
  CMidiTrack* track = part.GetTrack(index);
  if (!track || track->HasAutomaticDrumFlag()) return 0;
  const std::array<bool, kChannels> channels = NoteChannels(*track);
  TChannelTracks targets{};
  bool kept = false;
  int added = 0;
  for (int channel = 0; channel < kChannels; ++channel) {
    if (!channels[static_cast<size_t>(channel)]) continue;
    // The lowest channel gets no target; a null target tells MoveEvents to leave the event in the
    // track.
    if (!kept) {
      kept = true;
      continue;
    }
    // Notes on channels 2, 5 and 9 leave 2 in the track, put 5 at index + 1 and 9 at index + 2,
    // and the answer is 2. If a track cannot be inserted, its channel's events stay and the next
    // channel takes that index.
    targets[static_cast<size_t>(channel)] = NewTrackAt(part, index + 1 + added, *track);
    if (targets[static_cast<size_t>(channel)]) ++added;
  }
  if (added > 0) {
    MoveEvents(*track, [&targets](const CMidiTrackEvent* event) {
      const int channel = ChannelOf(event);
      return channel >= 0 ? targets[static_cast<size_t>(channel)] : nullptr;
    });
  }
  return added;
}

// Counted from 0: this is channel 10 of General MIDI, the percussion channel.
constexpr int kSplitDrumChannel = 9;
constexpr int kKeys = 128;

// The keys a drum track strikes; none when any note plays on another
// channel.
std::array<bool, 256> DrumKeysOf(const CMidiTrack& track) {
  std::array<bool, 256> keys{};
  for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (const CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() != kMidiNoteOn) continue;
      const auto* note = dynamic_cast<const CMidiNote*>(event);
      // A single such note empties the whole set; SplitDrumTrack then finds no key left over and
      // changes nothing.
      if (!note || ChannelOf(event) != kSplitDrumChannel) return {};
      keys[static_cast<size_t>(note->GetPitch() & (kKeys - 1))] = true;
    }
  }
  return keys;
}

// The keys of the set that a drum staff's map leaves without a place.
std::array<bool, 256> KeysWithoutPlace(const std::array<bool, 256>& keys) {
  TPercussionMaps maps;
  // The map is built from the very keys looked up below, and a negative position means that it has
  // no place for a key.
  const int kind = maps.BuildFromUsedNotes(keys.data());
  std::array<bool, 256> left{};
  for (int key = 0; key < kKeys; ++key) left[static_cast<size_t>(key)] = keys[static_cast<size_t>(key)] && maps.FindPosition(kind, key) < 0;
  return left;
}

// Answers how many tracks now follow the track.
int SplitDrumTrack(CMidiPart& part, int index) {
  CMidiTrack* track = part.GetTrack(index);
  if (!track || track->HasAutomaticDrumFlag()) return 0;
  const std::array<bool, 256> keys = DrumKeysOf(*track);
  const std::array<bool, 256> left = KeysWithoutPlace(keys);
  // Nothing over, or nothing placed: a further track would be no better.
  if (std::find(left.begin(), left.end(), true) == left.end() || left == keys) return 0;
  CMidiTrack* target = NewTrackAt(part, index + 1, *track);
  if (!target) return 0;
  // Only notes can move; other events stay with the first track whatever their channel.
  MoveEvents(*track, [&left, target](const CMidiTrackEvent* event) -> CMidiTrack* {
    const auto* note = dynamic_cast<const CMidiNote*>(event);
    return note && left[static_cast<size_t>(note->GetPitch() & (kKeys - 1))] ? target : nullptr;
  });
  return 1;
}

}  // namespace

void SplitTracksHoldingChannels(CMidi& midi) {
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    CMidiPart* part = midi.GetPart(p);
    if (!part) continue;
    // Adding the answer steps over the new tracks, which hold notes of one channel each. If track
    // 0 gives two more, i becomes 2 and the loop goes on with track 3, the next one not yet looked
    // at. The count is asked again on each round because it grows.
    for (int i = 0; i < part->GetTrackCount(); ++i) i += SplitTrack(*part, i);
  }
}

void SplitCrowdedDrumTracks(CMidi& midi) {
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    CMidiPart* part = midi.GetPart(p);
    if (!part) continue;
    // The track made takes the keys left over; when it holds too many
    // itself, it is split in turn.
    for (int i = 0; i < part->GetTrackCount(); ++i) (void)SplitDrumTrack(*part, i);
  }
}
