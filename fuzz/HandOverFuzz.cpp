// The message a later start of the program hands to the running one: read as
// its bytes arrive, it is whole, refused or still short, and a name in it
// that cannot be a file's here says why.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/instance/InstanceChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string line;
  const EHandOverParse whole = ParseHandOver(bytes, line);
  if (whole != EHandOverParse::kComplete) return 0;
  if (line.size() + 8 != bytes.size() || line.size() > kMaxHandOverBytes) FuzzFinding("a hand-over of the wrong size");
  // Read as it arrives: every shorter part is still short.
  for (size_t cut : {size_t{0}, size / 2, size - 1}) {
    std::string part;
    if (ParseHandOver(bytes.substr(0, cut), part) != EHandOverParse::kIncomplete) FuzzFinding("a part taken for whole");
  }
  (void)CheckHandedOverName(line);
  return 0;
}
