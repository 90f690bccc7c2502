/*
 * Builds a part whose notes of three channels all sit in one track, splits its tracks, and reads
 * the channels back track by track. The fixture attaches an instrument to each note, since the
 * notes get their channels through the instruments, and puts a tempo event in the second bar. Both
 * tests first hand the instrument set to the root, then split, and finally empty the root of its
 * parts while the set still exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiTempo.h"

namespace {

// A part read from a file: every channel in its first track.
class SplitTracks : public ::testing::Test {
 protected:
  SplitTracks() {
    m.root.SetTracksSplit(0);
    set.SetMidi(&m.root);
    // Channel 9 is created first but plays last, in the second bar at 480 + 90 = 570; channels 0
    // and 2 play in the first bar at 0 and 20. Creation order therefore cannot pass for channel
    // order or time order.
    for (int channel : {9, 0, 2}) {
      CMidiInstrument* instrument = set.CreateInstrument();
      instrument->SetChannel(static_cast<uint8_t>(channel));
      auto* note = new CMidiNote(0, 40 + channel, 90, 10 * channel, 30);
      note->SetInstrument(instrument);
      m.part->GetSystem(channel % 2)->GetFirstMeasure()->InsertEvent(note);
    }
    tempo = new CMidiTempo(0);
    m.part->GetSystem(1)->GetFirstMeasure()->InsertEvent(tempo);
  }
  // The channels of the notes of a track.
  std::vector<int> Channels(const CMidiTrack* track) const {
    std::vector<int> channels;
    for (CMidiTrackEvent* e = track->FindNextEvent(nullptr, kMidiNoteOn, 0); e;
         e = track->FindNextEvent(e, kMidiNoteOn, 0)) {
      channels.push_back(dynamic_cast<CMidiEvent*>(e)->GetChannel());
    }
    return channels;
  }

  // Declared before m and so destroyed after it, because the notes in m refer to instruments made
  // here.
  CMidiInstrumentSet set{nullptr};
  MidiModel m{{{4, 4}, {4, 4}}};
  CMidiTempo* tempo = nullptr;
};

TEST_F(SplitTracks, ByChannelEveryChannelGetsATrackInChannelOrder) {
  m.root.SetOwnInstrumentSet(&set);
  m.root.SplitTracksByChannel(true);
  EXPECT_EQ(m.root.GetTracksSplit(), 1);
  ASSERT_EQ(m.part->GetTrackCount(), 4);
  EXPECT_TRUE(Channels(m.part->GetTrack(0)).empty());
  EXPECT_EQ(Channels(m.part->GetTrack(1)), std::vector<int>{0});
  EXPECT_EQ(Channels(m.part->GetTrack(2)), std::vector<int>{2});
  EXPECT_EQ(Channels(m.part->GetTrack(3)), std::vector<int>{9});
  // Tempo stays with the first track; every track has a measure in every bar.
  EXPECT_EQ(tempo->GetTrack(), m.part->GetTrack(0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.part->GetTrack(i)->GetMeasureCount(), 2);
  // Once split, a part is not split again.
  m.root.SplitTracksByChannel(true);
  EXPECT_EQ(m.part->GetTrackCount(), 4);
  m.root.RemoveAllParts();
}

TEST_F(SplitTracks, OtherwiseOneNewTrackTakesEveryChannelEvent) {
  m.root.SetOwnInstrumentSet(&set);
  m.root.SplitTracksByChannel(false);
  ASSERT_EQ(m.part->GetTrackCount(), 2);
  // Within the one new track the order is that of time: ticks 0, 20 and 570.
  EXPECT_EQ(Channels(m.part->GetTrack(1)), (std::vector<int>{0, 2, 9}));
  EXPECT_EQ(tempo->GetTrack(), m.part->GetTrack(0));
  ASSERT_NE(m.part->GetTrack(1)->GetEndOfTrack(), nullptr);
  // Two 4/4 bars of 480 ticks each.
  EXPECT_EQ(m.part->GetTrack(1)->GetEndOfTrack()->GetAbsoluteTick(), 960);
  m.root.RemoveAllParts();
}

}  // namespace
