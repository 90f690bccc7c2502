#include "app/application/RecoveryFiles.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/paths/Paths.h"

namespace {

bool IsRecoveryName(const std::string& name) {
  // "recover" + four digits + ".zid"
  if (name.size() != 15 || name.compare(0, 7, "recover") != 0 || name.compare(11, 4, ".zid") != 0) return false;
  for (size_t i = 7; i < 11; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

std::string GetAutosaveFolder() {
  const char* temp = std::getenv("TMPDIR");
  std::string folder = temp && temp[0] == '/' ? std::string(temp) + "/Autosave" : GetUserDataPath("Autosave");
  // Formed for use: a folder that cannot be made shows later as no file.
  (void)CreateFolderPath(folder);
  return folder + "/";
}

std::string RecoveryFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "recover%04d.zid", number % 10000);
  return name;
}

bool RecoveryFileExists() {
  std::error_code ec;
  std::filesystem::directory_iterator it(GetAutosaveFolder(), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code kindError;
    if (it->is_directory(kindError)) continue;
    if (IsRecoveryName(it->path().filename().string()) && it->is_regular_file(kindError)) return true;
  }
  return false;
}
