#include "platform/process/OpenWithDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// An "xdg-open" first on PATH that writes each argument it got on a line of
// its own into a file.
class RecordingOpener {
 public:
  explicit RecordingOpener(const fs::path& folder) : m_log(folder / "opened.txt") {
    const fs::path script = folder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << m_log.string()
                          << "\"; done\necho END >> \"" << m_log.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    ::setenv("PATH", (folder.string() + ":" + m_oldPath).c_str(), 1);
  }
  ~RecordingOpener() { ::setenv("PATH", m_oldPath.c_str(), 1); }
  // What the opener was given, once it wrote its end mark.
  std::string Wait() const {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(m_log);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().find("END\n") != std::string::npos) return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return {};
  }

 private:
  fs::path m_log;
  std::string m_oldPath;
};

}  // namespace

TEST(OpenWithDesktop, HandsTheTargetOverAsOneArgumentWithoutAShell) {
  const struct {
    std::string target;
    std::string expected;
  } cases[] = {
      {"https://example.org/a b?x=1&y=$(id)", "https://example.org/a b?x=1&y=$(id)\nEND\n"},
      {"mailto:someone@example.org;rm -rf ~", "mailto:someone@example.org;rm -rf ~\nEND\n"},
      {"-help", "./-help\nEND\n"},
  };
  for (const auto& c : cases) {
    ScratchUserFolders scratch;
    RecordingOpener opener(scratch.Root());
    ASSERT_TRUE(OpenWithDesktop(c.target)) << c.target;
    EXPECT_EQ(opener.Wait(), c.expected) << c.target;
  }
}

TEST(OpenWithDesktop, AnEmptyTargetOrAMissingOpenerStartsNothing) {
  EXPECT_FALSE(OpenWithDesktop(""));
  ScratchUserFolders scratch;
  const char* path = std::getenv("PATH");
  const std::string oldPath = path ? path : "";
  ::setenv("PATH", scratch.Root().string().c_str(), 1);
  EXPECT_FALSE(OpenWithDesktop("https://example.org/"));
  ::setenv("PATH", oldPath.c_str(), 1);
}
