// Turning a point on the laid-out bar back into a position of the measure.

#include <cstdint>

#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"

int32_t CMeasure::LayoutXToPosition(int32_t x) const {
  const int64_t width = GetColumnContentWidth();
  if (width <= 0) return 0;
  return static_cast<int32_t>((int64_t{x} - GetColumnInset()) * CMeasureChunk::kMaxPosition / width);
}
