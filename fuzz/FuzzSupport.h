#pragma once
// What every fuzz target shares: a scratch user folder for the life of the
// process, a file there holding the current input, and a way to stop on a
// broken promise that the sanitizers cannot see.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchUserFolders.h"

// The process's scratch folders; the per-user data folder points inside.
inline ScratchUserFolders& FuzzFolders() {
  static ScratchUserFolders* folders = new ScratchUserFolders;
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
