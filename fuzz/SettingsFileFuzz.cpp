// The settings file: read as the settings store reads it, and its text form
// written again must read back to the same sections and values.

#include <cstdint>

#include "FuzzSupport.h"
#include "platform/registry/IniText.h"
#include "platform/registry/RegistryFile.h"

namespace {

bool SameSections(const TIniSections& a, const TIniSections& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].values != b[i].values) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TIniSections sections = ParseIniText(text);
  if (!SameSections(ParseIniText(FormatIniText(sections)), sections)) FuzzFinding("settings text does not read back");
  CRegistryFile file(WriteFuzzInput("settings.ini", data, size));
  // The target only looks for crashes in the reading.
  (void)file.GetDword("Settings", "92", 0);
  return 0;
}
