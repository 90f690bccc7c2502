#pragma once
// What every fuzz target shares: a scratch user folder for the life of the
// process, a file there holding the current input, and a way to stop on a
// broken promise that the sanitizers cannot see.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchUserFolders.h"

inline constexpr const char* kFuzzScratchPrefix = "varentolio-fuzz-";

// The scratch folders of fuzz processes that no longer run (ended by a
// finding, a kill or a crash) are removed: each folder is named after its
// process.
inline void RemoveOrphanedFuzzFolders() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFuzzScratchPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + std::strlen(kFuzzScratchPrefix), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
}

// The process's scratch folders; the per-user data folder points inside. The
// object lives as long as the process (statics of the libraries may use the
// folders while they are destroyed); its folder goes when the process exits.
inline ScratchUserFolders& FuzzFolders() {
  static ScratchUserFolders* folders = [] {
    RemoveOrphanedFuzzFolders();
    auto* made = new ScratchUserFolders(kFuzzScratchPrefix + std::to_string(::getpid()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzFolders().Root(), ec);
    });
    return made;
  }();
  return *folders;
}

// Writes the input to a file of the scratch folder and answers its path.
inline std::string WriteFuzzInput(const char* name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = FuzzFolders().Root() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

// Writes the bytes to the path, for a look at what a check compared.
inline void WriteFuzzFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A finding that is not a crash: reported, then the process aborts so that
// the fuzzer keeps the input.
[[noreturn]] inline void FuzzFinding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}
