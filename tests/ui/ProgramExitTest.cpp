// The program itself, started with the sample score, its about box and then
// its main window closed as a window manager closes a window: it ends with 0
// and the sanitizers say nothing.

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

#include "app/application/Varentolio4App.h"
#include "platform/registry/RegistryFile.h"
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

// The program started on scratch folders of its own with the arguments.
class CProgramRun {
 public:
  explicit CProgramRun(std::vector<std::string> args) : m_args(std::move(args)) {
    const std::string root = m_folders.Root().string();
    m_environment = {"XDG_CONFIG_HOME=" + root + "/config", "XDG_DATA_HOME=" + root + "/data",
                     "XDG_DOCUMENTS_DIR=" + root + "/docs", "XDG_STATE_HOME=" + root + "/state", "TMPDIR=" + root};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.starts_with("XDG_") || entry.starts_with("TMPDIR=")) continue;
      m_environment.push_back(entry);
    }
  }
  bool Spawn() {
    std::vector<char*> envp;
    for (std::string& entry : m_environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : m_args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return posix_spawn(&m_child, m_args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
  }
  // True once the program has ended; status then holds how.
  bool Ended(int& status) { return waitpid(m_child, &status, WNOHANG) == m_child; }
  void Kill() {
    int status = 0;
    kill(m_child, SIGKILL);
    waitpid(m_child, &status, 0);
  }
  std::string Root() const { return m_folders.Root().string(); }
  // Keeps a setting in the program's settings file, as an earlier run would
  // have.
  void PresetSettingBool(int32_t id, bool value, bool option = false) const {
    CRegistryFile registry(m_folders.Root() / "config" / kCompanyName / (std::string(kApplicationName) + ".ini"));
    CVarentolio4App settings(&registry);
    settings.DeclareSettings();
    if (!option) {
      ASSERT_TRUE(settings.SetSettingBool(id, value));
      return;
    }
    settings.DeclareOptions();
    ASSERT_TRUE(settings.SetPropBool(id, value));
  }

 private:
  ScratchUserFolders m_folders;
  std::vector<std::string> m_args;
  std::vector<std::string> m_environment;
  pid_t m_child = 0;
};

const std::string kSample = std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.zid";

TEST(ProgramExit, AFileThatCannotOpenEndsTheProgram) {
  CProgramRun run({VARENTOLIO_PROGRAM, "-r", "x"});
  ASSERT_TRUE(run.Spawn());
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  bool done = false;
  while (!(done = run.Ended(status)) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  if (!done) {
    run.Kill();
    FAIL() << "the program went on";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // The toolkit's code for a start that failed; a sanitizer's report would
  // end it with another.
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

TEST(ProgramExit, ClosingTheMainWindowEndsWithZero) {
  CProgramRun run({VARENTOLIO_PROGRAM, kSample});
  const std::string root = run.Root();
  // No question after start-up: the close request must reach the window.
  constexpr int32_t kQuickReferenceSetting = 82;
  run.PresetSettingBool(kQuickReferenceSetting, false);
  // Nor the task window, which would hold the main window while it is open.
  constexpr int32_t kTaskWindowOption = 67;
  run.PresetSettingBool(kTaskWindowOption, false, true);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(run.Spawn());

  // A sanitized start takes a few seconds.
  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  int status = 0;
  bool ended = false;
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    // The main window names the score it shows.
    window = FindWindowTitled(display, "Varentolio - Chorale.zid");
    if (run.Ended(status)) {
      ended = true;
      break;
    }
  }
  ASSERT_FALSE(ended) << "the program ended before its window showed";
  if (!window) {
    run.Kill();
    FAIL() << "no window titled Varentolio";
  }
  // Start-up waits for the user to close the about box.
  Window about = 0;
  while (!about && std::chrono::steady_clock::now() < deadline && !run.Ended(status)) {
    std::this_thread::sleep_for(100ms);
    about = FindWindowTitled(display, "About Varentolio");
  }
  if (!about) {
    run.Kill();
    FAIL() << "no about box at start-up";
  }
  RequestClose(display, about);
  // The box goes when the program has handled the request, which a busy
  // machine may take a while to do.
  while (FindWindowTitled(display, "About Varentolio") && std::chrono::steady_clock::now() < deadline &&
         !run.Ended(status)) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(FindWindowTitled(display, "About Varentolio"), 0u);
  RequestClose(display, window);
  bool done = false;
  while (std::chrono::steady_clock::now() < deadline && !(done = run.Ended(status))) {
    std::this_thread::sleep_for(50ms);
  }
  XCloseDisplay(display);
  if (!done) {
    run.Kill();
    FAIL() << "the program did not end after its window was closed";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Its settings were written: the launch counter counted this start, and
  // the window kept its place and the palettes' on closing.
  EXPECT_TRUE(std::filesystem::exists(root + "/config/Dravoni/Varentolio.ini"));
  CRegistryFile settings(std::filesystem::path(root) / "config" / kCompanyName / (std::string(kApplicationName) + ".ini"));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(settings.GetBinary("Settings", "WindowRect", bytes));
  EXPECT_EQ(bytes.size(), 8u);
  EXPECT_TRUE(settings.GetBinary("ControlBars", "Palettes", bytes));
  EXPECT_EQ(bytes.size(), 28u);
}

}  // namespace
