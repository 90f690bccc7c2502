/*
 * Paints skin images into an off-screen picture and copies that picture to a window. A control
 * gets its picture from SkinPicture, draws on it with DrawSkinImage, and hands it to
 * ShowSkinPicture while painting. The pixels are written straight into the Cairo surface's memory,
 * so flushing before and marking dirty after belong to each drawing.
 */
#include "midiui/ui/SkinPaint.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/window.h>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

namespace {

constexpr COLORREF kColourKey = MakeRgb(255, 0, 255);
constexpr COLORREF kMaskClear = MakeRgb(255, 255, 255);

}  // namespace

// Walks the target pixels and fetches the nearest source pixel for each, without blending.
// Stretching a 10 pixel wide image to 20, x = 19 reads column 19 * 10 / 20 = 9, so the source
// index stays below the image's width.
void DrawSkinImage(CDeviceContext& picture, const TGfxImage& image, const TGfxRect& rect, const TGfxImage* mask,
                   bool colourKey) {
  cairo_surface_t* surface = picture.GetImageSurface();
  if (!surface || image.width <= 0 || image.height <= 0 || rect.IsEmpty()) return;
  // Cairo must finish pending drawing before its memory is touched directly.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // The colour key draws the picture at its own size, as it is.
  const int32_t w = colourKey ? std::min(rect.Width(), image.width) : rect.Width();
  const int32_t h = colourKey ? std::min(rect.Height(), image.height) : rect.Height();
  for (int32_t y = 0; y < h; ++y) {
    const int32_t ty = rect.top + y;
    // Clips to the picture. Source positions still count from the rect's own corner, so a cut
    // image does not shift.
    if (ty < 0 || ty >= height) continue;
    const int32_t sy = colourKey ? y : static_cast<int32_t>(static_cast<int64_t>(y) * image.height / h);
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(ty) * stride);
    for (int32_t x = 0; x < w; ++x) {
      const int32_t tx = rect.left + x;
      if (tx < 0 || tx >= width) continue;
      const int32_t sx = colourKey ? x : static_cast<int32_t>(static_cast<int64_t>(x) * image.width / w);
      const COLORREF c = image.At(sx, sy);
      if (colourKey && c == kColourKey) continue;
      if (mask && mask->At(sx, sy) == kMaskClear) continue;
      // One pixel is a 32-bit word with opaque alpha on top: red 255, green 128, blue 0 becomes
      // 0xffff8000.
      row[tx] = 0xff000000u | (static_cast<uint32_t>(RedOf(c)) << 16) | (static_cast<uint32_t>(GreenOf(c)) << 8) |
                BlueOf(c);
    }
  }
  // Tells Cairo that the pixels changed behind its back; otherwise it could go on using stale
  // contents.
  cairo_surface_mark_dirty(surface);
}

// The caller's unique_ptr owns the picture. A size change replaces it, so earlier returned
// pointers become invalid and the contents must be drawn again.
CDeviceContext* SkinPicture(wxWindow& window, std::unique_ptr<CDeviceContext>& picture) {
  const wxSize size = window.GetClientSize();
  if (size.x < 1 || size.y < 1) return nullptr;
  if (!picture || picture->GetWidth() != size.x || picture->GetHeight() != size.y)
    picture = std::make_unique<CDeviceContext>(size.x, size.y);
  return picture.get();
}

void ShowSkinPicture(wxWindowDC& dc, CDeviceContext& picture) {
  cairo_surface_t* surface = picture.GetImageSurface();
  // A window Cairo cannot draw on shows nothing until the next paint.
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_surface_flush(surface);
    // SOURCE replaces the window's pixels instead of blending with them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });
}

COLORREF SkinBackground(const wxWindow& window) {
  // A window without a parent uses its own background.
  const wxWindow* parent = window.GetParent();
  const wxColour colour = parent ? parent->GetBackgroundColour() : window.GetBackgroundColour();
  return MakeRgb(colour.Red(), colour.Green(), colour.Blue());
}
