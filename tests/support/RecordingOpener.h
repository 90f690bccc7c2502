#pragma once
// An "xdg-open" first on PATH for the life of a test, which writes each
// argument it gets on a line of its own into a file and ends each call with a
// line "END": what the program hands to the desktop's opener, word by word.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class RecordingOpener {
 public:
  // exitStatus: what the opener ends with (3: no program for the target).
  explicit RecordingOpener(const std::filesystem::path& folder, int exitStatus = 0) : m_log(folder / "opened.txt") {
    const std::filesystem::path script = folder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << m_log.string()
                          << "\"; done\necho END >> \"" << m_log.string() << "\"\nexit " << exitStatus << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    ::setenv("PATH", (folder.string() + ":" + m_oldPath).c_str(), 1);
  }
  ~RecordingOpener() { ::setenv("PATH", m_oldPath.c_str(), 1); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // What the opener was given so far.
  std::string Log() const {
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What the opener was given, once it ended the given number of calls;
  // empty when it did not within a few seconds.
  std::string Wait(int calls = 1) const {
    for (int i = 0; i < 200; ++i) {
      const std::string text = Log();
      if (CountCalls(text) >= calls) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return {};
  }

 private:
  static int CountCalls(const std::string& text) {
    int calls = 0;
    for (size_t at = text.find("END\n"); at != std::string::npos; at = text.find("END\n", at + 4)) {
      if (at == 0 || text[at - 1] == '\n') ++calls;
    }
    return calls;
  }

  std::filesystem::path m_log;
  std::string m_oldPath;
};
