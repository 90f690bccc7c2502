/*
 * Runs the MIDI playback engine against small scores and checks the ticks, view notices and
 * library commands that come out. A test fills a model with bars and notes, takes the player from
 * it, and either starts playback and moves it on with Run or sets the position directly. The
 * window tells whether playback is on, the player where it stands. Play time follows the bars as
 * performed and model time as written, so the two differ once bars repeat.
 */
#include <gtest/gtest.h>

#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "playback/PlaybackEngineFixture.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

using MidiPlayer = PlaybackEngineFixture;

// The last position hint the MIDI views got for the model.
const TViewNotice* LastTimeHint(const CRecordingNotices& notices, const CMidi* model) {
  // Searching from the back gives the newest match. The result points into the notice list itself,
  // so the tests read it before they let playback add more.
  for (auto it = notices.midiViews.rbegin(); it != notices.midiViews.rend(); ++it) {
    if (it->code == kPlayUpdateTime && it->model == model) return &*it;
  }
  return nullptr;
}

TEST_F(MidiPlayer, LeadingBarsWithoutContentAreNotPlayed) {
  MidiScoreModel s(1, 4);
  s.grid->GetSystem(2)->GetMeasure(0)->AddChunk(std::make_unique<CDynaSymbolChunk>(s.doc.NewObjectId(), 0));
  auto& player = *dynamic_cast<CMidiPlayerEngine*>(s.midi->GetPlayer(false));
  const int32_t third = s.midiPart->GetSystem(2)->GetStartTick();
  EXPECT_EQ(player.GetFirstContentTick(), third);
  EXPECT_EQ(player.GetStartTick(), third);
  EXPECT_EQ(player.GetModelTime(), third);
  EXPECT_EQ(player.GetPlayTime(), third);
}

TEST_F(MidiPlayer, TheRangeEndStopsAndRewinds) {
  PlainModel m(4);
  m.Note(0, 0, 60);
  m.Note(3, 0, 60);
  m.root->SetWholePiece(false);
  m.root->SetPlayRangeBars(0, 1);
  m.root->StartPlayback();
  CMidiPlayerEngine& player = m.Player();
  ASSERT_TRUE(Window().IsPlayingFor(&player));
  // The range names bar indices with the end included: bars 0 and 1 end at 2 * kBar.
  EXPECT_EQ(player.GetEndTick(), 2 * kBar);
  Run(2 * kBar - 4);
  EXPECT_TRUE(Window().IsPlaying());
  RunToEnd(40);
  EXPECT_FALSE(Window().IsPlaying());
  EXPECT_TRUE(player.IsRewound());
  EXPECT_EQ(player.GetPlayTime(), 0);
  // The note of the fourth bar lies past the range.
  EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(MidiPlayer, APartThatEndedShowsMinusTwoWhileTheOthersGoOn) {
  PlainModel m(3);
  CMidiPart* shorter = m.root->CreatePart(1);
  // One bar against the three of the other part, so this part is over once Run passes kBar.
  AppendBars(*shorter, {{4, 4}});
  m.Note(2, 0, 60);
  m.root->StartPlayback();
  Run(kBar + 20);
  const TViewNotice* hint = LastTimeHint(notices, m.root);
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->partTimes.size(), 2u);
  EXPECT_GT(hint->partTimes[0], kBar);
  EXPECT_EQ(hint->partTimes[1], -2);
  EXPECT_TRUE(hint->playing);
}

TEST_F(MidiPlayer, AStopKeepsThePositionAndTheNextStartResumesThere) {
  PlainModel m(4);
  m.Note(3, 0, 60);
  m.root->StartPlayback();
  Run(300);
  m.root->StopPlayback();
  CMidiPlayerEngine& player = m.Player();
  EXPECT_FALSE(Window().IsPlaying());
  // A stop by hand leaves the player paused where it was, while reaching the range end rewinds it
  // to 0.
  EXPECT_FALSE(player.IsRewound());
  EXPECT_TRUE(player.IsPaused());
  const int32_t stopped = player.GetPlayTime();
  EXPECT_GE(stopped, 300);
  const TViewNotice* last = LastTimeHint(notices, m.root);
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(last->playing);

  m.root->StartPlayback();
  EXPECT_EQ(player.GetPlayTime(), stopped);
  Run(10);
  EXPECT_GE(player.GetPlayTime(), stopped);
  EXPECT_LE(player.GetPlayTime(), stopped + 12);
}

TEST_F(MidiPlayer, WithoutAPlayOrderBarsGoOnPastTheLastBar) {
  PlainModel m(2);
  CMidiPlayerEngine& player = m.Player();
  const int32_t last = m.part->GetSystem(1)->GetStartTick();
  // Two and a half bars past the start of the last bar: the current bar stays the last one and the
  // pass counts the two whole bars beyond it. Moving on by one reaches last + 3 * kBar, and four
  // back gives tick 0, where a further step back stays.
  player.UpdatePosition(last + 5 * kBar / 2);
  EXPECT_EQ(player.GetBarPass(), 2);
  EXPECT_EQ(player.GetCurrentBar(), m.part->GetSystem(1));
  player.MoveByBars(1);
  EXPECT_EQ(player.GetPlayTime(), last + 3 * kBar);
  player.MoveByBars(-4);
  EXPECT_EQ(player.GetPlayTime(), last - kBar);
  player.MoveByBars(-1);
  EXPECT_EQ(player.GetPlayTime(), 0);
}

TEST_F(MidiPlayer, WithAPlayOrderBarsStopAtTheFirstAndLastEntry) {
  MidiScoreModel s(1, 4);
  s.grid->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
  // The end sign at the left of bar 3 closes the repeat after bar 2, so the order is 0 1 2 1 2 3:
  // six entries, with model bar 3 as entry 5.
  s.grid->GetSystem(3)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatEnd);
  auto& player = *dynamic_cast<CMidiPlayerEngine*>(s.midi->GetPlayer(false));
  const int32_t length = s.midiPart->GetSystem(0)->GetLengthTicks();
  EXPECT_EQ(player.GetPartPlayLength(0), 6 * length);
  // The second pass of bar 1 (entry 3) maps back to bar 1's model ticks.
  EXPECT_EQ(player.PlayToModelTime(0, 3 * length + 7), length + 7);
  EXPECT_EQ(player.ModelToPlayTime(0, 3 * length + 7), 5 * length + 7);
  player.MoveByBars(4);
  EXPECT_EQ(player.GetPlayTime(), 4 * length);
  player.MoveByBars(5);
  EXPECT_EQ(player.GetPlayTime(), 5 * length);
  player.MoveByBars(1);
  EXPECT_EQ(player.GetPlayTime(), 5 * length);
  player.MoveByBars(-9);
  EXPECT_EQ(player.GetPlayTime(), 0);
  EXPECT_EQ(player.GetModelTime(), 0);
}

TEST_F(MidiPlayer, ATempoOfZeroIsStoredAndSent) {
  PlainModel m(2);
  m.root->StartPlayback();
  CMidiPlayerEngine& player = m.Player();
  // Drops what the start sent, so that the one word left must come from SetTempo.
  LibraryWords().clear();
  player.SetTempo(0);
  EXPECT_EQ(player.GetTempo(), 0);
  EXPECT_TRUE(player.IsTempoByHand());
  ASSERT_EQ(LibraryWords().size(), 1u);
  // Tempo 0 travels as all ones in the second word, while the player itself still reports 0.
  EXPECT_EQ(LibraryWords()[0], std::make_pair(0x89u << 24, 0xFFFFFFFFu));
  player.ResetTempo();
  EXPECT_FALSE(player.IsTempoByHand());
  EXPECT_EQ(player.GetTempo(), m.root->GetTempoEvent()->GetMicrosecondsPerQuarter());
}

TEST_F(MidiPlayer, TheStartStateGoesToTheLibraryBeforePlaying) {
  PlainModel m(1);
  m.root->SetSoundSet(2);
  m.root->StartPlayback();
  ASSERT_GE(LibraryWords().size(), 4u);
  EXPECT_EQ(LibraryWords()[0].first, 0x98u << 24);
  EXPECT_TRUE(LibraryGot(0x88u << 24 | 120u << 10));
  EXPECT_TRUE(LibraryGot(0x82FFF002u));
}

}  // namespace
