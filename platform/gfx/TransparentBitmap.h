#pragma once
// Drawing a picture with one colour left out, as palettes and buttons draw
// their glyphs.

#include <cstdint>

#include "platform/gfx/DeviceContext.h"

// The width x height part of the bitmap from (sourceX, sourceY) at (x, y) of
// the target; pixels of the transparent colour leave the target as it was.
// The bitmap is not changed.
void DrawTransparentBitmap(CDeviceContext& dc, const TGfxImage& bitmap, int32_t x, int32_t y, int32_t width,
                           int32_t height, COLORREF transparent, int32_t sourceX, int32_t sourceY);
