// Drum style files ("*.rvd"): a style that reads writes bytes that read as the
// same style.

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "instruments/drums/DrumStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDrumStyle style;
  if (!style.ReadFrom(data, size, true)) return 0;
  const std::vector<uint8_t> bytes = style.ToBytes();
  CDrumStyle again;
  if (!again.ReadFrom(bytes.data(), bytes.size(), true) || again.GetEvents() != style.GetEvents() ||
      again.GetMeasures() != style.GetMeasures() || again.GetBeats() != style.GetBeats()) {
    FuzzFinding("a drum style reads back differently");
  }
  return 0;
}
