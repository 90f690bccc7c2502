// Start-up's checks of what the program carries: the music font, the sample
// page images in the user's documents, and the launch counter.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int32_t kLaunchCountSetting = 146;
constexpr long kStringSampleFolder = 63539;
constexpr long kStringCongratulations = 57349;
constexpr int kNewestFontVersion = 11;
// A sample page is a few hundred kilobytes; anything far larger is no sample.
constexpr std::size_t kSampleImageLimit = 64u << 20;

std::string FontFace(int version) {
  char face[16];
  std::snprintf(face, sizeof face, "Lorvex%02d", version);
  return face;
}

// Anything at the path at all, a link to nowhere or a file that cannot be
// read included, counts as the user's.
bool PathTaken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

int CVarentolio4App::CheckMusicFont() {
  const std::string path = GetProgramFilePath(kMusicFontResource);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0) {
    g_strMusicFontFace = FontFace(kNewestFontVersion);
    return 1;
  }
  // The name of the oldest version, as when no version is installed.
  g_strMusicFontFace = FontFace(1);
  return 0;
}

std::string CVarentolio4App::GetSampleImagesFolder() {
  const std::string documents = GetDocumentsFolder();
  if (documents.empty()) return {};
  const std::string folder = documents + LoadString(kStringSampleFolder);
  if (!CreateFolderPath(folder)) return {};
  return folder + "/";
}

void CVarentolio4App::InstallSampleImages() {
  const std::string folder = GetSampleImagesFolder();
  if (folder.empty()) return;
  for (const char* name : kSampleImageNames) {
    const std::string destination = folder + name;
    if (PathTaken(destination)) continue;
    std::string bytes;
    if (!ReadWholeFile(GetProgramFilePath(std::string(kSampleResourceFolder) + name), bytes, kSampleImageLimit) ||
        bytes.empty()) {
      continue;
    }
    // Written whole beside the destination and renamed into place, so that
    // a failed copy leaves nothing half made.
    (void)WriteFileAtomically(destination, bytes);  // a failed copy is simply not there; no message
  }
}

int32_t CVarentolio4App::CountLaunch() {
  const int32_t count = GetSettingInt(kLaunchCountSetting) + 1;
  (void)SetSettingInt(kLaunchCountSetting, count);  // a store without the setting counts nothing
  return count;
}

std::string LaunchMilestoneText(int32_t count) {
  if (count <= 0 || count % 1000 != 0) return {};
  std::string text = LoadString(kStringCongratulations);
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}
