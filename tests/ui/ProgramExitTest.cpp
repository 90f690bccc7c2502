// The program itself, started with the sample score and closed as a window
// manager closes a window: it ends with 0 and the sanitizers say nothing.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchUserFolders.h"

// Last: the X headers define words as macros.
#include <X11/Xlib.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A top-level window of the display titled exactly so; 0 when none is.
Window FindWindowTitled(Display* display, const std::string& title) {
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

void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

TEST(ProgramExit, ClosingTheMainWindowEndsWithZero) {
  ScratchUserFolders folders;
  const std::string root = folders.Root().string();
  std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + root + "/config", "XDG_DATA_HOME=" + root + "/data",
                                          "XDG_DOCUMENTS_DIR=" + root + "/docs", "TMPDIR=" + root};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("XDG_") || entry.starts_with("TMPDIR=")) continue;
    environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = VARENTOLIO_PROGRAM;
  std::string sample = std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.zid";
  char* argv[] = {program.data(), sample.data(), nullptr};

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // A sanitized start takes a few seconds.
  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  int status = 0;
  bool ended = false;
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    window = FindWindowTitled(display, "Varentolio");
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
  }
  ASSERT_FALSE(ended) << "the program ended before its window showed";
  ASSERT_NE(window, 0u) << "no window titled Varentolio";
  std::this_thread::sleep_for(500ms);
  RequestClose(display, window);
  bool done = false;
  while (std::chrono::steady_clock::now() < deadline && !(done = waitpid(child, &status, WNOHANG) == child)) {
    std::this_thread::sleep_for(50ms);
  }
  XCloseDisplay(display);
  if (!done) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the program did not end after its window was closed";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Its settings were written: the launch counter counted this start.
  EXPECT_TRUE(std::filesystem::exists(root + "/config/Dravoni/Varentolio.ini"));
}

}  // namespace
