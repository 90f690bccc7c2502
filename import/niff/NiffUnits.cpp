// Units of NIFF files.

#include "import/niff/NiffUnits.h"

namespace {

// 25.4 mm of 360 layout units each.
constexpr int32_t kLayoutUnitsPerInch = 9144;

}  // namespace

int32_t NiffUnitsPerInch(int unitsCode, int resolution) {
  switch (unitsCode) {
    case 2: return static_cast<int16_t>(static_cast<int32_t>(resolution * 2.54));
    case 3: return static_cast<int16_t>(resolution * 72);
    default: return resolution;
  }
}

int32_t NiffScale(int32_t unitsPerInch) {
  if (unitsPerInch <= 0) return 0;
  const int32_t scale = kLayoutUnitsPerInch / unitsPerInch;
  return scale < 1 ? 1 : scale;
}
