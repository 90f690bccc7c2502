// The custom instrument and drum names file.

#include <cstdint>

#include "FuzzSupport.h"
#include "instruments/templates/NamesIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The target only looks for crashes in the reading.
  (void)ReadNamesIni(WriteFuzzInput("names.ini", data, size));
  return 0;
}
