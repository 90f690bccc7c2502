// The tablature templates file.

#include <cstdint>

#include "FuzzSupport.h"
#include "instruments/tab/TabTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTabTemplateMap map;
  ReadTabTemplates(map, WriteFuzzInput("tab_templates.dat", data, size), 0);
  // Every template read keeps its keys within its count and the tuning.
  for (const auto& [key, entry] : map) {
    if (entry.count < 1 || entry.count > TTabTuning::kMaxStrings ||
        entry.keys.size() != static_cast<size_t>(entry.count)) {
      __builtin_trap();
    }
  }
  return 0;
}
