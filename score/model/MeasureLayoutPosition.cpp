// Turning a point on the laid-out bar back into a position of the measure.

#include <cmath>
#include <cstdint>
#include <limits>

#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"

// Scales the distance from the inset in 64 bits, so the product cannot overflow. With an inset of
// 100 and a width of 400, x = 300 gives half of kMaxPosition. The result is not clamped: x left of
// the inset can give a negative position.
int32_t CMeasure::LayoutXToPosition(int32_t x) const {
  const int64_t width = GetColumnContentWidth();
  if (width <= 0) return 0;
  return static_cast<int32_t>((int64_t{x} - GetColumnInset()) * CMeasureChunk::kMaxPosition / width);
}

int32_t CMeasure::PositionFromX(int32_t x) const {
  const int64_t leading = GetColumnInset();
  const int64_t width = int64_t{GetColumnNominalWidth()} - leading;
  // The minimum integer marks a bar without width, where LayoutXToPosition returns 0.
  if (width == 0) return std::numeric_limits<int32_t>::min();
  const double position = std::trunc(static_cast<double>(int64_t{x} - leading) * CMeasureChunk::kMaxPosition /
                                     static_cast<double>(width));
  // Saturates, because casting an out-of-range double to an integer is undefined.
  if (position >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (position <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(position);
}
