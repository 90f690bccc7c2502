// The task window as the user meets it: the Recent score choice only with a
// last document, descriptions that follow the pointer from button to button,
// a click that posts its command only when pressed and released on the same
// button, a file handed over by a second start closing it first, and the
// program's Exit key closing the program while the window is up.

#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <thread>

#include "app/application/StartupPlan.h"
#include "app/ui/FileOpenChooser.h"
#include "app/ui/MainFrame.h"
#include "app/ui/dialogs/TaskDlg.h"
#include "editing/undo/CommandIds.h"
#include "platform/instance/InstanceChannel.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kLastDocumentSetting = 265;
constexpr int kBrowse = CTaskDlg::kIdFirstButton + 1;
constexpr int kScan = CTaskDlg::kIdFirstButton + 2;
constexpr int kRecognise = CTaskDlg::kIdFirstButton + 3;

class TaskWindowTest : public RunningAppTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start("")); }
  void TearDown() override { m_window.reset(); }

  CTaskDlg& Open() {
    m_window = std::make_unique<CTaskDlg>(nullptr, *App().GetSettingsApp());
    m_window->Show();
    EXPECT_TRUE(WaitShown(*m_window));
    return *m_window;
  }
  bool Shown(int id) const { return m_window->FindWindow(id)->IsShown(); }
  wxPoint CentreOf(int id) const {
    wxWindow* button = m_window->FindWindow(id);
    return button->ClientToScreen(wxPoint(30, 30));
  }
  static void MoveTo(const wxPoint& point) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(point);
    PumpFor(150ms);
  }
  // A point of the window on no button.
  wxPoint EmptyArea() const { return m_window->ClientToScreen(wxPoint(8, 250)); }
  bool Posted(int command) const {
    return std::find(m_posted.posted.begin(), m_posted.posted.end(), command) != m_posted.posted.end();
  }

  std::unique_ptr<CTaskDlg> m_window;
};

TEST_F(TaskWindowTest, TheRecentScoreChoiceNeedsALastDocumentAndMidiRecordIsNeverShown) {
  ASSERT_TRUE(App().GetSettingsApp()->SetSettingString(kLastDocumentSetting, ""));
  Open();
  EXPECT_EQ(g_pTaskDlg, m_window.get());
  EXPECT_FALSE(Shown(CTaskDlg::kIdFirstButton));
  EXPECT_FALSE(Shown(CTaskDlg::kIdFirstLabel));
  EXPECT_FALSE(Shown(CTaskDlg::kIdFirstButton + 6));
  EXPECT_FALSE(Shown(CTaskDlg::kIdFirstLabel + 6));
  EXPECT_TRUE(Shown(kScan));
  EXPECT_TRUE(Shown(CTaskDlg::kIdFirstLabel + 2));

  ASSERT_TRUE(App().GetSettingsApp()->SetSettingString(kLastDocumentSetting, "/scores/last.zid"));
  Open();
  EXPECT_TRUE(Shown(CTaskDlg::kIdFirstButton));
  MoveTo(CentreOf(CTaskDlg::kIdFirstButton));
  EXPECT_EQ(m_window->GetDescription(), "Open Recent Score\n/scores/last.zid");
  m_window.reset();
  EXPECT_EQ(g_pTaskDlg, nullptr);
}

TEST_F(TaskWindowTest, TheDescriptionFollowsThePointerFromButtonToButtonAndClearsOffThem) {
  Open();
  MoveTo(EmptyArea());
  EXPECT_EQ(m_window->GetDescription(), "");
  MoveTo(CentreOf(kBrowse));
  EXPECT_EQ(m_window->GetDescription(), "Browse for Score");
  MoveTo(CentreOf(kScan));
  EXPECT_EQ(m_window->GetDescription(), "Scan Score");
  EXPECT_EQ(m_window->GetCurrentButton(), kScan);
  MoveTo(CentreOf(kRecognise));
  EXPECT_EQ(m_window->GetDescription(), "Image Recognition");
  MoveTo(EmptyArea());
  EXPECT_EQ(m_window->GetDescription(), "");
  EXPECT_EQ(m_window->GetCurrentButton(), 0);
}

TEST_F(TaskWindowTest, OnlyAPressAndReleaseOnTheSameButtonPostsItsCommand) {
  // The File Open dialog that the command brings up is cancelled.
  const CHookInstaller<FileOpenChooser> chooser(
      FileOpenChooserHook(), [](const TFileOpenRequest&, std::vector<std::string>&) { return false; });
  Open();
  wxUIActionSimulator mouse;
  MoveTo(CentreOf(kBrowse));
  mouse.MouseDown();
  PumpFor(100ms);
  MoveTo(EmptyArea());
  mouse.MouseUp();
  PumpFor(200ms);
  EXPECT_FALSE(Posted(static_cast<int>(cmd::kOpenAllReadableFiles)));
  EXPECT_TRUE(m_window->IsShown());
  EXPECT_EQ(g_pTaskDlg, m_window.get());

  MoveTo(CentreOf(kBrowse));
  mouse.MouseClick();
  PumpUntil([&] { return Posted(static_cast<int>(cmd::kOpenAllReadableFiles)) && g_pTaskDlg == nullptr; });
  EXPECT_TRUE(Posted(static_cast<int>(cmd::kOpenAllReadableFiles)));
  EXPECT_EQ(g_pTaskDlg, nullptr) << "a click closes the window";
}

TEST_F(TaskWindowTest, AFileHandedOverByASecondStartClosesTheWindowFirst) {
  std::thread secondStart;
  bool wasOpen = false;
  m_dialogs.drive = [&](wxDialog* dialog) {
    if (!dynamic_cast<CTaskDlg*>(dialog)) return false;
    dialog->CallAfter([&] {
      wasOpen = g_pTaskDlg != nullptr;
      secondStart = std::thread([path = SampleScore()] {
        (void)HandOverCommandLine(GetInstanceFolder(), '"' + path + '"');  // the test checks what arrived
      });
    });
    return true;
  };
  PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kShowTaskWindow));
  PumpUntil([&] { return App().GetDocManager()->GetCurrentDocument() != nullptr; });
  PumpFor(200ms);
  m_dialogs.drive = nullptr;
  if (secondStart.joinable()) secondStart.join();
  EXPECT_TRUE(wasOpen);
  EXPECT_EQ(g_pTaskDlg, nullptr);
  ASSERT_NE(App().GetDocManager()->GetCurrentDocument(), nullptr);
  EXPECT_EQ(App().GetDocManager()->GetCurrentDocument()->GetFilename().utf8_string(), SampleScore());
}

// The window is modal, as at the first start, and the main window's keys do
// not reach it: Ctrl+Q closes it and brings the program's Exit to the main
// window (caught here, so that the test's program goes on).
TEST_F(TaskWindowTest, CtrlQClosesTheModalWindowAndTheProgramsExitFollows) {
  struct TExitCatcher : wxEventFilter {
    int exits = 0;
    int FilterEvent(wxEvent& event) override {
      if (event.GetEventType() != wxEVT_MENU || event.GetId() != static_cast<int>(cmd::kExit) ||
          event.GetEventObject() != static_cast<wxObject*>(wxGetApp().GetMainFrame())) {
        return Event_Skip;
      }
      ++exits;
      return Event_Processed;
    }
  } catcher;
  wxEvtHandler::AddFilter(&catcher);
  bool wasModal = false;
  m_dialogs.drive = [&](wxDialog* dialog) {
    if (!dynamic_cast<CTaskDlg*>(dialog)) return false;
    dialog->CallAfter([&wasModal, dialog] {
      WaitShown(*dialog);
      wasModal = dialog->IsModal();
      wxUIActionSimulator keys;
      keys.Char('q', wxMOD_CONTROL);
    });
    return true;
  };
  PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kShowTaskWindow));
  PumpUntil([&] { return catcher.exits > 0; });
  m_dialogs.drive = nullptr;
  wxEvtHandler::RemoveFilter(&catcher);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(catcher.exits, 1);
  EXPECT_EQ(g_pTaskDlg, nullptr) << "the window closed first";
}

}  // namespace
