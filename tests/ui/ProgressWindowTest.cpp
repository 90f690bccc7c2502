// The progress window over a job: the times it shows on a clock the test
// steps, the combined bar of parallel tasks, a job too short to show the
// window, and Cancel, Enter and Escape while a long job runs.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/progress/MultiProgressTask.h"
#include "app/progress/ProgressTask.h"
#include "app/ui/ProgressWindow.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// Puts a clock in place that stands still until a test advances it, so that elapsed, remaining and
// total times can be checked to the second without waiting. Two tests build the window by hand,
// advance the clock and call UpdateProgress themselves. The other two install the window and let
// Run open it over a real job, while an event filter counts the windows shown and lets a test act
// inside the modal loop. In those the replaced clock never moves, so durations are measured on the
// real one.
class ProgressWindowTest : public ::testing::Test {
 protected:
  ProgressWindowTest() : m_clock(CProgressDlg::ClockHook(), [this] { return m_now; }) {}
  ~ProgressWindowTest() override { RemoveProgressWindow(); }

  void Advance(std::chrono::milliseconds time) { m_now += time; }

  std::chrono::steady_clock::time_point m_now{};
  // Declared after m_now, so it is built after the time its lambda reads and destroyed before it.
  CHookInstaller<CProgressDlg::Clock> m_clock;
};

// Records each progress window that comes on the screen.
class CShownProgressWindows : public wxEventFilter {
 public:
  CShownProgressWindows() { wxEvtHandler::AddFilter(this); }
  // wxWidgets keeps a bare pointer to the filter, so it has to be taken out before the object
  // goes.
  ~CShownProgressWindows() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    // The same event type is sent when a window is hidden, so IsShown keeps a closing window from
    // being counted again. The cast relies on the type having been compared first.
    if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
      if (auto* window = dynamic_cast<CProgressWindow*>(event.GetEventObject())) {
        ++shown;
        if (onShown) onShown(*window);
      }
    }
    return Event_Skip;
  }
  int shown = 0;
  std::function<void(CProgressWindow&)> onShown;
};

TEST_F(ProgressWindowTest, TimesOfTheJobAtATick) {
  struct TCase {
    int hundredths;
    std::chrono::milliseconds after;
    const char* elapsed;
    const char* remaining;
    const char* total;
  };
  // The total is the elapsed time divided by the share done: 30 s at 25 hundredths gives 120 s, of
  // which 90 remain. At 0 and 1 hundredths no estimate is shown. Remaining is the total less the
  // whole seconds shown as elapsed, so 600 ms at 20 hundredths gives 3 - 0 = 3.
  const TCase cases[] = {
      {0, 5s, "00:00:05", "", ""},
      {1, 7s, "00:00:07", "", ""},
      {25, 30s, "00:00:30", "00:01:30", "00:02:00"},
      {50, 3599s, "00:59:59", "00:59:59", "01:59:58"},
      // A short job has a length before its first whole second is up.
      {20, 600ms, "00:00:00", "00:00:03", "00:00:03"},
      {50, 1500ms, "00:00:01", "00:00:02", "00:00:03"},
      {0, 360000s, "100:00:00", "", ""},
  };
  for (const TCase& c : cases) {
    CProgressTask job(nullptr, nullptr, 0);
    job.BeginStage(100);
    (void)job.Step(c.hundredths);  // never cancelled here
    CProgressWindow window(job, nullptr);
    // The time must move after the job and the window exist, or it would not count as elapsed.
    // m_now runs on from case to case, so just the difference matters.
    Advance(c.after);
    window.UpdateProgress();
    EXPECT_EQ(window.GetElapsedText(), c.elapsed) << c.hundredths;
    EXPECT_EQ(window.GetRemainingText(), c.remaining) << c.hundredths;
    EXPECT_EQ(window.GetTotalText(), c.total) << c.hundredths;
    // The bar counts in thousandths: 25 hundredths stand at 250.
    EXPECT_EQ(window.GetBar()->GetValue(), c.hundredths * 10);
    EXPECT_EQ(window.GetStatusLine(), "");
    job.SetStatusTextString("Reading the score");
    window.UpdateProgress();
    EXPECT_EQ(window.GetStatusLine(), "Reading the score");
  }
}

TEST_F(ProgressWindowTest, ParallelTasksShowTheirCombinedShareAndCancelTogether) {
  CMultiProgressTask job(2, 4, nullptr, nullptr);
  job.SetUnitsCompleted(2);
  job.GetChild(0)->BeginStage(2);
  (void)job.GetChild(0)->Step();
  job.GetChild(1)->BeginStage(4);
  (void)job.GetChild(1)->Step();
  CMultithreadProgressDlg window(job, nullptr);
  // The share is 2.75 / 4 = 0.6875, which the bar cuts to 687. Eleven seconds at that share make a
  // total of 11 / 0.6875 = 16, leaving 5.
  Advance(11s);
  window.UpdateProgress();
  // (2 + 0.5 + 0.25) / 4
  EXPECT_EQ(window.GetBar()->GetValue(), 687);
  EXPECT_EQ(window.GetTotalText(), "00:00:16");
  EXPECT_EQ(window.GetRemainingText(), "00:00:05");
  wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
  click.SetEventObject(window.GetCancelButton());
  window.GetCancelButton()->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(job.IsCancelled());
  EXPECT_TRUE(job.GetChild(0)->IsCancelled());
  EXPECT_TRUE(job.GetChild(1)->IsCancelled());
  EXPECT_FALSE(window.GetCancelButton()->IsEnabled());
}

int32_t QuickJob(CProgressTask& task, void*) {
  (void)task.Step();  // nothing to stop
  return 7;
}

TEST_F(ProgressWindowTest, AJobDoneBeforeTheFirstTickNeverShowsTheWindow) {
  InstallProgressWindow();
  CShownProgressWindows windows;
  CProgressTask job(&QuickJob, nullptr, 0);
  // Taken from the real clock, since the fixture's own stands still during this test.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(job.Run(), 7);
  EXPECT_EQ(windows.shown, 0);
  // The window ends at its first tick, not before.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CProgressWindow::kTickMs - 50));
}

// Runs until cancelled, for a minute at most.
int32_t JobUntilCancelled(CProgressTask& task, void*) {
  // The limit turns a lost cancel request into a result of 1 and a failed test instead of a hang.
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    if (task.IsCancelled()) return -1;
    std::this_thread::sleep_for(10ms);
  }
  return 1;
}

TEST_F(ProgressWindowTest, EnterDoesNothingAndCancelStopsTheJobOnce) {
  InstallProgressWindow();
  CShownProgressWindows windows;
  bool modalAfterEnter = false;
  bool modalAfterCancel = false;
  bool buttonAfterCancel = true;
  bool modalAfterEscape = false;
  windows.onShown = [&](CProgressWindow& window) {
    // The filter is called while the window is still being shown, so the actions are put off until
    // its modal loop runs. The pointer is copied because the callback's parameter is gone by then.
    window.CallAfter([&, target = &window] {
      PressKey(*target, WXK_RETURN);
      modalAfterEnter = target->IsModal();
      wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
      click.SetEventObject(target->GetCancelButton());
      target->GetCancelButton()->GetEventHandler()->ProcessEvent(click);
      modalAfterCancel = target->IsModal();
      buttonAfterCancel = target->GetCancelButton()->IsEnabled();
      PressKey(*target, WXK_ESCAPE);
      modalAfterEscape = target->IsModal();
    });
  };
  CProgressTask job(&JobUntilCancelled, nullptr, 0);
  EXPECT_EQ(job.Run(), -1);
  EXPECT_EQ(windows.shown, 1);
  EXPECT_TRUE(modalAfterEnter);
  // Cancel only asks: the window waits for the job to end.
  EXPECT_TRUE(modalAfterCancel);
  EXPECT_FALSE(buttonAfterCancel);
  EXPECT_TRUE(modalAfterEscape);
  EXPECT_TRUE(job.IsCancelled());
}

}  // namespace
