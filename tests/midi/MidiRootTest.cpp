/*
 * Tests the MIDI root: its time queries, tables, tempo event, parts and tracks, marks, playback,
 * and its tie to a score. Plain tests use a bare root, while others give it a test document that
 * records the updates sent to the views. Playback tests put a recording engine in place and check
 * the players, commands and messages it has noted. The engine is shared by the roots that exist
 * while it does, so starting one root can end the play of another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiHints.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTestDocument.h"
#include "playback/RecordingPlaybackEngine.h"
#include "score/model/Score.h"
#include "support/ScratchUserFolders.h"

namespace {

TEST(MidiRoot, WithoutPartsTheTimeQueriesAnswerAnEmptyPiece) {
  CMidi root;
  EXPECT_EQ(root.GetBarCount(), 0);
  EXPECT_EQ(root.GetEndTick(), 0);
  EXPECT_EQ(root.GetPlayRangeStartTick(), 0);
  // The default range of an empty piece still spans one tick, although the piece itself ends at 0.
  EXPECT_EQ(root.GetPlayRangeEndTick(), 1);
  EXPECT_EQ(root.FormatTime(480), "");
  EXPECT_EQ(root.ParseTime("2:1:0000"), 0);
  // The sevens show which outputs get written: bar and beat are set to 0, the tick is left as it
  // was.
  int bar = 7, beat = 7, tick = 7;
  root.TickToBarBeatTick(500, bar, beat, tick);
  EXPECT_EQ(bar, 0);
  EXPECT_EQ(beat, 0);
  EXPECT_EQ(tick, 7);

  root.SetWholePiece(false);
  // Neither bar exists, so no range can be taken from them, and the end of -1 says so.
  root.SetPlayRangeBars(7, 2);
  EXPECT_EQ(root.GetPlayRangeStartTick(), 0);
  EXPECT_EQ(root.GetPlayRangeEndTick(), -1);
}

// One part without bars already changes the answers: a time is formatted as the first beat of bar
// 1 where a root without parts gives an empty string, and text that cannot be parsed gives -1 in
// place of 0.
TEST(MidiRoot, APieceWithoutBarsHasNoPlayRangeToSet) {
  CMidi root;
  root.CreatePart(0);
  root.SetWholePiece(false);
  EXPECT_EQ(root.GetPlayRangeStartTick(), -1);
  EXPECT_EQ(root.GetPlayRangeEndTick(), -1);
  EXPECT_EQ(root.FormatTime(0), "1:1:0000");
  EXPECT_EQ(root.ParseTime("x"), -1);
}

// One row of the snap table: a mode, the ticks of a quarter, and the step in ticks they should
// give.
struct SnapCase {
  int32_t mode;
  int32_t division;
  int32_t step;
};

class SnapTable : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTable, StepFollowsTheModeAndTheDivision) {
  CMidi root;
  root.SetDivision(GetParam().division);
  root.SetSnapMode(GetParam().mode);
  EXPECT_EQ(root.GetSnapMode(), GetParam().mode);
  EXPECT_EQ(root.GetSnapStep(), GetParam().step);
}

// Most steps are a share of the division: 22405 gives a third, 120 / 3 = 40 and 96 / 3 = 32, and
// 22408 a sixth, 20. 22402 gives four divisions, 480, and 22401 a single tick. 12345 is kept as it
// was set and gives a step of 3.
INSTANTIATE_TEST_SUITE_P(Modes, SnapTable,
                         ::testing::Values(SnapCase{22405, 120, 40}, SnapCase{22405, 96, 32}, SnapCase{22404, 120, 60},
                                           SnapCase{22401, 120, 1}, SnapCase{22402, 120, 480},
                                           SnapCase{22408, 120, 20}, SnapCase{22410, 120, 10},
                                           SnapCase{12345, 120, 3}));

TEST(MidiRoot, DurationTicksAndTranspositionLimits) {
  CMidi root;
  // At the default division of 120 code 1 is eight quarters, and each further code halves it. Code
  // 9 is 960 / 256 = 3.75, which loses its fraction and gives 3.
  EXPECT_EQ(root.GetDurationTicks(1), 960);
  EXPECT_EQ(root.GetDurationTicks(2), 480);
  EXPECT_EQ(root.GetDurationTicks(9), 3);
  // Transposition is held to 24 semitones either way, so 30 becomes 24 and -25 becomes -24.
  root.SetTranspose(30);
  EXPECT_EQ(root.GetTranspose(), 24);
  root.SetTranspose(-25);
  EXPECT_EQ(root.GetTranspose(), -24);
  root.SetTranspose(-7);
  EXPECT_EQ(root.GetTranspose(), -7);
}

// The setters take the value first and the device second. Devices 0 to 31 have an entry in each
// table, and A and B are separate, as device 3 shows.
TEST(MidiRoot, LevelTablesStayWithinTheirThirtyTwoDevices) {
  CMidi root;
  EXPECT_EQ(root.GetChannelTableA(31), 0xFFFFu);
  root.SetChannelTableA(100, 3);
  root.SetChannelTableB(200, 3);
  EXPECT_EQ(root.GetChannelTableA(3), 100u);
  EXPECT_EQ(root.GetChannelTableB(3), 200u);
  // Outside 0 to 31 a write is dropped and a read answers 0, so an index from elsewhere cannot
  // reach past the tables.
  for (int device : {32, -1, 1000}) {
    root.SetChannelTableA(5, device);
    root.SetChannelTableB(5, device);
    EXPECT_EQ(root.GetChannelTableA(device), 0u) << device;
    EXPECT_EQ(root.GetChannelTableB(device), 0u) << device;
  }
}

TEST(MidiRoot, TempoEventWithoutAScoreIsADefaultQuarterAtOneHundred) {
  CMidiTestDocument doc;
  CMidi root;
  root.SetDocument(&doc);
  ASSERT_NE(root.GetTempoEvent(), nullptr);
  // A minute has 60,000,000 microseconds, and divided by 100 quarters that is 600000.
  EXPECT_EQ(root.GetTempoEvent()->GetMicrosecondsPerQuarter(), 600000);
  EXPECT_EQ(root.GetTempoEvent()->GetId(), *doc.GetIdCounter());
  CMidiTempo* first = root.GetTempoEvent();
  // A second call must keep the existing event, or pointers to it held elsewhere would go stale.
  root.EnsureTempoEvent();
  EXPECT_EQ(root.GetTempoEvent(), first);
}

TEST(MidiRoot, MillisecondsOfLongSpansDoNotOverflow) {
  CMidi root;
  root.EnsureTempoEvent();
  root.GetTempoEvent()->SetMicrosecondsPerQuarter(500000);
  // At 120 ticks a quarter, 120 ticks last one quarter of 500000 microseconds, which is 500
  // milliseconds.
  EXPECT_EQ(root.TicksToMilliseconds(120), 500);
  // 5000 × 500000 lies beyond 32 bits.
  EXPECT_EQ(root.TicksToMilliseconds(5000), 20833);
  // The arguments are division, ticks and microseconds per quarter. 16777215 is the largest tempo
  // a MIDI file's three bytes can hold, and the product with 4000000000 ticks still fits into 64
  // bits.
  EXPECT_EQ(MidiTicksToMilliseconds(960, 4000000000LL, 16777215), 69905062500LL);
  // A division of 0 answers 0, since it would otherwise be a division by zero.
  EXPECT_EQ(MidiTicksToMilliseconds(0, 5000, 500000), 0);
}

// The query itself creates the default event of 600000 microseconds per quarter, so asking for a
// time can change the root.
TEST(MidiRoot, MillisecondsMakeTheMissingTempoEvent) {
  CMidi root;
  EXPECT_EQ(root.TicksToMilliseconds(120), 600);
  EXPECT_NE(root.GetTempoEvent(), nullptr);
}

TEST(MidiRoot, DivisionChangeRecordsOneUndoableStepAndNothingWhenUnchanged) {
  CMidiTestDocument doc;
  doc.SetMidi(std::make_unique<CMidi>());
  CMidi& root = *doc.GetMidi();
  CEditTransaction& transaction = doc.GetTransaction();
  transaction.Begin(0);
  // 120 is already the division, so the transaction stays empty and leaves no undo step behind.
  root.ChangeDivisionUndoable(transaction, 120);
  transaction.End();
  EXPECT_FALSE(doc.GetUndoHistory().CanUndo());

  transaction.Begin(0);
  root.ChangeDivisionUndoable(transaction, 480);
  transaction.End();
  EXPECT_EQ(root.GetDivision(), 480);
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(root.GetDivision(), 120);
  ASSERT_TRUE(doc.GetUndoHistory().Redo());
  EXPECT_EQ(root.GetDivision(), 480);

  // The direct transaction applies the change at once, with no Begin and End around it.
  root.ChangeDivisionUndoable(DirectTransaction(), 96);
  EXPECT_EQ(root.GetDivision(), 96);
}

TEST(MidiRoot, PartsAreNumberedAndTheViewsHearOfEveryChange) {
  CMidiTestDocument doc;
  CMidi root;
  root.SetDocument(&doc);
  // Drops whatever attaching the document has sent, so the counts below belong to the parts alone.
  doc.updates.clear();
  // Both parts go in at index 0, so the later one pushes the earlier back; the variables are named
  // for where the parts end up.
  CMidiPart* second = root.CreatePart(0);
  CMidiPart* first = root.CreatePart(0);
  ASSERT_EQ(root.GetPartCount(), 2);
  EXPECT_EQ(first->GetIndex(), 0);
  EXPECT_EQ(second->GetIndex(), 1);
  EXPECT_EQ(root.FindPartById(second->GetId()), second);
  ASSERT_EQ(doc.updates.size(), 2u);
  EXPECT_EQ(doc.updates[1].code, kMidiUpdatePartInserted);
  EXPECT_EQ(doc.updates[1].part, first);

  // A new part holds one empty first track.
  ASSERT_EQ(first->GetTrackCount(), 1);
  EXPECT_TRUE(first->GetFirstTrack()->IsFirstTrack());
  EXPECT_EQ(first->GetFirstTrack()->GetPart(), first);

  doc.updates.clear();
  const uint32_t id = first->GetId();
  // With false the removed part is handed back to the caller, who owns it from then on. The views
  // hear of it twice, before and after; the second update carries the id, which still names the
  // part once it has left the root.
  std::unique_ptr<CMidiPart> kept = root.RemovePart(first, false);
  ASSERT_EQ(kept.get(), first);
  EXPECT_EQ(second->GetIndex(), 0);
  ASSERT_EQ(doc.updates.size(), 2u);
  EXPECT_EQ(doc.updates[0].code, kMidiUpdatePartRemoving);
  EXPECT_EQ(doc.updates[1].code, kMidiUpdatePartRemoved);
  EXPECT_EQ(doc.updates[1].partId, id);

  doc.updates.clear();
  EXPECT_EQ(root.RemovePart(first, true), nullptr);  // no longer in the root
  EXPECT_TRUE(doc.updates.empty());
  root.RemoveAllParts();
  EXPECT_EQ(root.GetPartCount(), 0);
}

// A null argument starts a walk from the near end: next gives the first, previous the last.
// Walking past an end gives null, and so does a part or track that is not in the root, so a
// caller's loop ends in each case.
TEST(MidiRoot, PartAndTrackWalksCrossPartsAndStopAtTheEnds) {
  CMidi root;
  CMidiPart* a = root.CreatePart(0);
  CMidiPart* b = root.CreatePart(1);
  b->InsertTrack(1, std::make_unique<CMidiTrack>(9));
  CMidiTrack* a0 = a->GetTrack(0);
  CMidiTrack* b0 = b->GetTrack(0);
  CMidiTrack* b1 = b->GetTrack(1);

  EXPECT_EQ(root.GetNextPart(nullptr), a);
  EXPECT_EQ(root.GetNextPart(a), b);
  EXPECT_EQ(root.GetNextPart(b), nullptr);
  EXPECT_EQ(root.GetPrevPart(nullptr), b);
  EXPECT_EQ(root.GetPrevPart(a), nullptr);
  CMidiPart stranger(77);
  EXPECT_EQ(root.GetNextPart(&stranger), nullptr);

  EXPECT_EQ(root.GetFirstTrack(), a0);
  EXPECT_EQ(root.GetNextTrack(nullptr), a0);
  EXPECT_EQ(root.GetNextTrack(a0), b0);
  EXPECT_EQ(root.GetNextTrack(b0), b1);
  EXPECT_EQ(root.GetNextTrack(b1), nullptr);
  EXPECT_EQ(root.GetPrevTrack(nullptr), b1);
  EXPECT_EQ(root.GetPrevTrack(b0), a0);
  EXPECT_EQ(root.GetPrevTrack(a0), nullptr);
  CMidiTrack loose(5);
  EXPECT_EQ(root.GetNextTrack(&loose), nullptr);
}

// The flag says whether the operation goes on from the root into parts and tracks; with false the
// track below keeps its selection.
TEST(MidiRoot, RangeOperationsReachEveryPartAndTrack) {
  CMidi root;
  CMidiPart* part = root.CreatePart(0);
  CMidiTrack* track = part->GetFirstTrack();

  root.SelectAll(true);
  EXPECT_TRUE(root.IsSelected() && part->IsSelected() && track->IsSelected());
  root.DeselectAll(false);
  EXPECT_TRUE(track->IsSelected());
  root.DeselectAll(true);
  EXPECT_FALSE(root.IsSelected() || part->IsSelected() || track->IsSelected());

  // A start at or after the end of the piece opens the range.
  root.MarkRange(0, 100, 0xFFFFFFFF);
  EXPECT_TRUE(root.IsMarked() && part->IsMarked() && track->IsMarked());
  EXPECT_EQ(root.GetRangeStart(), -1);
  EXPECT_EQ(track->GetRangeEnd(), -1);

  root.KeepMarkAll(true);
  EXPECT_TRUE(root.IsMarkKept() && track->IsMarkKept());
  root.UnmarkAll(true);
  EXPECT_FALSE(root.IsMarked() || track->IsMarked());
  // Unmarking clears the marks but the kept flag is a separate state with its own call to clear
  // it.
  root.SetMarkKeptAll(false, true);
  EXPECT_FALSE(root.IsMarkKept() || part->IsMarkKept() || track->IsMarkKept());
  root.MarkAll(false);
  EXPECT_FALSE(root.IsMarked());
}

// Gives the tests a root owned by a test document, with a recording engine in place of real sound.
class MidiRootWithEngine : public ::testing::Test {
 protected:
  MidiRootWithEngine() {
    doc.SetMidi(std::make_unique<CMidi>());
    root = doc.GetMidi();
    root->SetDocument(&doc);
  }

  // Declared before the document so that it is built first and destroyed last; the root reports to
  // the engine while it is being destroyed.
  CRecordingPlaybackEngine engine;
  CMidiTestDocument doc;
  CMidi* root = nullptr;
};

TEST_F(MidiRootWithEngine, ChannelInstrumentTakesTheFirstEnabledDeviceOrPortZero) {
  engine.allocator.deviceMask = 0;
  CMidiInstrument* none = root->CreateChannelInstrument(3);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetPort(), 0);

  // Bits 2 and 3 are set, so the lowest enabled device is 2. With no bit set the port is 0.
  engine.allocator.deviceMask = 0b1100;
  CMidiInstrument* drums = root->CreateChannelInstrument(9);
  EXPECT_EQ(drums->GetPort(), 2);
  EXPECT_EQ(drums->GetChannel(), 9);
  // Channel 9, counted from 0, is the percussion channel of General MIDI.
  EXPECT_TRUE(drums->IsPercussion());
  EXPECT_TRUE(drums->IsNativePlayer());
  EXPECT_EQ(drums->GetProgram(), 0);
  EXPECT_EQ(drums->GetTransposition(), 0);
  EXPECT_FALSE(root->CreateChannelInstrument(4)->IsPercussion());
}

TEST_F(MidiRootWithEngine, StartingMakesAttachesAndPlaysThePlayer) {
  EXPECT_FALSE(root->IsPlaying());
  root->StartPlaybackFromView();
  ASSERT_EQ(engine.players.size(), 1u);
  CRecordingPlayer* player = engine.players[0];
  EXPECT_TRUE(player->prepared);
  // Playing from the view prepares the player without an event list; starting at a tick builds
  // one. The second start reuses the first player.
  EXPECT_FALSE(player->eventListBuilt);
  EXPECT_EQ(engine.playback->attached, player);
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_TRUE(root->IsPlayingFromView());
  EXPECT_FALSE(root->IsPlayerIdle());

  root->StopPlayback();
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_TRUE(root->IsPlayerIdle());

  root->StartPlaybackAt(480);
  EXPECT_TRUE(player->eventListBuilt);
  EXPECT_EQ(engine.playback->commands.back(), "play from 480");
  EXPECT_EQ(engine.players.size(), 1u);
}

// An edit goes through the same stop each time, but a paused player is left alone: it still counts
// as playing and its range is not reset.
TEST_F(MidiRootWithEngine, AnEditStopsARunningPlayButLeavesAPausedOne) {
  root->StartPlayback();
  CRecordingPlayer* player = engine.players[0];
  player->paused = true;
  root->CreatePart(0);
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_EQ(player->rangeResets, 0);

  player->paused = false;
  root->CreatePart(0);
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_EQ(player->rangeResets, 1);
}

TEST_F(MidiRootWithEngine, AnotherRootsPlayIsNotStopped) {
  CMidi other;
  // Both roots play through the one engine, so the later start takes over. Stopping the root that
  // lost it must not end the play that now runs.
  other.StartPlayback();
  root->StartPlayback();  // takes the window over
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_FALSE(other.IsPlaying());
  other.StopPlayback();
  EXPECT_TRUE(root->IsPlaying());
}

TEST_F(MidiRootWithEngine, ResettingTheSoundReleasesEverySustain) {
  root->CreateInstrument();
  root->CreateInstrument()->SetChannel(4);
  // Without a player there is nothing to send to, so the reset is silent until playback has
  // started once.
  root->StopAndResetSound();  // no player yet: nothing
  EXPECT_TRUE(engine.sent.empty());
  root->StartPlayback();
  root->StopAndResetSound();
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_EQ(engine.players[0]->rangeResets, 1);
  // Controller 64, value 0, on each instrument's channel.
  ASSERT_EQ(engine.sent.size(), 2u);
  // The word holds the status in its lowest byte, then the controller, then the value: B0 is a
  // control change on channel 0, 40 is controller 64 in hexadecimal, and 00 is the value. Channel
  // 4 gives B4.
  EXPECT_EQ(engine.sent[0].word, 0x0040B0u);
  EXPECT_EQ(engine.sent[1].word, 0x0040B4u);
}

TEST_F(MidiRootWithEngine, DestroyingTheRootDetachesItsPlayer) {
  auto loose = std::make_unique<CMidi>();
  ASSERT_NE(loose->GetPlayer(false), nullptr);
  // Kept to compare with what the engine recorded; after the reset it points to nothing and must
  // not be followed.
  const CMidi* address = loose.get();
  loose.reset();
  ASSERT_EQ(engine.detachedRoots.size(), 1u);
  EXPECT_EQ(engine.detachedRoots[0], address);
  ASSERT_EQ(engine.forgottenRoots.size(), 1u);
  EXPECT_EQ(engine.forgottenRoots[0], address);
}

TEST_F(MidiRootWithEngine, NativePlayerModeReachesTheNoteInstrumentsOfEveryTrack) {
  CMidiPart* part = root->CreatePart(0);
  CMidiInstrument* instrument = root->CreateInstrument();
  CMidiInstrument* idle = root->CreateInstrument();
  // The mode travels through the instruments that a track's notes use, so the instrument without a
  // use keeps its old setting.
  part->GetFirstTrack()->AddNoteInstrumentUse(instrument);
  root->SetNativePlayerMode(true);
  EXPECT_TRUE(root->IsNativePlayerMode());
  EXPECT_TRUE(instrument->IsNativePlayer());
  EXPECT_FALSE(idle->IsNativePlayer());
}

TEST(MidiRootPlayback, WithoutAnEngineNothingPlays) {
  CMidi root;
  EXPECT_EQ(root.GetPlayer(true), nullptr);
  root.StartPlayback();
  root.StopPlaybackForEdit();
  EXPECT_FALSE(root.IsPlaying());
  // Idle means that a player exists and is not playing; with no player the answer is false here
  // too.
  EXPECT_FALSE(root.IsPlayerIdle());
}

}  // namespace

namespace {

TEST(MidiRootTwin, AttachingToAScoreRebuildsFromItsDocumentTablesAndTempo) {
  ScratchUserFolders folders;
  CRecordingPlaybackEngine engine;
  engine.nativeSoundsHost = true;
  CMidiTestDocument doc;
  doc.SetScore(std::make_unique<CScore>());
  CScore* score = doc.GetScore();
  // A dotted quarter is one and a half quarters, so 80 of them make 120 quarters a minute, and
  // 60,000,000 / 120 = 500000 microseconds.
  score->SetDefaultTempoDirect(4, 1, 80);  // dotted quarters: 120 quarters a minute
  doc.SetMidi(std::make_unique<CMidi>());
  CMidi* root = doc.GetMidi();
  // The part, the division and the table entry are there to be replaced: after attaching, the
  // score's empty layout, the division of 120 and the score's own table must show.
  root->CreatePart(0);
  root->SetDivision(480);
  root->SetChannelTableA(5, 0);

  score->SetMidi(root, false);
  EXPECT_EQ(root->GetScore(), score);
  EXPECT_EQ(score->GetMidi(), root);
  EXPECT_EQ(root->GetDocument(), &doc);
  EXPECT_EQ(root->GetPartCount(), 0);
  EXPECT_EQ(root->GetDivision(), 120);
  EXPECT_EQ(root->GetChannelTableA(0), score->GetChannelTableA(0));
  ASSERT_NE(root->GetTempoEvent(), nullptr);
  EXPECT_EQ(root->GetTempoEvent()->GetMicrosecondsPerQuarter(), 500000);
  EXPECT_TRUE(root->IsNativePlayerMode());

  // Attaching the current twin again leaves the model as it is.
  root->CreatePart(0);
  // The root is already this score's twin, so the call must not rebuild, which would drop the part
  // just created.
  root->AttachToScore(score);
  EXPECT_EQ(root->GetPartCount(), 1);
}

}  // namespace
