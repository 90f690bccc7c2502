#pragma once
// A width and height scaled by a percentage (a page size at a zoom), kept
// with the unscaled pair.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

struct TScaledSize {
  TScaledSize() = default;
  // Computed in floating point and truncated toward zero; a result beyond 32
  // bits stops at the nearest end.
  TScaledSize(int32_t unscaledWidth, int32_t unscaledHeight, double percent)
      : scaledWidth(TruncToInt(unscaledWidth * percent / 100)),
        scaledHeight(TruncToInt(percent * unscaledHeight / 100)),
        width(unscaledWidth),
        height(unscaledHeight) {}

  int32_t scaledWidth = 0;
  int32_t scaledHeight = 0;
  int32_t width = 0;
  int32_t height = 0;
};
