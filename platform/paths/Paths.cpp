/*
 * Works out where the user's data, state and documents and the program's own files lie. The user
 * folders are read from the environment on each call, falling back to the home folder; the program
 * folder is found once and kept behind a lock until SetProgramFolder replaces it. The folder
 * getters end their answers with a slash, so a file name can be appended directly;
 * GetDocumentsFolder also creates its folder and answers empty when that fails.
 */
#include "platform/paths/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr const char* kProductFolder = "varentolio";

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // No usable HOME: the account's own entry.
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 even when the account has no entry, so found must be checked as well.
  // pw_dir points into the local buffer; the returned string copies it in time.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return "/tmp";
}

std::string DataHome() {
  // Relative values are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  return WithTrailingSlash(HomeFolder()) + ".local/share";
}

std::string StateHome() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  return WithTrailingSlash(HomeFolder()) + ".local/state";
}

std::string RunningProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "./";
  return WithTrailingSlash(exe.parent_path().string());
}

// A static inside a function is built at first use, so the lock is ready even for calls made while
// other globals are being initialized.
std::mutex& ProgramFolderLock() {
  static std::mutex lock;
  return lock;
}

std::string& ProgramFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string GetUserDataFolder() {
  return WithTrailingSlash(DataHome()) + kProductFolder + "/";
}

std::string GetUserDataPath(const std::string& name) { return GetUserDataFolder() + name; }

std::string GetUserStateFolder() { return WithTrailingSlash(StateHome()) + kProductFolder + "/"; }

std::string GetProgramFolder() {
  std::lock_guard<std::mutex> guard(ProgramFolderLock());
  std::string& folder = ProgramFolder();
  // Empty means not yet known: SetProgramFolder with an empty string brings back the lookup on the
  // next call. The folder is returned by value, copied while the lock is held.
  if (folder.empty()) folder = RunningProgramFolder();
  return folder;
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(ProgramFolderLock());
  ProgramFolder() = folder.empty() ? std::string() : WithTrailingSlash(folder);
}

std::string GetProgramFilePath(const std::string& name) { return GetProgramFolder() + name; }

bool CreateFolderPath(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the answer comes from
  // looking at the path afterwards.
  return std::filesystem::is_directory(path, ec);
}

std::string GetDocumentsFolder() {
  // The XDG user-dirs setting, when it holds an absolute path, else the
  // conventional folder of the home.
  const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string folder = xdg && xdg[0] == '/' ? std::string(xdg) : WithTrailingSlash(HomeFolder()) + "Documents";
  if (!CreateFolderPath(folder)) return std::string();
  return WithTrailingSlash(folder);
}
