// The program started again while it runs: the new process hands its command
// line to the running one and ends with 0; the running one opens the file,
// starts a recognition for "-r", and opens nothing for an empty line.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/mdi.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/application/StartupPlan.h"
#include "editing/undo/CommandIds.h"
#include "platform/instance/InstanceChannel.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"
#include "support/WindowManager.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class SecondStartTest : public RunningAppTest {
 protected:
  // Starts the program again with the arguments, in this test's
  // environment, and lets the running one work until it ends; its exit
  // status, or none when it did not end in time.
  std::optional<int> StartAgain(std::vector<std::string> args) {
    args.insert(args.begin(), VARENTOLIO_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    int status = 0;
    bool ended = false;
    PumpUntil([&] {
      ended = waitpid(child, &status, WNOHANG) == child;
      return ended;
    });
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    // What the running program was handed is handled next.
    Settle();
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }
  size_t OpenDocuments() const { return App().GetDocManager()->GetDocuments().GetCount(); }
};

TEST_F(SecondStartTest, AQuotedPathOpensInTheRunningProgram) {
  ASSERT_TRUE(Start(""));
  ASSERT_EQ(OpenDocuments(), 0u);
  EXPECT_EQ(StartAgain({'"' + SampleScore() + '"'}), 0);
  ASSERT_EQ(OpenDocuments(), 1u);
  EXPECT_EQ(App().GetDocManager()->GetCurrentDocument()->GetFilename().utf8_string(), SampleScore());
  EXPECT_TRUE(App().GetMainFrame()->IsShown());
}

// A file open already is brought forward, named from the starting folder
// or from the root: a second document of the same file would have two
// windows whose saves overwrite each other.
TEST_F(SecondStartTest, AFileOpenAlreadyComesForwardRatherThanOpeningTwice) {
  ASSERT_TRUE(Start(SampleScore()));
  ASSERT_EQ(OpenDocuments(), 1u);
  wxDocument* sample = App().GetDocManager()->GetCurrentDocument();
  wxDocument* other = App().OpenDocumentFile(std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.tif");
  ASSERT_NE(other, nullptr);
  Settle();
  const auto bringOtherForward = [other] {
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(other->GetFirstView()->GetFrame())) frame->Activate();
    Settle();
  };
  ASSERT_EQ(OpenDocuments(), 2u);
  ASSERT_NE(App().GetDocManager()->GetCurrentDocument(), sample);

  const std::string relative = std::filesystem::relative(SampleScore()).string();
  for (const std::string& named : {SampleScore(), relative}) {
    EXPECT_EQ(StartAgain({named}), 0) << named;
    EXPECT_EQ(OpenDocuments(), 2u) << named;
    EXPECT_EQ(App().GetDocManager()->GetCurrentDocument(), sample) << named;
    bringOtherForward();
    ASSERT_EQ(App().GetDocManager()->GetCurrentDocument(), other) << named;
  }
}

TEST_F(SecondStartTest, DashRRecognisesAndNothingOpensNothing) {
  ASSERT_TRUE(Start(""));
  m_posted.posted.clear();
  EXPECT_EQ(StartAgain({}), 0);
  EXPECT_EQ(OpenDocuments(), 0u);
  EXPECT_TRUE(m_posted.posted.empty());
  EXPECT_EQ(StartAgain({"-r"}), 0);
  EXPECT_EQ(m_posted.posted, std::vector<int>{static_cast<int>(cmd::kRecognition)});
}

// While a minimised window is restored the toolkit may draw it once at a
// negative size, and cairo keeps the few hundred bytes of that failed drawing
// for good; how often depends on the window manager's timing. This suite runs
// in a process of its own, whose leak check is therefore left out once it
// has run; every other window test keeps it.
bool g_minimisedWindowRestored = false;

}  // namespace

extern "C" int __lsan_is_turned_off() { return g_minimisedWindowRestored ? 1 : 0; }

namespace {

// Under a window manager, which alone minimises windows: the running
// program's window, minimised, comes back when a second start hands it a
// file, and shows that file.
class SecondStartMinimisedTest : public SecondStartTest {
 protected:
  void SetUp() override {
    if (CTestWindowManager::Find().empty()) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(m_manager.Start());
  }
  void TearDown() override {
    Stop();
    m_manager.Stop();
  }
  CTestWindowManager m_manager;
};

TEST_F(SecondStartMinimisedTest, AMinimisedWindowIsRestoredAndShowsTheFile) {
  ASSERT_TRUE(Start(""));
  wxFrame* frame = App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
  frame->Iconize(true);
  ASSERT_TRUE(PumpUntil([&] { return frame->IsIconized(); }));
  ASSERT_EQ(OpenDocuments(), 0u);

  g_minimisedWindowRestored = true;
  EXPECT_EQ(StartAgain({SampleScore()}), 0);
  EXPECT_TRUE(PumpUntil([&] { return !frame->IsIconized(); }));
  ASSERT_EQ(OpenDocuments(), 1u);
  wxDocument* document = App().GetDocManager()->GetCurrentDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetFilename().utf8_string(), SampleScore());
  wxView* view = document->GetFirstView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetFrame(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return view->GetFrame()->IsShownOnScreen(); }));
  EXPECT_TRUE(frame->IsShownOnScreen());
}

// A handed-over name that cannot be a file's here is refused saying why.
TEST_F(SecondStartTest, ANameThatCannotBeAFilesSaysWhyItWasNotOpened) {
  ASSERT_TRUE(Start(""));
  struct Case {
    std::string name;
    const char* why;
  } cases[] = {{"/tmp/\xff\xfe.zid", "its name is not UTF-8 text"},
               {"/tmp/" + std::string(32761, 'a'), "its name is longer than a file name may be"}};
  for (const Case& c : cases) {
    m_dialogs.shown.clear();
    App().GetMainFrame()->OnOpenFromInstance(c.name);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_NE(m_dialogs.shown[0].message.find(c.why), std::string::npos) << m_dialogs.shown[0].message;
    EXPECT_EQ(OpenDocuments(), 0u);
  }
}

TEST_F(SecondStartTest, WithoutARunningProgramTheStartGoesOn) {
  ASSERT_TRUE(Start(""));
  Stop();
  // The socket went with the program.
  EXPECT_EQ(HandOverCommandLine(GetInstanceFolder(), SampleScore()), EHandOver::kNoInstance);
}

}  // namespace
