/*
 * Derives the zoom-100 pair from x and y anew on every move, so rounding loss never adds up.
 */
#include "editing/controller/ViewPoint.h"

#include "platform/gfx/GfxTypes.h"

namespace {

int32_t At100(int32_t value, double zoom) {
  // The negated test also catches a NaN zoom.
  if (!(zoom > 0)) return value;
  // At zoom 200, 151 gives 75, not 76.
  return TruncToInt(static_cast<double>(value) * 100.0 / zoom);
}

}  // namespace

TViewPoint TViewPoint::At(int32_t x, int32_t y, double zoom) { return {x, y, At100(x, zoom), At100(y, zoom)}; }

void TViewPoint::Offset(int32_t dx, int32_t dy, double zoom) {
  *this = At(ClampToInt(int64_t{x} + dx), ClampToInt(int64_t{y} + dy), zoom);
}
