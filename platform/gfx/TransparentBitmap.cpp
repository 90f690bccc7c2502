/*
 * Passes its arguments unchanged to the device context's DrawTransparentImage, so no pixel is
 * handled here.
 */
#include "platform/gfx/TransparentBitmap.h"

void DrawTransparentBitmap(CDeviceContext& dc, const TGfxImage& bitmap, int32_t x, int32_t y, int32_t width,
                           int32_t height, COLORREF transparent, int32_t sourceX, int32_t sourceY) {
  dc.DrawTransparentImage(bitmap, x, y, width, height, transparent, sourceX, sourceY);
}
