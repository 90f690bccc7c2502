// The value rules of the MIDI dialogs: the coupled quantization lists, the
// percentages, the repeat count, the offset and the selection's choices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/MidiEvent.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midiui/MidiDialogRules.h"

namespace {

TEST(Midi2ScoreRules, NoneAndInterpretation) {
  TMidi2ScoreState s;
  s.Open(false);
  EXPECT_EQ(s.noteOn, 6);
  EXPECT_EQ(s.noteEnd, 6);
  EXPECT_TRUE(s.byChannel);
  EXPECT_TRUE(s.byChannelEnabled);
  EXPECT_EQ(s.NoteEndLabel(), TMidi2ScoreState::kNoteOffLabel);
  EXPECT_FALSE(s.EndAdjustmentEnabled());
  // "1/128" for note starts checks None: both lists 1/128 and disabled.
  s.SelectNoteOn(0);
  EXPECT_TRUE(s.none);
  EXPECT_EQ(s.noteOn, 0);
  EXPECT_EQ(s.noteEnd, 0);
  EXPECT_FALSE(s.QuantizationEnabled());
  s.SetNone(false);
  EXPECT_EQ(s.noteOn, 6);
  EXPECT_EQ(s.noteEnd, 6);
  EXPECT_TRUE(s.QuantizationEnabled());
  s.SetInterpretation(1);
  EXPECT_EQ(s.NoteEndLabel(), TMidi2ScoreState::kNoteDurationLabel);
  EXPECT_TRUE(s.EndAdjustmentEnabled());

  TMidi2ScoreState arranged;
  arranged.Open(true);
  EXPECT_FALSE(arranged.byChannel);
  EXPECT_FALSE(arranged.byChannelEnabled);
}

TEST(Midi2ScoreRules, CoupledLists) {
  struct TCase {
    bool startList;
    int32_t chosen, other, wantOn, wantEnd;
    bool tuplets;
  };
  const TCase cases[] = {
      {true, 5, 3, 4, 4, false},   // 1/8 triplet with 1/4: both 1/8
      {true, 7, 4, 7, 5, true},    // 1/16 triplet with 1/8: 1/16 triplet, 1/8 triplet
      {false, 8, 4, 8, 8, false},  // ends 1/32 with starts 1/8: both 1/32
      {false, 0, 6, 6, 0, false},  // ends 1/128 keep the start
      {true, 2, 6, 2, 2, false},   // a coarser start takes the end along
  };
  for (const TCase& c : cases) {
    TMidi2ScoreState s;
    s.Open(false);
    if (c.startList) {
      s.noteEnd = c.other;
      s.SelectNoteOn(c.chosen);
    } else {
      s.noteOn = c.other;
      s.SelectNoteEnd(c.chosen);
    }
    EXPECT_EQ(s.noteOn, c.wantOn) << c.chosen << " " << c.other;
    EXPECT_EQ(s.noteEnd, c.wantEnd) << c.chosen << " " << c.other;
    EXPECT_EQ(s.interpretTuplets, c.tuplets) << c.chosen << " " << c.other;
  }
}

TEST(Midi2ScoreRules, QuantaInTicks) {
  MidiModel m({{4, 4}});
  m.root.SetDivision(120);
  const int32_t expected[kQuantumCount] = {3, 480, 240, 120, 60, 40, 30, 20, 15, 10};
  for (int32_t i = 0; i < kQuantumCount; ++i) EXPECT_EQ(QuantumTicks(m.root, i), expected[i]) << QuantumText(i);
  EXPECT_EQ(QuantumTicks(m.root, 10), 0);
}

TEST(MidiDialogValueRules, PercentRepeatAndOffset) {
  TPercentSetting p;
  p.Set(250);
  EXPECT_EQ(p.value, 250);
  EXPECT_EQ(p.high, 250);
  p.Set(0);
  EXPECT_EQ(p.value, 1);
  EXPECT_EQ(p.low, 0);
  p.Step(-10);
  EXPECT_EQ(p.value, 0);
  p.Step(1000);
  EXPECT_EQ(p.value, 250);
  for (const char* text : {"", "1", "250", "007"}) EXPECT_TRUE(IsPercentTyping(text)) << text;
  for (const char* text : {"0", "000", "1a", "-5", " 5"}) EXPECT_FALSE(IsPercentTyping(text)) << text;
  int32_t value = 0;
  EXPECT_TRUE(ReadLeadingNumber("75%", value));
  EXPECT_EQ(value, 75);
  EXPECT_FALSE(ReadLeadingNumber("x75", value));

  EXPECT_EQ(StepRepeat(1, -1), 1);
  EXPECT_EQ(StepRepeat(100, 1), 100);
  EXPECT_EQ(StepRepeat(5, 1), 6);
  for (const char* text : {"1", "100", "42"}) EXPECT_TRUE(IsRepeatText(text)) << text;
  for (const char* text : {"", "0", "00", "101", "1x", "-1", "99999"}) EXPECT_FALSE(IsRepeatText(text)) << text;

  for (const char* text : {"", "-", "0", "64", "-64", "+12"}) EXPECT_TRUE(IsOffsetTyping(text)) << text;
  for (const char* text : {"65", "-65", "6a", "1000", "--"}) EXPECT_FALSE(IsOffsetTyping(text)) << text;
}

TEST(MidiSelectionRules, ChoicesFollowEachOther) {
  TMidiSelectionState s;
  s.Open({false, false, false}, 1920, 16);
  EXPECT_TRUE(s.allChannels);
  EXPECT_FALSE(s.channelListShown);
  EXPECT_EQ(s.ChannelMask(), 0xFFFFFFFFu);
  // The whole piece with no track chosen chooses every track.
  s.SetWholePiece(true);
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.end, 1920);
  EXPECT_TRUE(s.wholePiece);
  EXPECT_EQ(s.tracks, std::vector<bool>({true, true, true}));
  EXPECT_TRUE(s.allTracks);
  // Channels: clearing all shows the list with the first chosen; none
  // chosen goes back to all channels.
  s.SetAllChannels(false);
  EXPECT_TRUE(s.channelListShown);
  EXPECT_EQ(s.ChannelMask(), 1u);
  s.channels[0] = false;
  s.OnChannelsChanged();
  EXPECT_TRUE(s.allChannels);
  EXPECT_FALSE(s.channelListShown);
  // No track: the range closes; a track again: the whole piece.
  s.SetAllTracks(false);
  EXPECT_EQ(s.end, s.start);
  s.tracks[1] = true;
  s.OnTracksChanged();
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.end, 1920);
  // Crossing ends follow; values stay within the piece.
  s.SetStart(3000);
  EXPECT_EQ(s.start, 1920);
  EXPECT_EQ(s.end, 1920);
  s.SetEnd(100);
  EXPECT_EQ(s.start, 100);
  EXPECT_FALSE(s.AnyTrackChosen());
}

TEST(MidiSelectionRules, ApplyMarksTheChosenTracksChannelsAndRange) {
  MidiModel m({});
  m.root.SetDivision(120);
  (void)m.part->InsertTrack(1, std::make_unique<CMidiTrack>(m.root.NewObjectId()));
  AppendBars(*m.part, {{4, 4}, {4, 4}});
  auto note = [&](int track, int bar, int32_t tick, int channel) {
    auto* n = new CMidiNote(m.root.NewObjectId(), 60, 80, tick, 60);
    n->SetInstrument(ChannelInstrument(&m.root, channel));
    m.part->GetSystem(bar)->GetTrackMeasureAt(track)->InsertEvent(n);
    return n;
  };
  CMidiNote* inRange = note(1, 0, 240, 0);
  CMidiNote* otherChannel = note(1, 0, 300, 1);
  CMidiNote* late = note(1, 1, 240, 0);
  CMidiNote* otherTrack = note(0, 0, 240, 0);
  std::vector<CMidiTrack*> tracks = {m.part->GetTrack(0), m.part->GetTrack(1)};
  otherTrack->Mark();
  TMidiSelectionState s;
  s.Open({false, true}, m.root.GetEndTick(), 16);
  s.SetAllChannels(false);  // channel 1 only
  s.SetStart(120);
  s.SetEnd(480);
  // A range chose every track; the user takes the first one out again.
  EXPECT_EQ(s.tracks, std::vector<bool>({true, true}));
  s.tracks[0] = false;
  s.OnTracksChanged();
  ApplyMidiSelection(m.root, tracks, s);
  EXPECT_TRUE(inRange->IsMarked());
  EXPECT_FALSE(otherChannel->IsMarked());
  EXPECT_FALSE(late->IsMarked());
  EXPECT_FALSE(otherTrack->IsMarked());
}

}  // namespace
