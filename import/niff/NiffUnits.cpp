// Units of NIFF files.

#include "import/niff/NiffUnits.h"

#include <algorithm>
#include <cstdint>

namespace {

// 25.4 mm of 360 layout units each.
constexpr int32_t kLayoutUnitsPerInch = 9144;

}  // namespace

// For example, 100 per centimetre gives 254 and 20 per point gives 1440. The cut to 16 bits can
// turn a large result negative: 13000 per centimetre gives 33020, which becomes -32516, and
// NiffScale then returns 0.
int32_t NiffUnitsPerInch(int unitsCode, int resolution) {
  switch (unitsCode) {
    case 2: return static_cast<int16_t>(static_cast<int32_t>(resolution * 2.54));
    case 3: return static_cast<int16_t>(resolution * 72);
    default: return resolution;
  }
}

int32_t NiffScale(int32_t unitsPerInch) {
  if (unitsPerInch <= 0) return 0;
  // Whole division: 1440 units per inch give 6, not 6.35. Above 9144 the quotient is 0, which is
  // raised to 1 because 0 is kept for files without graphical data.
  const int32_t scale = kLayoutUnitsPerInch / unitsPerInch;
  return scale < 1 ? 1 : scale;
}

int32_t NiffScaled(int32_t value, int32_t scale) {
  // File values are 16-bit, so the product fits; anything larger is cut.
  const int64_t scaled = int64_t{value} * scale;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

TNiffRect NiffScaledRect(const TNiffRect& rect, int32_t scale) {
  TNiffRect scaled;
  scaled.left = NiffScaled(rect.left, scale);
  scaled.top = NiffScaled(rect.top, scale);
  // Adds the scaled width or height to the edge already scaled: left 10 and right 20 at scale 6
  // give 60 and 120. The difference and the sum are taken in 64 bits, so extreme edges stop at the
  // limits.
  const auto edge = [scale](int32_t from, int32_t start, int32_t end) {
    const int64_t sum = int64_t{from} + NiffScaled(static_cast<int32_t>(std::clamp<int64_t>(
                                            int64_t{end} - start, INT32_MIN, INT32_MAX)), scale);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  };
  scaled.right = edge(scaled.left, rect.left, rect.right);
  scaled.bottom = edge(scaled.top, rect.top, rect.bottom);
  return scaled;
}
