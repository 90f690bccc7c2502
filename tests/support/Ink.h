#pragma once
// Reading back what was drawn: the box of the pixels that pass a test, and
// the bytes of a whole image for before-and-after comparisons.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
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

inline TInkBox FindInk(const CDeviceContext& dc, const std::function<bool(COLORREF)>& isInk) {
  TInkBox box{dc.GetWidth(), dc.GetHeight(), -1, -1};
  for (int y = 0; y < dc.GetHeight(); ++y) {
    for (int x = 0; x < dc.GetWidth(); ++x) {
      if (!isInk(dc.GetPixel(x, y))) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) box = TInkBox{};
  return box;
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
