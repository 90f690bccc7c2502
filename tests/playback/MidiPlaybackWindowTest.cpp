/*
 * Drives the playback window through starts, stops, note previews, recording and shuttling, and
 * checks the notices and MIDI words that come out. A player is attached to the window first and
 * then played; one window serves one player at a time, so a change of player has to stop the old
 * one. Tests step the clock themselves and read three records: view notices, words sent through
 * the library, and device messages. These are cleared between phases so that a check sees just its
 * own part.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/ports/MidiPlayer.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackEngineFixture.h"

namespace {

using MidiPlaybackWindow = PlaybackEngineFixture;

// Index of the first MIDI view notice that matches, or -1.
template <class Predicate>
int FindNotice(const std::vector<TViewNotice>& notices, Predicate match) {
  const auto found = std::find_if(notices.begin(), notices.end(), match);
  return found == notices.end() ? -1 : static_cast<int>(found - notices.begin());
}

TEST_F(MidiPlaybackWindow, AttachingAnotherPlayerWhilePlayingStopsTheFirstOneFirst) {
  PlainModel first(2);
  PlainModel second(2);
  first.Note(1, 0, 60);
  second.Note(1, 0, 60);
  first.root->StartPlayback();
  Run(50);
  ASSERT_TRUE(Window().IsPlayingFor(&first.Player()));
  // The first model's start notices are dropped, so what is found below comes from the change of
  // player.
  notices.midiViews.clear();

  Window().Attach(second.root->GetPlayer(false));
  EXPECT_FALSE(Window().IsPlaying());
  EXPECT_EQ(Window().GetAttachedPlayer(), &second.Player());
  EXPECT_TRUE(first.Player().IsPaused());
  Window().Play();
  Run(20);
  ASSERT_TRUE(Window().IsPlayingFor(&second.Player()));
  const int stopped = FindNotice(notices.midiViews, [&](const TViewNotice& n) {
    return n.model == first.root && n.code == kPlayUpdateTime && !n.playing;
  });
  const int started = FindNotice(notices.midiViews, [&](const TViewNotice& n) {
    return n.model == second.root && n.code == kPlayUpdateTime && n.playing;
  });
  ASSERT_GE(stopped, 0);
  ASSERT_GE(started, 0);
  // The views must hear that the first model stopped before they hear that the second one started.
  EXPECT_LT(stopped, started);
  // The stop notice carries the time reached, not 0, after the run of 50 above.
  EXPECT_GE(notices.midiViews[static_cast<size_t>(stopped)].playTime, 50);

  // The model's own start does the same through a stop.
  notices.midiViews.clear();
  first.root->StartPlayback();
  EXPECT_TRUE(Window().IsPlayingFor(&first.Player()));
  EXPECT_TRUE(second.Player().IsPaused());
  EXPECT_GE(FindNotice(notices.midiViews,
                       [&](const TViewNotice& n) { return n.model == second.root && !n.playing; }),
            0);
}

TEST_F(MidiPlaybackWindow, APreviewEndsAfterItsDurationOrWhenTheNextOneComes) {
  CMidiPlaybackWindow& window = Window();
  const uint32_t on60 = 0x90u | 60u << 8 | 85u << 16;
  ASSERT_TRUE(window.PlayNotePreview(60, 120, nullptr, false));
  // Without a player 120 ticks count as a quarter at 500000 microseconds, which makes 500 ms.
  EXPECT_EQ(window.GetPreviewTimerDelay(), std::optional<int64_t>(500));
  EXPECT_TRUE(LibraryGot(on60));
  LibraryWords().clear();
  window.OnTimer(CMidiPlaybackWindow::kPreviewTimer);
  ASSERT_EQ(LibraryWords().size(), 1u);
  EXPECT_EQ(LibraryWords()[0].first & 0xFFFF, 0x3C80u);
  EXPECT_FALSE(window.GetPreviewTimerDelay());

  // With true as the last argument the preview has no timer, whatever its duration, and sounds
  // until it is stopped or replaced.
  ASSERT_TRUE(window.PlayNotePreview(62, 120, nullptr, true));
  EXPECT_FALSE(window.GetPreviewTimerDelay());
  // A timer call with no timer set must leave the note alone. The note-off for 62 that comes with
  // the next preview shows that it was still sounding.
  window.OnTimer(CMidiPlaybackWindow::kPreviewTimer);
  LibraryWords().clear();
  ASSERT_TRUE(window.PlayNotePreview(64, 0, nullptr, true));
  // The old note's off goes out before the new note's on, so the two do not overlap.
  ASSERT_EQ(LibraryWords().size(), 2u);
  EXPECT_EQ(LibraryWords()[0].first & 0xFFFF, 0x3E80u);
  EXPECT_EQ(LibraryWords()[1].first & 0xFFFF, 0x4090u);
  LibraryWords().clear();
  EXPECT_TRUE(window.StopNotePreview());
  ASSERT_EQ(LibraryWords().size(), 1u);
  EXPECT_EQ(LibraryWords()[0].first & 0xFFFF, 0x4080u);

  // With a player the model's tempo times it: 120 ticks at 600000 us a quarter.
  PlainModel m(1);
  window.Attach(m.root->GetPlayer(false));
  ASSERT_TRUE(window.PlayNotePreview(60, 120, nullptr, false));
  EXPECT_EQ(window.GetPreviewTimerDelay(), std::optional<int64_t>(600));
  window.StopNotePreview();
}

TEST_F(MidiPlaybackWindow, TheLibrarysNoticesAreHandledWithoutAPlayer) {
  CMidiPlaybackWindow& window = Window();
  for (uint32_t message : {1286u, 1287u, 1288u, 1289u, 1290u, 1291u}) {
    EXPECT_TRUE(window.PreTranslateMessage({message, 7, 9})) << message;
  }
  // The message number just below the handled ones is left to others.
  EXPECT_FALSE(window.PreTranslateMessage({1285, 0, 0}));
  EXPECT_FALSE(window.IsPlaying());
}

TEST_F(MidiPlaybackWindow, ListenersHearOfEachStartAndStop) {
  CRecordingListener listener;
  Window().AddListener(&listener);
  PlainModel m(2);
  m.Note(0, 10, 60);
  m.root->StartPlayback();
  m.root->StopPlayback();
  using Notice = std::pair<uint32_t, uint32_t>;
  // The started notice carries 1 when playing really began; a failed start sends the same notice
  // with 0.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{WM_PLAYBACK_STARTED, 1}, {WM_PLAYBACK_STOPPED, 0}}));
  Window().RemoveListener(&listener);
  m.root->StartPlayback();
  EXPECT_EQ(listener.notices.size(), 2u);
}

TEST_F(MidiPlaybackWindow, AStartWithoutAnyBarFailsQuietly) {
  CRecordingListener listener;
  Window().AddListener(&listener);
  PlainModel m(0);
  m.root->StartPlayback();
  // A start that fails leaves the player rewound, with the last view notice saying that it is not
  // playing.
  EXPECT_FALSE(Window().IsPlaying());
  EXPECT_TRUE(m.Player().IsRewound());
  EXPECT_EQ(listener.notices, (std::vector<std::pair<uint32_t, uint32_t>>{{WM_PLAYBACK_STARTED, 0}}));
  ASSERT_FALSE(notices.midiViews.empty());
  EXPECT_FALSE(notices.midiViews.back().playing);
  Step(5);
  EXPECT_FALSE(Window().IsPlaying());
}

// Without a MIDI input device a recording still starts: the computer
// keyboard's notes are its input until it stops.
TEST_F(MidiPlaybackWindow, ARecordingWithoutAnInputDeviceTakesTheComputerKeyboard) {
  PlainModel m(2);
  m.Note(0, 10, 60);
  CMidiPlayer* player = m.root->GetPlayer(true);
  ASSERT_NE(m.Player().GetRecorder(), nullptr);
  // Bit 0 stands for no real device, so shifting it out leaves 0 when no input is chosen.
  ASSERT_EQ(allocator->GetInputMask() >> 1, 0u);
  // The recorder gets its target track before the recording starts.
  m.Player().GetRecorder()->SetTargets({m.part->GetTrack(0)}, {128});
  Window().Attach(player);
  Window().StartRecording(0);
  EXPECT_TRUE(Window().IsRecordingFor(player));
  EXPECT_TRUE(m.Player().IsRecording());
  EXPECT_TRUE(GetMidiKeyboardMap()->IsActive());
  // The map is put in input mode here, and stopping the recording switches it off again.
  EXPECT_EQ(GetMidiKeyboardMap()->GetMode(), kInputKeyboardMode);
  Window().Stop();
  EXPECT_FALSE(Window().IsRecordingFor(player));
  EXPECT_FALSE(GetMidiKeyboardMap()->IsActive());
}

TEST_F(MidiPlaybackWindow, AnEventsMessagesGoOutFromTheStepAsked) {
  PlainModel m(1);
  CMidiNote* note = m.Note(0, 0, 60);
  struct Case {
    int step, first, count;
    std::vector<uint32_t> words;
  };
  // Step 1 sends the note's start and -1 its end. A count of 0 still sends the message, and
  // starting from message 2, beyond what the note has, sends nothing.
  const Case cases[] = {{1, 0, 0, {note->GetShortMessage(1)}},
                        {-1, 0, 0, {note->GetShortMessage(-1)}},
                        {1, 2, 1, {}}};
  for (const Case& c : cases) {
    LibraryWords().clear();
    Window().SendEventMessages(note, c.step, c.first, c.count);
    std::vector<uint32_t> words;
    for (const auto& [word, parameter] : LibraryWords()) words.push_back(word);
    EXPECT_EQ(words, c.words) << c.step << " " << c.first;
  }
}

}  // namespace

// Scrubbing: the player in shuttle mode plays what the pointer passes, at
// once, and the views are told that the position comes from the shuttle.
TEST_F(MidiPlaybackWindow, TheShuttlePlaysWhatThePointerPasses) {
  PlainModel m(2);
  CMidiNote* first = m.Note(0, 0, 100, 60);
  CMidiNote* second = m.Note(0, 240, 100, 64);
  CMidiNote* third = m.Note(1, 0, 100, 67);
  m.root->StartShuttle();
  ASSERT_TRUE(m.root->IsShuttling());
  CMidiPlayer* player = m.root->GetExistingPlayer();
  player->SetPosition(0);
  // Setting the position must not end shuttle mode, which the rest of the test relies on.
  ASSERT_TRUE(m.root->IsShuttling());
  Step();
  // Whatever the start itself sent is dropped, so that the first list holds just what ShuttleTo
  // plays.
  device.clear();
  // Steps once, returns the short messages without their top byte and clears the record, so each
  // call gives just what is new.
  const auto heard = [&] {
    Step();
    std::vector<uint32_t> words;
    for (const TDeviceMessage& message : Notes()) words.push_back(message.word & 0xFFFFFF);
    device.clear();
    return words;
  };
  player->ShuttleTo(250);
  // On the way from 0 to 250 the pointer passes the first note's start at 0 and end at 100, and
  // the second's start at 240. Its end at 340 is not reached, so it goes on sounding.
  EXPECT_EQ(heard(), (std::vector<uint32_t>{first->GetShortMessage(1) & 0xFFFFFF, first->GetShortMessage(-1) & 0xFFFFFF,
                                            second->GetShortMessage(1) & 0xFFFFFF}));
  EXPECT_EQ(player->GetCurrentTick(), 250);
  player->ShuttleTo(250);
  EXPECT_TRUE(heard().empty()) << "standing still plays nothing more";
  player->ShuttleTo(kBar + 10);
  // From 250 to 490 come the second note's end at 340 and the third's start at 480.
  EXPECT_EQ(heard(), (std::vector<uint32_t>{second->GetShortMessage(-1) & 0xFFFFFF, third->GetShortMessage(1) & 0xFFFFFF}));
  ASSERT_FALSE(notices.midiViews.empty());
  EXPECT_EQ(notices.midiViews.back().playTime, kBar + 10);
  m.root->StopAndResetSound();
  EXPECT_FALSE(m.root->IsShuttling());
  EXPECT_FALSE(player->IsShuttleMode());
  // The player itself outlives the shuttle, so a late pointer move can still reach it and has to
  // do nothing.
  player->ShuttleTo(0);
  EXPECT_TRUE(heard().empty()) << "out of shuttle mode the pointer plays nothing";
}
