#pragma once
// A pointer position in a score view: x and y in view pixels at the view's
// zoom (scroll position added, rulers taken off) and the same point at zoom
// 100, truncated.

#include <cstdint>

struct TViewPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t x100 = 0;
  int32_t y100 = 0;

  // zoom in per cent; a zoom that is not positive counts as 100.
  static TViewPoint At(int32_t x, int32_t y, double zoom);
  // Moves x and y and computes the zoom-100 point again.
  void Offset(int32_t dx, int32_t dy, double zoom);

  bool operator==(const TViewPoint&) const = default;
};
