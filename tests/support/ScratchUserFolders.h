#pragma once
// Points the per-user data and state folders and the program folder at fresh scratch
// folders for the life of a test, so no test reads or writes the real user's
// files. Restores them afterwards, the program folder too: a document made
// for a moment inside a window test leaves the program its folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths/Paths.h"

class ScratchUserFolders {
 public:
  // The folder is made in the temporary folder as PREFIX-XXXXXX.
  explicit ScratchUserFolders(const std::string& prefix = "varentolio-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) m_root = pattern;
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) m_oldDataHome = old;
    ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    const char* oldState = std::getenv("XDG_STATE_HOME");
    if (oldState) m_oldStateHome = oldState;
    ::setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
    std::filesystem::create_directories(m_root / "program");
    m_oldProgramFolder = GetProgramFolder();
    SetProgramFolder((m_root / "program").string());
  }
  ScratchUserFolders(const ScratchUserFolders&) = delete;
  ScratchUserFolders& operator=(const ScratchUserFolders&) = delete;
  ~ScratchUserFolders() {
    SetProgramFolder(m_oldProgramFolder);
    if (m_oldDataHome) {
      ::setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    if (m_oldStateHome) {
      ::setenv("XDG_STATE_HOME", m_oldStateHome->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
  }

  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
  std::string m_oldProgramFolder;
  std::optional<std::string> m_oldDataHome;
  std::optional<std::string> m_oldStateHome;
};
