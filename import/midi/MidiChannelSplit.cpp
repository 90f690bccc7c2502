#include "import/midi/MidiChannelSplit.h"

#include <array>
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

namespace {

constexpr int kChannels = 16;

using TChannelTracks = std::array<CMidiTrack*, kChannels>;

int ChannelOf(const CMidiTrackEvent* event) {
  const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
  const CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
  return instrument ? instrument->GetChannel() & (kChannels - 1) : -1;
}

std::array<bool, kChannels> NoteChannels(const CMidiTrack& track) {
  std::array<bool, kChannels> channels{};
  for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (const CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() != kMidiNoteOn) continue;
      if (const int channel = ChannelOf(event); channel >= 0) channels[static_cast<size_t>(channel)] = true;
    }
  }
  return channels;
}

CMidiTrack* NewTrackAt(CMidiPart& part, int index, const CMidiTrack& like) {
  CMidi* root = part.GetMidi();
  auto owned = std::make_unique<CMidiTrack>(root ? root->NewObjectId() : 0, &part);
  CMidiTrack* track = owned.get();
  if (!part.InsertTrack(index, std::move(owned))) return nullptr;
  for (CMidiSystem* bar = part.GetFirstSystem(); bar; bar = bar->GetNext()) {
    (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(root ? root->NewObjectId() : 0), bar);  // a new bar slot
  }
  track->SetName(like.GetName());
  if (const CMidiMetaEOT* end = like.GetEndOfTrack(); end && end->GetMeasure()) track->SetEndTick(end->GetAbsoluteTick());
  return track;
}

// The channel events of the other channels go to their tracks, bar by bar;
// a note takes its end with it.
void MoveChannelEvents(CMidiTrack& track, const TChannelTracks& targets) {
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    CMidiSystem* bar = measure->GetSystem();
    if (!bar) continue;
    std::vector<std::pair<CMidiTrackEvent*, CMidiTrack*>> moves;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() == kMidiNoteOff) continue;
      const int channel = ChannelOf(event);
      if (channel >= 0 && targets[static_cast<size_t>(channel)]) {
        moves.emplace_back(event, targets[static_cast<size_t>(channel)]);
      }
    }
    for (const auto& [event, target] : moves) {
      CMidiMeasure* destination = bar->GetTrackMeasure(target);
      if (!destination || !event->DetachFromMeasure(measure, false)) continue;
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
    if (!kept) {
      kept = true;
      continue;
    }
    targets[static_cast<size_t>(channel)] = NewTrackAt(part, index + 1 + added, *track);
    if (targets[static_cast<size_t>(channel)]) ++added;
  }
  if (added > 0) MoveChannelEvents(*track, targets);
  return added;
}

}  // namespace

void SplitTracksHoldingChannels(CMidi& midi) {
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    CMidiPart* part = midi.GetPart(p);
    if (!part) continue;
    for (int i = 0; i < part->GetTrackCount(); ++i) i += SplitTrack(*part, i);
  }
}
