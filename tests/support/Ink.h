#pragma once
// Reading back what was drawn: the box of the pixels that pass a test, and
// the bytes of a whole image for before-and-after comparisons.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"

struct TInkBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  double CentreX() const { return (left + right) / 2.0; }
  double CentreY() const { return (top + bottom) / 2.0; }
};

// The pixels of a drawn picture, read straight from its surface: the truth
// pages scan a scratch picture for every symbol they draw, and a read through
// the device context a pixel at a time made drawing them most of a
// recognition test's time.
class CSurfacePixels {
 public:
  explicit CSurfacePixels(const CDeviceContext& dc) {
    cairo_surface_t* image = dc.GetImageSurface();
    if (!image) return;
    cairo_surface_flush(image);
    m_data = cairo_image_surface_get_data(image);
    m_stride = cairo_image_surface_get_stride(image);
    m_width = cairo_image_surface_get_width(image);
    m_height = cairo_image_surface_get_height(image);
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Native-endian 32-bit pixels: blue in the low byte.
  COLORREF At(int x, int y) const {
    const uint32_t p = reinterpret_cast<const uint32_t*>(m_data + static_cast<ptrdiff_t>(y) * m_stride)[x];
    return MakeRgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
  }

 private:
  const unsigned char* m_data = nullptr;
  int m_stride = 0;
  int m_width = 0;
  int m_height = 0;
};

// The box of the pixels in [left, right) x [top, bottom) that pass isInk. A
// picture is mostly one colour, so the test is asked again only when the
// colour changes.
inline TInkBox FindInkWithin(const CSurfacePixels& pixels, int left, int top, int right, int bottom,
                             const std::function<bool(COLORREF)>& isInk) {
  TInkBox box{right, bottom, -1, -1};
  COLORREF last = 0;
  bool lastInk = isInk(last);
  for (int y = std::max(0, top); y < std::min(pixels.Height(), bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(pixels.Width(), right); ++x) {
      const COLORREF c = pixels.At(x, y);
      if (c != last) last = c, lastInk = isInk(c);
      if (!lastInk) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) box = TInkBox{};
  return box;
}

inline TInkBox FindInk(const CDeviceContext& dc, const std::function<bool(COLORREF)>& isInk) {
  const CSurfacePixels pixels(dc);
  return FindInkWithin(pixels, 0, 0, pixels.Width(), pixels.Height(), isInk);
}

// Mostly red: the colour the glyph tests draw their symbols in, told apart
// from the black staff under them.
inline bool IsRed(COLORREF c) { return RedOf(c) > 128 && GreenOf(c) < 128; }
inline bool IsDark(COLORREF c) { return RedOf(c) < 128 && GreenOf(c) < 128 && BlueOf(c) < 128; }

inline std::vector<unsigned char> ImageBytes(const CDeviceContext& dc) {
  cairo_surface_t* image = dc.GetImageSurface();
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  return {data, data + static_cast<size_t>(cairo_image_surface_get_stride(image)) * dc.GetHeight()};
}

// Kept for looking at after a run.
inline void SavePng(const CDeviceContext& dc, const std::string& name) {
  EXPECT_TRUE(dc.WritePng(::testing::TempDir() + name + ".png"));
}
