// Every event passes the program's filters first: the timer library's
// notices reach the playback window (made when missing), the drum map takes
// keys while it plays, an exception in a filter is reported and the event
// dropped, and timer ticks and notices keep idle processing quiet.

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "app/ui/MessageFilters.h"
#include "app/ui/ProgramPlayback.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/strings/StringTable.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

class MessageFiltersTest : public RunningAppTest {
 protected:
  // Key downs that reached the main window's handlers.
  std::vector<int> KeysReachingTheWindow(const std::vector<int>& keys) {
    std::vector<int> reached;
    CMainFrame* frame = App().GetMainFrame();
    auto handler = [&reached](wxKeyEvent& event) { reached.push_back(event.GetKeyCode()); };
    frame->Bind(wxEVT_KEY_DOWN, handler);
    for (const int code : keys) {
      wxKeyEvent key(wxEVT_KEY_DOWN);
      key.m_keyCode = code;
      key.SetEventObject(frame);
      frame->GetEventHandler()->ProcessEvent(key);
    }
    frame->Unbind(wxEVT_KEY_DOWN, handler);
    return reached;
  }
};

TEST_F(MessageFiltersTest, ANoticeBeforeThePlaybackWindowExistsMakesItAndIsDelivered) {
  ASSERT_TRUE(Start(""));
  CPlaybackEngine engine(GetTimerLibraryBinding());
  IMidiPlaybackEngine* programs = SetMidiPlaybackEngine(&engine);
  std::vector<uint32_t> passedOn;
  auto afterFilters = [&passedOn](CLibraryNoticeEvent& event) { passedOn.push_back(event.GetNotice().message); };
  wxTheApp->Bind(EVT_LIBRARY_NOTICE, afterFilters);
  // One the window takes, and one it does not know.
  for (const uint32_t message : {WM_ENDOFPLAY, kWmUser + 266 + 8}) {
    ASSERT_EQ(engine.GetWindow(false) == nullptr, message == WM_ENDOFPLAY);
    wxTheApp->QueueEvent(new CLibraryNoticeEvent({message, 0, 0}));
    Settle();
    EXPECT_NE(engine.GetWindow(false), nullptr);
  }
  EXPECT_EQ(passedOn, std::vector<uint32_t>{kWmUser + 266 + 8});
  wxTheApp->Unbind(EVT_LIBRARY_NOTICE, afterFilters);
  (void)SetMidiPlaybackEngine(programs);  // the program's engine again
}

TEST_F(MessageFiltersTest, TheDrumMapTakesEveryKeyButTheSpaceBarWhileItPlays) {
  ASSERT_TRUE(Start(""));
  const std::vector<int> keys = {'Z', 'q', WXK_SPACE};
  EXPECT_EQ(KeysReachingTheWindow(keys), keys);
  GetMidiKeyboardMap()->Activate(1);
  EXPECT_EQ(KeysReachingTheWindow(keys), std::vector<int>{WXK_SPACE});
  GetMidiKeyboardMap()->Deactivate();
  EXPECT_EQ(KeysReachingTheWindow(keys), keys);
}

TEST_F(MessageFiltersTest, KeyEventsReachTheDrumMapAsKeyCodesWithTheirShiftState) {
  ASSERT_TRUE(Start(""));
  CMidiKeyboardMap& map = *GetMidiKeyboardMap();
  std::vector<uint32_t> sent;
  map.SetOutput([&sent](uint32_t word, uint32_t) { sent.push_back(word); }, 0);
  map.Activate(1);
  CMainFrame* frame = App().GetMainFrame();
  const auto press = [frame](int code, bool shift) {
    for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
      wxKeyEvent key(type);
      key.m_keyCode = code;
      key.m_shiftDown = shift;
      key.SetEventObject(frame);
      frame->GetEventHandler()->ProcessEvent(key);
    }
  };
  press('z', false);  // a letter is its capital's key
  press(',', false);  // the comma key is 0xbc
  press('Z', true);   // Shift+z: no drum
  map.Deactivate();
  map.SetOutput({}, 0);
  const std::vector<uint32_t> expected = {0x9E552399, 0x9E552389, 0x9E552E99, 0x9E552E89};
  EXPECT_EQ(sent, expected);
}

// Records the style of each message box and answers it.
class CBoxStyles : public wxModalDialogHook {
 public:
  std::vector<std::pair<std::string, long>> boxes;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
      boxes.emplace_back(box->GetMessage().utf8_string(), box->GetMessageDialogStyle());
    }
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

TEST_F(MessageFiltersTest, AnExceptionInAFilterIsReportedAndTheEventDropped) {
  ASSERT_TRUE(Start(""));
  m_dialogs.Unregister();
  CBoxStyles styles;
  styles.Register();
  CHookInstaller<CMessageFilters::KeyFilter> keypad(CMessageFilters::StepKeypadFilterHook(), [](wxEvent& event) {
    auto* key = dynamic_cast<wxKeyEvent*>(&event);
    if (key && key->GetKeyCode() == 'E') throw std::runtime_error("keypad");
    return false;
  });
  EXPECT_EQ(KeysReachingTheWindow({'A', 'E', 'B'}), (std::vector<int>{'A', 'B'}));
  styles.Unregister();
  m_dialogs.Register();
  ASSERT_EQ(styles.boxes.size(), 1u);
  EXPECT_EQ(styles.boxes[0].first, LoadString(CMessageFilters::kStringCriticalError));
  EXPECT_TRUE(styles.boxes[0].second & wxICON_ERROR);
}

// Idle events that reach the main window while the program's own event loop
// runs for the time given, with the poster working meanwhile.
template <typename Poster>
int IdleEventsWhile(CMainFrame& frame, std::chrono::milliseconds time, Poster poster) {
  int idle = 0;
  auto count = [&idle](wxIdleEvent& event) {
    ++idle;
    event.Skip();
  };
  frame.Bind(wxEVT_IDLE, count);
  std::atomic<bool> running{true};
  std::thread posting([&] {
    while (running.load()) {
      poster();
      std::this_thread::sleep_for(10ms);
    }
  });
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  (void)end.StartOnce(static_cast<int>(time.count()));
  (void)loop.Run();
  running = false;
  posting.join();
  frame.Unbind(wxEVT_IDLE, count);
  return idle;
}

TEST_F(MessageFiltersTest, ClockNoticesAndTimerTicksDoNotKeepIdleEventsComing) {
  ASSERT_TRUE(Start(""));
  Settle();
  CMainFrame& frame = *App().GetMainFrame();
  CTimerMessageQueue* library = App().GetPlayback()->GetWindow()->GetTimerWindow();
  // The library's clock thread posts a tick every 10 ms, and the notice pump
  // ticks as often.
  const int whileTheClockRuns = IdleEventsWhile(frame, 1000ms, [library] { library->Post(WM_PERIOD, 0, 0); });
  EXPECT_LE(whileTheClockRuns, 5);
  // Other events do restart it.
  const int withOtherEvents = IdleEventsWhile(frame, 500ms, [&frame] { PostProgramMessage(&frame, 1); });
  EXPECT_GE(withOtherEvents, 10);
}

}  // namespace
