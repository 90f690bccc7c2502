// The percussion map templates file.

#include <cstdint>

#include "FuzzSupport.h"
#include "instruments/percussion/DrumSetTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDrumSetTemplateMap map;
  // The target only looks for crashes in the reading.
  (void)ReadDrumSetTemplates(map, WriteFuzzInput("drumset_templates.dat", data, size));
  return 0;
}
