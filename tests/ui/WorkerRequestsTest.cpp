// What worker threads ask of the user reaches the main window and the
// answer comes back to the worker that asked: two workers asking at once,
// boxes by string ids, dialogs, the close box, and no main window.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "app/progress/ProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "app/ui/WorkerRequestBridge.h"
#include "platform/strings/StringTable.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

// Last: the X headers define words as macros.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

class WorkerRequestsTest : public RunningAppTest {
 protected:
  // Runs the request on a worker thread while the window's thread works.
  template <typename Request>
  int AskOnWorker(Request request) {
    auto answer = std::async(std::launch::async, request);
    PumpUntil([&] { return answer.wait_for(0ms) == std::future_status::ready; });
    return answer.get();
  }
};

TEST_F(WorkerRequestsTest, TwoWorkersAskingAtOnceEachGetTheirOwnAnswer) {
  ASSERT_TRUE(Start(""));
  m_dialogs.answers = {wxID_OK, wxID_CANCEL};
  std::atomic<int> ready{0};
  auto ask = [&ready](const char* text, const char* caption, bool throughApplication) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    return throughApplication ? CVarentolio4App::AskFromWorker(text, caption) : WorkerMessageBox(text, caption);
  };
  auto first = std::async(std::launch::async, ask, "first worker", "One", true);
  auto second = std::async(std::launch::async, ask, "second worker", "Two", false);
  PumpUntil([&] {
    return first.wait_for(0ms) == std::future_status::ready && second.wait_for(0ms) == std::future_status::ready;
  });
  const int firstAnswer = first.get();
  const int secondAnswer = second.get();
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  // The box shown first was answered OK, the other Cancel.
  const bool firstWentFirst = m_dialogs.shown[0].message == "first worker";
  EXPECT_EQ(firstAnswer, firstWentFirst ? 1 : 2);
  EXPECT_EQ(secondAnswer, firstWentFirst ? 2 : 1);
  EXPECT_EQ(m_dialogs.shown[firstWentFirst ? 0 : 1].title, "One");
  EXPECT_EQ(m_dialogs.shown[firstWentFirst ? 1 : 0].title, "Two");
}

TEST_F(WorkerRequestsTest, AJobAsksOverItsProgressWindowAndGetsTheAnswer) {
  ASSERT_TRUE(Start(""));
  m_dialogs.answers = {wxID_CANCEL};
  CProgressTask job([](CProgressTask&, void*) { return WorkerMessageBox("Recognition failed for page 1", "WARNING"); },
                    nullptr, 0);
  EXPECT_EQ(job.Run(), 2);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "WARNING");
}

TEST_F(WorkerRequestsTest, BoxesByIdsKeepTheTextOfTheBoxBefore) {
  ASSERT_TRUE(Start(""));
  CWorkerRequestBridge* bridge = App().GetWorkerRequestBridge();
  ASSERT_NE(bridge, nullptr);
  m_dialogs.answers = {wxID_CANCEL, wxID_OK};
  EXPECT_EQ(AskOnWorker([bridge] { return bridge->AskByIds(24596, 24597); }), 2);
  EXPECT_EQ(AskOnWorker([bridge] { return bridge->AskByIds(0, 57344); }), 1);
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(m_dialogs.shown[0].title, "WARNING");
  EXPECT_EQ(m_dialogs.shown[1].message, LoadString(24596));
  EXPECT_EQ(m_dialogs.shown[1].title, "Varentolio");
}

TEST_F(WorkerRequestsTest, ADialogRunsOverTheMainWindowAndItsResultComesBack) {
  ASSERT_TRUE(Start(""));
  CWorkerRequestBridge* bridge = App().GetWorkerRequestBridge();
  wxWindow* mainFrame = App().GetMainFrame();
  std::thread::id ranOn;
  const int result = AskOnWorker([&] {
    return bridge->RunDialog([&](wxWindow* parent) {
      ranOn = std::this_thread::get_id();
      return parent == mainFrame ? 5 : -1;
    });
  });
  EXPECT_EQ(result, 5);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(WorkerRequestsTest, WithoutAMainWindowTheAnswerIsZeroAtOnce) {
  CWorkerRequestBridge bridge([] { return static_cast<CMainFrame*>(nullptr); });
  // Nothing turns the main loop meanwhile: an answer that waited for it
  // would never come.
  std::future<int> answer = std::async(std::launch::async, [&] { return bridge.WorkerMessageBox("text", "caption"); });
  ASSERT_EQ(answer.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(answer.get(), 0);
  // After the program's end, too.
  ASSERT_TRUE(Start(""));
  Stop();
  EXPECT_EQ(std::async(std::launch::async, [] { return CVarentolio4App::AskFromWorker("text", "caption"); }).get(), 0);
  EXPECT_TRUE(m_dialogs.shown.empty());
}

// The top-level window of the display titled so; 0 when there is none.
Window FindTopLevelTitled(Display* display, const std::string& title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// Closes the window titled so as a window manager does, once it appears.
bool CloseWhenShown(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool closed = false;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!closed && std::chrono::steady_clock::now() < end) {
    if (const Window window = FindTopLevelTitled(display, title)) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &event);
      XFlush(display);
      closed = true;
    }
    std::this_thread::sleep_for(50ms);
  }
  XCloseDisplay(display);
  return closed;
}

TEST_F(WorkerRequestsTest, TheCloseBoxAnswersCancel) {
  ASSERT_TRUE(Start(""));
  // The real box, closed through the display.
  m_dialogs.Unregister();
  auto closer = std::async(std::launch::async, CloseWhenShown, "Close me");
  EXPECT_EQ(AskOnWorker([] { return WorkerMessageBox("A worker asks", "Close me"); }), 2);
  EXPECT_TRUE(closer.get());
  m_dialogs.Register();
}

}  // namespace
