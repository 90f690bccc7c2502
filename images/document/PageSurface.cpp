/*
 * Converts between page records and 32-bit Cairo surfaces, pixel by pixel through a single grey
 * level, so colour does not survive in either direction. Going out, each record pixel becomes
 * equal red, green and blue bytes; coming back, the mean of those bytes is stored as grey or cut
 * to one bit. Both directions flush the surface before touching its memory, and the outward one
 * marks it dirty afterwards. The caller owns whatever is returned, and a null result means that
 * nothing was kept.
 */
#include "images/document/PageSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace {

// The grey level of pixel x of a row of a page of the given type.
int GreyOfPixel(const uint8_t* row, int x, int type, const TRgbQuad* palette) {
  switch (type) {
    // The leftmost pixel is the highest bit: x = 10 reads row[1] with mask 0x80 >> 2 = 0x20. A set
    // bit is ink and gives 0.
    case kPixelBilevel: return (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    case kPixelGrey: return row[x];
    case kPixelPalette: {
      const TRgbQuad& entry = palette[row[x]];
      return (entry.rgbRed + entry.rgbGreen + entry.rgbBlue) / 3;
    }
    case kPixelRgb: return (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3;
    case kPixelRgba: return (row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3;
    default: return -1;
  }
}

// The grey level of a surface pixel composed over white.
int GreyOfSurfacePixel(uint32_t pixel, bool hasAlpha) {
  const int sum = static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
  const int grey = sum / 3;
  // For a half-covered black pixel, 0x80000000, the grey is 0 and the alpha 128, so the result is
  // 0 + 255 - 128 = 127.
  if (!hasAlpha) return grey;
  // Premultiplied: the colour already carries alpha, white shows through.
  return std::min(255, grey + 255 - static_cast<int>(pixel >> 24));
}

}  // namespace

cairo_surface_t* PageToSurface(const TImageRec* page) {
  if (!page || !page->header) return nullptr;
  const int type = ImageGetType(page);
  // Types outside this list would make GreyOfPixel return -1, which would fill all the bits of the
  // output pixel.
  if (type != kPixelBilevel && type != kPixelGrey && type != kPixelPalette && type != kPixelRgb && type != kPixelRgba) {
    return nullptr;
  }
  const TRgbQuad* palette = ImageGetPalette(page);
  if (type == kPixelPalette && !palette) return nullptr;
  const int width = ImageGetWidth(page);
  const int height = ImageGetHeight(page);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports failure through the status of a non-null surface, which still has to be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = ImageGetRow(page, y);
    // Rows are stepped by Cairo's stride, which may exceed width * 4; the cast keeps the offset
    // from overflowing int on large pages.
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const auto grey = static_cast<uint32_t>(GreyOfPixel(row, x, type, palette));
      out[x] = (grey << 16) | (grey << 8) | grey;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

TImageRecPtr SurfaceToPage(cairo_surface_t* surface, bool bilevel, int xppm, int yppm) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return nullptr;
  }
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  TImageRecPtr page(ImageNew());
  if (!data || !page || ImageCreate(page.get(), height, width, bilevel ? kPixelBilevel : kPixelGrey) != kImageOk) {
    return nullptr;
  }
  // The top byte of an RGB24 pixel is undefined, so only ARGB32 may be read for alpha.
  const bool hasAlpha = format == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* row = ImageGetRow(page.get(), y);
    // Ink bits are only ORed in below, so the row must start as zeros.
    if (bilevel) std::memset(row, 0, static_cast<size_t>(page->stride));
    for (int x = 0; x < width; ++x) {
      const int grey = GreyOfSurfacePixel(in[x], hasAlpha);
      if (!bilevel) {
        row[x] = static_cast<uint8_t>(grey);
      } else if (grey < 128) {
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
  }
  ImageSetXPpm(page.get(), xppm);
  ImageSetYPpm(page.get(), yppm);
  return page;
}
