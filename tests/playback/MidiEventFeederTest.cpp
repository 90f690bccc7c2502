/*
 * Checks what the feeder puts into its buffer and what reaches the device from it. Starting
 * playback fills the buffer at once, so several tests read the records without stepping the clock;
 * others step and read the device messages with their ticks. The cases cover overlapping notes,
 * repeats, loops, play ranges, tempo events, stale keys and playing backward. A bar is 480 ticks,
 * and at the models' tempo 200 ticks pass in a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/BarlineChunk.h"
#include "playback/PlaybackEngineFixture.h"
#include "score/model/System.h"

namespace {

using MidiFeeder = PlaybackEngineFixture;

// Drops the channel from the low four bits, so messages compare alike on any channel.
uint32_t Status(uint32_t word) { return word & 0xF0; }
uint32_t Pitch(uint32_t word) { return word >> 8 & 0x7F; }

// Records with a top byte of 0x80 or more are commands, not short messages, and must be left out
// first. A tempo of 250000 is 0x3D090, whose low byte 0x90 would otherwise pass for a note-on.
std::vector<TTimerEvent> WithStatus(const std::vector<TTimerEvent>& records, uint32_t status) {
  std::vector<TTimerEvent> kept;
  std::copy_if(records.begin(), records.end(), std::back_inserter(kept),
               [status](const TTimerEvent& r) { return r.forward >> 24 < 0x80 && Status(r.forward) == status; });
  return kept;
}

TEST_F(MidiFeeder, ALaterNoteOfOnePitchHoldsBackTheEarlierNoteOff) {
  // Without an instrument a note has no channel of the table: both end.
  for (const auto& [withInstrument, noteOffs] : {std::pair{true, 1u}, {false, 2u}}) {
    PlainModel m(2);
    // The first note lasts from 10 to 250 and the second from 130 to 370. At 250 the second still
    // sounds on the same channel and pitch, so a note-off there would cut it short; with the
    // instrument, the one at 370 ends both.
    CMidiNote* first = m.Note(0, 10, 240);
    CMidiNote* second = m.Note(0, 130, 240);
    if (!withInstrument) {
      first->SetInstrument(nullptr);
      second->SetInstrument(nullptr);
    }
    m.root->StartPlayback();
    const std::vector<TTimerEvent> records = Records(m.Player().GetFeeder()->GetBuffer());
    EXPECT_EQ(WithStatus(records, 0x90).size(), 2u) << withInstrument;
    const std::vector<TTimerEvent> offs = WithStatus(records, 0x80);
    ASSERT_EQ(offs.size(), noteOffs) << withInstrument;
    EXPECT_EQ(offs.back().time, 370u);
    m.root->StopPlayback();
  }
}

TEST_F(MidiFeeder, ARepeatJumpEndsTheNotesStillSoundingInThePart) {
  MidiScoreModel s(1, 4);
  // Bars play in the order 0, 1, 2, 1, 2, 3: the repeat starts at the left of bar 1 and ends at
  // the left of bar 3.
  s.grid->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
  s.grid->GetSystem(3)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatEnd);
  CMidiInstrument* instrument = s.midi->CreateInstrument();
  CMidiTrack* track = s.midiPart->GetTrack(s.midiPart->GetTrackCount() - 1);
  const auto note = [&](int bar, int32_t tick, int32_t length) {
    auto* event = new CMidiNote(s.midi->NewObjectId(), 64, 90, tick, length);
    s.midiPart->GetSystem(bar)->GetTrackMeasure(track)->InsertEvent(event);
    event->SetInstrument(instrument);
    return event;
  };
  // Bar 2 ends tied into bar 3; the jump back to bar 1 comes between them.
  CMidiNote* tiedFrom = note(2, 240, 240);
  CMidiNote* tiedTo = note(3, 0, 120);
  tiedFrom->SetNextTied(tiedTo);
  s.midi->StartPlayback();
  RunToEnd(4000);
  ASSERT_FALSE(Window().IsPlaying());
  std::vector<std::pair<uint32_t, int32_t>> heard;
  for (const TDeviceMessage& m : Notes()) heard.emplace_back(Status(m.word), m.tick);
  ASSERT_EQ(heard.size(), 4u);
  // On the first pass the note starts at 960 + 240 = 1200 and the jump at 1440 ends it. On the
  // second, bar 2 starts at 1920, so it starts at 2160, and with no jump now the tie carries it
  // 120 ticks into bar 3, to 2520.
  const std::pair<uint32_t, int32_t> expected[] = {{0x90, 1200}, {0x80, 1440}, {0x90, 2160}, {0x80, 2520}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(heard[k].first, expected[k].first) << k;
    EXPECT_GE(heard[k].second, expected[k].second) << k;
    // A step covers 200 / 240 of a tick, so a message may come up to one tick late.
    EXPECT_LE(heard[k].second, expected[k].second + 1) << k;
  }
}

TEST_F(MidiFeeder, ALoopJumpsBackToTheRangeStartWithOneRecord) {
  PlainModel m(4);
  for (int bar = 0; bar < 4; ++bar) m.Note(bar, 10, 20, 60 + bar);
  m.root->SetWholePiece(false);
  // Bars count from 0 and the last one is included, so the range runs from 480 to 1440.
  m.root->SetPlayRangeBars(1, 2);
  m.root->SetLoop(true);
  m.root->StartPlayback();
  const std::vector<TTimerEvent> records = Records(m.Player().GetFeeder()->GetBuffer());
  std::vector<TTimerEvent> jumps;
  std::copy_if(records.begin(), records.end(), std::back_inserter(jumps),
               [](const TTimerEvent& r) { return r.forward >> 24 == 0x96; });
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].time, 3u * kBar);
  // The top byte 0x96 marks the jump, and the low 24 bits hold the tick to go to, the start of bar
  // 1.
  EXPECT_EQ(jumps[0].forward, 0x96u << 24 | kBar);
  EXPECT_EQ(jumps[0].backward, jumps[0].forward);
  EXPECT_EQ(jumps[0].cookie, 0u);
  EXPECT_EQ(records.back().forward, jumps[0].forward);

  // 1060 ticks at 200 ticks a second, 240 steps a second.
  Step(1272);
  std::vector<uint32_t> pitches;
  for (const TDeviceMessage& message : Notes()) {
    if (Status(message.word) == 0x90) pitches.push_back(Pitch(message.word));
  }
  // The range takes 960 of the 1060 ticks, so the second pass has reached tick 580, beyond the
  // note at 490 but not yet in bar 2.
  EXPECT_EQ(pitches, (std::vector<uint32_t>{61, 62, 61}));
  EXPECT_TRUE(Window().IsPlaying());
  EXPECT_LT(m.Player().GetPlayTime(), 2 * kBar);
}

// A program change before the range: the range starts with its program,
// and starts with it again each time the loop jumps back.
TEST_F(MidiFeeder, ARangeAfterAProgramChangeStartsWithItsProgramAtEachPass) {
  PlainModel m(4);
  for (int bar = 0; bar < 4; ++bar) m.Note(bar, 10, 20, 60 + bar);
  // A failed ASSERT_NE leaves just this lambda, not the test.
  const auto program = [&](int bar, int32_t tick, uint8_t value) {
    auto change = std::make_unique<CMidiProgramChange>(m.root->NewObjectId());
    change->SetPosition(tick, tick);
    change->SetProgram(value);
    CMidiProgramChange* placed = m.part->GetSystem(bar)->GetFirstMeasure()->InsertEvent(std::move(change));
    ASSERT_NE(placed, nullptr);
    placed->SetInstrument(m.instrument);
  };
  program(0, 0, 20);
  program(1, 100, 33);
  // Inside the range: the loop's start takes the program before the range.
  program(2, 200, 40);
  m.root->SetWholePiece(false);
  m.root->SetPlayRangeBars(2, 2);
  m.root->SetLoop(true);
  m.root->StartPlayback();
  const std::vector<TTimerEvent> records = Records(m.Player().GetFeeder()->GetBuffer());
  std::vector<std::pair<uint32_t, uint32_t>> programs;
  // Pitch reads the second byte, which in a program change holds the program number.
  for (const TTimerEvent& record : WithStatus(records, 0xC0)) programs.emplace_back(record.time, Pitch(record.forward));
  // The last change before bar 2 is 33, not 20. The second pass sets 33 again, or the loop would
  // start with the 40 left from the pass before.
  const std::vector<std::pair<uint32_t, uint32_t>> expected{
      {2 * kBar, 33}, {2 * kBar + 200, 40}, {2 * kBar, 33}};
  EXPECT_EQ(programs, expected);
  // The range's first program goes before its first note.
  const auto firstProgram = std::find_if(records.begin(), records.end(), [](const TTimerEvent& r) {
    return r.forward >> 24 < 0x80 && Status(r.forward) == 0xC0;
  });
  const auto firstNote = std::find_if(records.begin(), records.end(), [](const TTimerEvent& r) {
    return r.forward >> 24 < 0x80 && Status(r.forward) == 0x90;
  });
  EXPECT_LT(firstProgram, firstNote);
  m.root->StopPlayback();
}

TEST_F(MidiFeeder, ALoopOverTheWholePieceJumpsWhereThePieceEnds) {
  PlainModel m(1);
  m.Note(0, 10, 20, 60);
  m.root->SetLoop(true);
  m.root->StartPlayback();
  // 1.5 bars: 720 ticks at 200 ticks a second, 240 steps a second.
  Step(864);
  EXPECT_TRUE(Window().IsPlaying());
  std::vector<int32_t> ons;
  for (const TDeviceMessage& message : Notes()) {
    if (Status(message.word) == 0x90) ons.push_back(message.tick);
  }
  ASSERT_EQ(ons.size(), 2u);
  // The tick falls back to 0 at the jump, so the second note-on is at tick 10 again, or 11 if a
  // step late.
  EXPECT_LE(ons[1], 11);
  // The device clock does not jump back: 490 ticks at 5000 microseconds each have passed by then.
  EXPECT_GE(device.back().micros, (kBar + 10) * 5000);
}

TEST_F(MidiFeeder, NoNoteOnAtOrAfterTheRangeEndIsPut) {
  PlainModel m(2);
  // This note starts inside the range and ends at 600, beyond its end at 480, yet its note-on is
  // put. The next one starts exactly at 480 and is left out.
  m.Note(0, 400, 200, 60);
  m.Note(1, 0, 20, 62);
  m.root->SetWholePiece(false);
  m.root->SetPlayRangeBars(0, 0);
  m.root->StartPlayback();
  const std::vector<TTimerEvent> ons = WithStatus(Records(m.Player().GetFeeder()->GetBuffer()), 0x90);
  ASSERT_EQ(ons.size(), 1u);
  EXPECT_EQ(Pitch(ons[0].forward), 60u);
}

TEST_F(MidiFeeder, ATempoEventOffTheFirstTrackIsNeverPut) {
  for (const auto& [partIndex, put] : {std::pair{0, true}, {1, false}}) {
    PlainModel m(1);
    CMidiPart* second = m.root->CreatePart(1);
    AppendBars(*second, {{4, 4}});
    CMidiPart* target = m.root->GetPart(partIndex);
    InsertTempoEvent(DirectTransaction(), target->GetSystem(0)->GetFirstMeasure(), 10, 250000);
    m.root->StartPlayback();
    const std::vector<TTimerEvent> records = Records(m.Player().GetFeeder()->GetBuffer());
    const bool found = std::any_of(records.begin(), records.end(),
                                   [](const TTimerEvent& r) { return r.forward == (0x89u << 24 | 250000u); });
    EXPECT_EQ(found, put) << partIndex;
    m.root->StopPlayback();
  }
}

TEST_F(MidiFeeder, AKeyLeftOverFromBeforeARewindIsIgnored) {
  PlainModel m(2);
  m.Note(0, 100, 20);
  m.Note(1, 100, 20);
  m.root->StartPlayback();
  const std::vector<TTimerEvent> before = Records(m.Player().GetFeeder()->GetBuffer());
  ASSERT_FALSE(before.empty());
  const uint32_t oldKey = before.back().cookie;
  // A key of 0 would make the old key the same case as the 0 tried below.
  ASSERT_NE(oldKey, 0u);
  m.root->StopAndResetSound();
  m.root->StartPlayback();
  CMidiEventFeeder& feeder = *m.Player().GetFeeder();
  const size_t pending = feeder.GetPendingCount();
  const int32_t modelTime = m.Player().GetModelTime();
  // The three keys are one from before the rewind, one never handed out by this test and 0. None
  // may move the model time or take an event off the pending ones.
  for (uint32_t key : {oldKey, 0xDEADu, 0u}) Window().OnTakenEvent(50, static_cast<int32_t>(key));
  EXPECT_EQ(feeder.GetPendingCount(), pending);
  EXPECT_EQ(m.Player().GetModelTime(), modelTime);
  EXPECT_EQ(feeder.GetSoundingCount(), 0u);
}

TEST_F(MidiFeeder, DraggingBackAcrossTheLastPutEventTurnsTheFeederRound) {
  PlainModel m(1);
  m.Note(0, 100, 10, 60);
  m.Note(0, 200, 10, 62);
  m.Note(0, 300, 10, 64);
  m.root->StartPlaybackFromView();
  CMidiPlayerEngine& player = m.Player();
  ASSERT_TRUE(player.IsFollowMode());
  ASSERT_TRUE(Window().IsPlaying());
  // In follow mode FollowTo sets where playing should get to. Up to 250 the notes at 100 and 200
  // pass whole, and the one at 300 is not reached.
  player.FollowTo(250);
  Step();
  std::vector<uint32_t> forward;
  for (const TDeviceMessage& message : Notes()) forward.push_back(message.word & 0xFFFF);
  // Masking leaves pitch and status: 0x3C90 is a note-on for 60 and 0x3E80 a note-off for 62.
  EXPECT_EQ(forward, (std::vector<uint32_t>{0x3C90, 0x3C80, 0x3E90, 0x3E80}));
  EXPECT_EQ(player.GetFeeder()->GetDirection(), 1);

  // Cleared so that the next list holds just what the drag back plays.
  device.clear();
  player.FollowTo(150);
  Step();
  EXPECT_EQ(player.GetFeeder()->GetDirection(), 0);
  std::vector<uint32_t> backward;
  for (const TDeviceMessage& message : Notes()) backward.push_back(message.word & 0xFFFF);
  // The note at 200 passed backward: its end sounds the note, its start ends it.
  EXPECT_EQ(backward, (std::vector<uint32_t>{0x3E90, 0x3E80}));
}

}  // namespace
