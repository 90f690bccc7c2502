/*
 * Moves names between the custom banks and an INI text with one section per bank. Reading fills
 * the banks and writing takes names from two chosen banks; both record the path once they succeed.
 * LoadCustomNames follows that path at start-up and falls back on the default names.
 */
#include "instruments/templates/NamesIni.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "instruments/templates/NameBanks.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"
#include "platform/registry/IniText.h"

namespace {

constexpr const char* kInstrumentSection = "InstrumentNames";
constexpr const char* kDrumSection = "DrumNames";
constexpr size_t kValueLimit = 1023;

// The names file is only taken when it could also be written back.
bool IsWritableFile(const std::string& path) {
  if (path.empty()) return false;
  // Opened without O_CREAT or O_TRUNC, so the test neither creates a missing file nor empties an
  // existing one.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string TrimmedName(const TIniSections& sections, const char* section, int i) {
  const std::string* stored = FindIniValue(sections, section, std::to_string(i));
  if (!stored) return {};
  // The cut to 1023 bytes comes before trimming, so leading blanks count towards the limit.
  std::string value = stored->substr(0, kValueLimit);
  const char* blanks = " \t\r\n\f\v";
  size_t first = value.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  size_t last = value.find_last_not_of(blanks);
  return value.substr(first, last - first + 1);
}

void RememberPath(const std::string& path) {
  // Remembered only where the option is declared; nothing else depends on it.
  if (IPropertiesOwner* settings = GetAppSettings()) (void)settings->SetSettingString(kCustomNamesPathOption, path);
}

// Without a store the path is empty, which IsWritableFile refuses, so LoadCustomNames then resets
// the names.
std::string RememberedPath() {
  IPropertiesOwner* settings = GetAppSettings();
  return settings ? settings->GetSettingString(kCustomNamesPathOption) : std::string();
}

}  // namespace

bool ReadNamesIni(const std::string& path) {
  if (!IsWritableFile(path)) return false;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  // Every check that can fail is done by now, so a refused file leaves both banks and the stored
  // path untouched.
  TIniSections sections = ParseIniText(text);
  for (int i = 0; i < kNamesPerBank; ++i) {
    SetCustomInstrumentName(i, TrimmedName(sections, kInstrumentSection, i));
    SetCustomDrumName(i, TrimmedName(sections, kDrumSection, i));
  }
  RememberPath(path);
  return true;
}

bool WriteNamesIni(int instrumentBank, int drumBank, const std::string& path) {
  TIniSections sections;
  for (int i = 0; i < kNamesPerBank; ++i) {
    // Names are stored as resolved, placeholders included: " - 5 - " is read back trimmed, as the
    // custom name "- 5 -".
    SetIniValue(sections, kInstrumentSection, std::to_string(i), LoadInstrumentName(i, instrumentBank));
    SetIniValue(sections, kDrumSection, std::to_string(i), LoadBankEntryName(i, drumBank));
  }
  if (!WriteFileAtomically(path, FormatIniText(sections))) return false;
  RememberPath(path);
  return true;
}

void LoadCustomNames() {
  if (!ReadNamesIni(RememberedPath())) ResetCustomNames();
}
