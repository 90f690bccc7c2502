// The user's page presets ("pages.rvp"): a list that loads saves bytes that
// load as the same list and save as the same bytes.

#include <cstdint>

#include "FuzzSupport.h"
#include "formatting/pages/PagePresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPagePresetList list;
  if (list.Load(WriteFuzzInput("pages.rvp", data, size)) == CPagePresetList::ELoad::kBuiltIn) return 0;
  const std::vector<uint8_t> bytes = list.Format();
  CPagePresetList again;
  if (again.LoadBytes(bytes) != CPagePresetList::ELoad::kRead || again.Format() != bytes) {
    FuzzFinding("a loaded presets list reads back differently");
  }
  return 0;
}
