#pragma once
// A window manager on the test's display, for what only a window manager
// does (minimising and restoring a window): openbox, started by the test
// when it is installed and ended with the test. The display of the window
// tests has none otherwise.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/WindowActions.h"

// Last: the X headers define words as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

class CTestWindowManager {
 public:
  CTestWindowManager() = default;
  CTestWindowManager(const CTestWindowManager&) = delete;
  CTestWindowManager& operator=(const CTestWindowManager&) = delete;
  ~CTestWindowManager() { Stop(); }

  // The program's path from PATH, or empty when it is not installed.
  static std::string Find() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / "openbox";
      if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
  }

  // Starts openbox on the toolkit's display and waits until it manages the
  // screen; false when it is not installed or does not come up.
  bool Start() {
    auto* display = static_cast<Display*>(wxGetX11Display());
    const std::string program = Find();
    if (!display || program.empty()) return false;
    std::string name = program;
    std::string noSession = "--sm-disable";
    char* argv[] = {name.data(), noSession.data(), nullptr};
    extern char** environ;
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      m_pid = 0;
      return false;
    }
    return PumpUntil([&] { return Manages(display); });
  }

  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = 0;
    // The windows it let go of are the toolkit's again.
    Settle();
  }

 private:
  // A window manager that follows the desktop conventions names its check
  // window on the root window.
  static bool Manages(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
  }

  pid_t m_pid = 0;
};
