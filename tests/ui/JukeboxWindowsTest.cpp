// The jukebox's windows in the running program: the dialog edits the play
// list and starts the floating window, which shows what plays now and next
// and pauses, resumes and stops the list; two score files play one after the
// other into a software device; and the library's notices reach the player
// on the main loop without a timer that polls for them.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ui/MessageFilters.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/Jukebox.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/timer/SoftwareDeviceFixture.h"
#include "playback/ui/JukeboxDialog.h"
#include "playback/ui/JukeboxFloating.h"
#include "playback/ui/JukeboxHost.h"
#include "support/RunningApp.h"

namespace {

using namespace std::chrono_literals;

std::string JukeboxFixture(const std::string& name) { return std::string(TEST_DATA_DIR) + "/playback/" + name; }

class JukeboxWindowsTest : public RunningAppTest {
 protected:
  JukeboxWindowsTest() : m_previousProcs(GetSoftwareMidiOutProcs()) {
    // The library takes the recording device's routines at its next start.
    if (!GetTimerLibraryBinding().IsLoaded()) {
      EXPECT_TRUE(Start(""));
      Stop();
    }
    SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
    SoftwareDeviceLog().count = 1;
    (void)SoftwareDeviceLog().Take();
  }
  ~JukeboxWindowsTest() override {
    if (CJukeboxFloating* floating = GetJukeboxFloating(false, nullptr)) (void)floating->Destroy();  // it goes anyway
    Settle();
    Stop();
    DeleteProgramJukebox();
    GetTimerLibraryBinding().EnableSound(0);
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  static CJukebox& Jukebox() { return *GetProgramJukebox(true); }
  static CMidiPlaybackWindow* PlaybackWindow() {
    auto* engine = dynamic_cast<CPlaybackEngine*>(GetMidiPlaybackEngine());
    return engine ? engine->GetWindow(true) : nullptr;
  }
  template <typename Control>
  static Control& Find(wxWindow& window, int id) {
    return *dynamic_cast<Control*>(window.FindWindow(id));
  }
  static void Press(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    Settle();
  }
  static void Select(wxListBox& list, int line) {
    list.SetSelection(line);
    Settle();
  }
  static std::vector<std::string> Lines(const wxListBox& list) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetString(i).utf8_string());
    return lines;
  }
  void RunDialog(const std::function<void(CJukeboxDialog&)>& act) {
    ASSERT_TRUE(DriveDialog<CJukeboxDialog>([] { (void)PostProgramCommand(); }, act));
  }
  static bool PostProgramCommand() {
    wxCommandEvent command(wxEVT_MENU, cmd::kJukebox);
    return wxGetApp().GetMainFrame()->GetEventHandler()->ProcessEvent(command);
  }

  TSoftwareMidiOutProcs m_previousProcs;
};

TEST_F(JukeboxWindowsTest, TheDialogMovesAndRemovesLinesAndKeepsThePause) {
  ASSERT_TRUE(Start(""));
  Jukebox().m_playList = {"/music/a.zid", "/music/b.mid", "/music/a.zid"};
  Jukebox().m_pauseSeconds = 3;
  RunDialog([](CJukeboxDialog& dialog) {
    auto& list = Find<wxListBox>(dialog, CJukeboxDialog::IDC_PLAYLIST);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a.zid", "b.mid", "a.zid"}));
    EXPECT_EQ(list.GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Find<wxSlider>(dialog, CJukeboxDialog::IDC_PAUSE_SLIDER).GetValue(), 3);
    // The ends do not move.
    Select(list, 0);
    Press(dialog, CJukeboxDialog::IDC_MOVE_UP);
    Select(list, 2);
    Press(dialog, CJukeboxDialog::IDC_MOVE_DOWN);
    EXPECT_EQ(Jukebox().m_playList, (std::vector<std::string>{"/music/a.zid", "/music/b.mid", "/music/a.zid"}));
    // The selection follows the line it moves.
    Select(list, 1);
    Press(dialog, CJukeboxDialog::IDC_MOVE_UP);
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"b.mid", "a.zid", "a.zid"}));
    // The same path twice: the second line removes the first such entry.
    Select(list, 2);
    Press(dialog, CJukeboxDialog::IDC_REMOVE);
    EXPECT_EQ(Jukebox().m_playList, (std::vector<std::string>{"/music/b.mid", "/music/a.zid"}));
    EXPECT_EQ(list.GetSelection(), wxNOT_FOUND);
    // Added files come at the end, in the order chosen.
    CHookInstaller<CJukeboxDialog::FileChooser> chooser(
        CJukeboxDialog::FileChooserHook(),
        [](wxWindow*) { return std::vector<std::string>{"/more/c.nif", "/more/d.xml"}; });
    Press(dialog, CJukeboxDialog::IDC_ADD_FILE);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"b.mid", "a.zid", "c.nif", "d.xml"}));
    Find<wxSlider>(dialog, CJukeboxDialog::IDC_PAUSE_SLIDER).SetValue(0);
    Press(dialog, wxID_OK);
  });
  EXPECT_EQ(Jukebox().m_pauseSeconds, 0);
  EXPECT_EQ(Jukebox().m_playList.size(), 4u);
  // The floating window came and started the list; none of its files exists.
  ASSERT_TRUE(PumpUntil([] { return GetJukeboxFloating(false, nullptr) != nullptr; }));
  CJukeboxFloating& floating = *GetJukeboxFloating(false, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !Jukebox().HasCurrentDocument() && floating.GetNowPlaying() == "----"; }));
  EXPECT_EQ(floating.GetNextUp(), "----");
}

TEST_F(JukeboxWindowsTest, PlayThisListIsDisabledWhileTheScorePlays) {
  ASSERT_TRUE(Start(SampleScore()));
  const auto documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  CMidi* model = dynamic_cast<CScoreDocument*>(documents[0])->GetMidi();
  ASSERT_NE(model, nullptr);
  model->StartPlayback();
  ASSERT_TRUE(PumpUntil([&] { return PlaybackWindow()->IsPlaying(); }));
  RunDialog([&](CJukeboxDialog& dialog) {
    wxWindow& ok = *dialog.FindWindow(wxID_OK);
    // The dialog hears of the next start and stop.
    model->StopPlayback();
    EXPECT_TRUE(PumpUntil([&] { return ok.IsEnabled(); }));
    model->StartPlayback();
    EXPECT_TRUE(PumpUntil([&] { return !ok.IsEnabled(); }));
    model->StopPlayback();
    EXPECT_TRUE(PumpUntil([&] { return ok.IsEnabled(); }));
  });
}

TEST_F(JukeboxWindowsTest, TwoScoresPlayOneAfterTheOtherAndEveryNoteEnds) {
  ASSERT_TRUE(Start(""));
  Jukebox().m_playList = {JukeboxFixture("jukebox-first-bar.zid"), JukeboxFixture("missing.zid"),
                          JukeboxFixture("jukebox-last-bar.zid")};
  Jukebox().m_pauseSeconds = 0;
  CJukeboxFloating& floating = *GetJukeboxFloating(true, App().GetMainFrame());
  floating.Show();
  ASSERT_TRUE(PumpUntil([] { return Jukebox().IsPlaying(); }));
  ASSERT_TRUE(PumpUntil([&] { return floating.GetNowPlaying() == "jukebox-first-bar.zid"; }));
  EXPECT_EQ(floating.GetNextUp(), "missing.zid");
  EXPECT_EQ(Jukebox().GetLoadIndex(), 2u) << "the missing file is passed over while the first plays";
  std::vector<uint32_t> words;
  bool playedThroughout = true;
  bool waitedBetween = false;
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<uint32_t> taken = SoftwareDeviceLog().Take();
    words.insert(words.end(), taken.begin(), taken.end());
    if (Jukebox().GetPauseFlag()) waitedBetween = true;
    return Jukebox().m_currentIndex == 2 && Jukebox().HasCurrentDocument();
  }));
  EXPECT_EQ(floating.GetNowPlaying(), "jukebox-last-bar.zid");
  EXPECT_EQ(floating.GetNextUp(), "----");
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<uint32_t> taken = SoftwareDeviceLog().Take();
    words.insert(words.end(), taken.begin(), taken.end());
    if (Jukebox().HasCurrentDocument() && !Jukebox().IsPlaying()) playedThroughout = false;
    return !Jukebox().HasCurrentDocument();
  }));
  Settle();
  const std::vector<uint32_t> last = SoftwareDeviceLog().Take();
  words.insert(words.end(), last.begin(), last.end());
  EXPECT_TRUE(playedThroughout);
  for (const std::string& message : MessagesShown()) EXPECT_EQ(message.find("missing"), std::string::npos) << message;
  // How many turns of the loop the hand-over takes depends on the machine's
  // load; that no pause was waited for does not.
  EXPECT_FALSE(waitedBetween) << "the second file follows the first at once";
  EXPECT_FALSE(Jukebox().IsPlaying());
  EXPECT_EQ(floating.GetNowPlaying(), "----");
  // Each note-on has its note-off, channel by channel and key by key.
  std::map<std::pair<uint32_t, uint32_t>, int> sounding;
  size_t noteOns = 0;
  for (const uint32_t word : words) {
    const uint32_t status = word & 0xF0;
    const auto key = std::make_pair(word & 0x0F, (word >> 8) & 0x7F);
    const bool on = status == 0x90 && ((word >> 16) & 0x7F) != 0;
    const bool off = status == 0x80 || (status == 0x90 && ((word >> 16) & 0x7F) == 0);
    if (on) ++sounding[key], ++noteOns;
    if (off) --sounding[key];
  }
  EXPECT_GT(noteOns, 4u);
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << "channel " << key.first << " key " << key.second;
}

TEST_F(JukeboxWindowsTest, PauseAndTheSpaceBarToggleAndStopReopensTheDialog) {
  ASSERT_TRUE(Start(""));
  const std::vector<std::string> list{JukeboxFixture("jukebox-first-bar.zid"), JukeboxFixture("jukebox-last-bar.zid")};
  Jukebox().m_playList = list;
  Jukebox().m_pauseSeconds = 0;
  CJukeboxFloating& floating = *GetJukeboxFloating(true, App().GetMainFrame());
  floating.Show();
  ASSERT_TRUE(WaitShown(floating));
  ASSERT_TRUE(PumpUntil([] { return Jukebox().IsPlaying(); }));
  wxButton& pause = Find<wxButton>(floating, CJukeboxFloating::IDC_PAUSE);
  Press(floating, CJukeboxFloating::IDC_PAUSE);
  EXPECT_EQ(pause.GetLabel(), "Resume");
  ASSERT_TRUE(PumpUntil([] { return !PlaybackWindow()->IsPlaying(); }));
  EXPECT_EQ(Jukebox().m_currentIndex, 0u) << "a pause does not go on to the next file";
  // The space bar on the focused button works as the button does.
  pause.SetFocus();
  Settle();
  wxUIActionSimulator().Char(WXK_SPACE);
  ASSERT_TRUE(PumpUntil([] { return Jukebox().IsPlaying(); }));
  EXPECT_EQ(pause.GetLabel(), "Pause");
  EXPECT_EQ(Jukebox().m_currentIndex, 0u);
  wxUIActionSimulator().Char(WXK_SPACE);
  ASSERT_TRUE(PumpUntil([] { return !PlaybackWindow()->IsPlaying(); }));
  EXPECT_EQ(pause.GetLabel(), "Resume");
  // Stop brings the dialog back with the list as it was.
  std::vector<std::string> shownLines;
  bool reopened = DriveDialog<CJukeboxDialog>(
      [&] { Press(floating, wxID_CANCEL); },
      [&](CJukeboxDialog& dialog) { shownLines = Lines(Find<wxListBox>(dialog, CJukeboxDialog::IDC_PLAYLIST)); });
  EXPECT_TRUE(reopened || PumpUntil([&] { return !shownLines.empty(); }, 5s));
  EXPECT_EQ(shownLines, (std::vector<std::string>{"jukebox-first-bar.zid", "jukebox-last-bar.zid"}));
  EXPECT_EQ(Jukebox().m_playList, list);
  EXPECT_EQ(GetJukeboxFloating(false, nullptr), nullptr);
  EXPECT_FALSE(Jukebox().HasCurrentDocument());
  EXPECT_FALSE(Jukebox().HasNextDocument());
}

TEST_F(JukeboxWindowsTest, TheFloatingWindowShowsLoadingWhileAFileOpens) {
  ASSERT_TRUE(Start(""));
  CJukeboxFloating& floating = *GetJukeboxFloating(true, App().GetMainFrame());
  EXPECT_EQ(floating.GetNowPlaying(), "----");
  EXPECT_FALSE(floating.IsLoadingShown());
  floating.OnJukeboxMessage(WM_JUKEBOX_LOADING);
  EXPECT_TRUE(floating.IsLoadingShown());
  floating.OnJukeboxMessage(WM_JUKEBOX_LOADED);
  EXPECT_FALSE(floating.IsLoadingShown());
  // It has no caption: it is dragged by its surface.
  (void)floating.wxDialog::Show();
  ASSERT_TRUE(WaitShown(floating));
  const wxPoint before = floating.GetScreenPosition();
  wxUIActionSimulator mouse;
  mouse.MouseMove(floating.ClientToScreen(wxPoint(3, 3)));
  Settle();
  mouse.MouseDown();
  Settle();
  mouse.MouseMove(floating.ClientToScreen(wxPoint(3, 3)) + wxPoint(40, 30));
  Settle();
  mouse.MouseUp();
  EXPECT_TRUE(PumpUntil([&] { return floating.GetScreenPosition() == before + wxPoint(40, 30); }, 5s))
      << floating.GetScreenPosition().x << "," << floating.GetScreenPosition().y;
  EXPECT_FALSE(floating.HasCapture());
}

// Counts the library's notices and the timer ticks that pass the program.
class CEventCounter : public wxEventFilter {
 public:
  CEventCounter() { wxEvtHandler::AddFilter(this); }
  ~CEventCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == EVT_LIBRARY_NOTICE) notices.push_back(static_cast<CLibraryNoticeEvent&>(event).GetNotice());
    if (event.GetEventType() == wxEVT_TIMER && static_cast<wxTimerEvent&>(event).GetTimer().GetId() != kOwnTimer) ++ticks;
    return Event_Skip;
  }
  static constexpr int kOwnTimer = 7301;
  std::vector<TTimerMessage> notices;
  int ticks = 0;
};

// The library's clock thread posts; one turn of the main loop hands the
// notice on, and with nothing posted no timer ticks to look for notices.
TEST_F(JukeboxWindowsTest, AClockNoticeArrivesInOneTurnAndNothingPollsMeanwhile) {
  ASSERT_TRUE(Start(SampleScore()));
  Settle();
  CEventCounter counter;
  wxGUIEventLoop loop;
  wxTimer end;
  end.SetOwner(&end, CEventCounter::kOwnTimer);
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  (void)end.StartOnce(300);
  (void)loop.Run();
  // A poll every 10 ms would tick some thirty times; a slow timer of the
  // window (a caret's blink) may tick once or twice when the machine is busy.
  EXPECT_LE(counter.ticks, 3) << "no timer polls for notices";
  CTimerMessageQueue& queue = *PlaybackWindow()->GetTimerWindow();
  std::thread clock([&queue] { queue.Post(WM_INPUTEVENT, 7, 9); });
  clock.join();
  EXPECT_TRUE(queue.Drain().empty()) << "the notice went to the main loop, not into the queue";
  wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(counter.notices.size(), 1u);
  EXPECT_EQ(counter.notices[0], (TTimerMessage{WM_INPUTEVENT, 7, 9}));
}

}  // namespace
