#pragma once
// Reading back what was drawn: the box of the pixels that pass a test, and
// the bytes of a whole image for before-and-after comparisons.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(m_data + static_cast<ptrdiff_t>(y) * m_stride);
  }
  static COLORREF ColourOf(uint32_t p) {
    return MakeRgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
  }
  COLORREF At(int x, int y) const { return ColourOf(Row(y)[x]); }

 private:
  const unsigned char* m_data = nullptr;
  int m_stride = 0;
  int m_width = 0;
  int m_height = 0;
};

// Which pixels of rows pass isInk, leftmost or rightmost first. The test
// builds compile without optimisation, where a call a pixel is what a scan
// costs: a picture is mostly paper, so runs of the paper's pixel value are
// compared whole and passed over, and the test is asked again only when the
// colour changes.
class CInkRowScan {
 public:
  CInkRowScan(uint32_t paper, int width, const std::function<bool(COLORREF)>& isInk)
      : m_isInk(isInk), m_last(paper), m_lastInk(isInk(CSurfacePixels::ColourOf(paper))) {
    // Paper that is ink itself is never passed over.
    if (!m_lastInk) m_paper.assign(static_cast<size_t>(std::min(width, kChunk)), paper);
  }
  // The first x of [from, to) whose pixel is ink, or to.
  int First(const uint32_t* row, int from, int to) {
    for (int x = from; x < to;) {
      const int n = std::min(kChunk, to - x);
      if (IsPaper(row + x, n)) {
        x += n;
        continue;
      }
      for (const int end = x + n; x < end; ++x) {
        if (Ink(row[x])) return x;
      }
    }
    return to;
  }
  // The last x of [from, to) whose pixel is ink, or from - 1.
  int Last(const uint32_t* row, int from, int to) {
    for (int x = to; x > from;) {
      const int n = std::min(kChunk, x - from);
      if (IsPaper(row + x - n, n)) {
        x -= n;
        continue;
      }
      for (const int end = x - n; x > end; --x) {
        if (Ink(row[x - 1])) return x - 1;
      }
    }
    return from - 1;
  }

 private:
  static constexpr int kChunk = 64;
  bool IsPaper(const uint32_t* pixels, int n) const {
    return static_cast<size_t>(n) <= m_paper.size() && std::memcmp(pixels, m_paper.data(), sizeof(uint32_t) * n) == 0;
  }
  bool Ink(uint32_t p) {
    if (p != m_last) m_last = p, m_lastInk = m_isInk(CSurfacePixels::ColourOf(p));
    return m_lastInk;
  }
  const std::function<bool(COLORREF)>& m_isInk;
  std::vector<uint32_t> m_paper;
  uint32_t m_last;
  bool m_lastInk;
};

// The box of the pixels in [left, right) x [top, bottom) that pass isInk:
// the first and last rows with ink, and between them only the columns
// outside the box found so far.
inline TInkBox FindInkWithin(const CSurfacePixels& pixels, int left, int top, int right, int bottom,
                             const std::function<bool(COLORREF)>& isInk) {
  const int x0 = std::max(0, left), x1 = std::min(pixels.Width(), right);
  const int y0 = std::max(0, top), y1 = std::min(pixels.Height(), bottom);
  if (x0 >= x1 || y0 >= y1) return TInkBox{};
  CInkRowScan scan(pixels.Row(y0)[x0], x1 - x0, isInk);
  TInkBox box;
  int y = y0;
  for (; y < y1; ++y) {
    const uint32_t* row = pixels.Row(y);
    const int first = scan.First(row, x0, x1);
    if (first == x1) continue;
    box = TInkBox{first, y, scan.Last(row, first, x1), y};
    break;
  }
  if (y == y1) return TInkBox{};
  for (int last = y1 - 1; last > box.top; --last) {
    const uint32_t* row = pixels.Row(last);
    const int first = scan.First(row, x0, x1);
    if (first == x1) continue;
    box.bottom = last;
    box.left = std::min(box.left, first);
    box.right = std::max(box.right, scan.Last(row, first, x1));
    break;
  }
  for (y = box.top + 1; y < box.bottom; ++y) {
    const uint32_t* row = pixels.Row(y);
    box.left = std::min(box.left, scan.First(row, x0, box.left));
    box.right = std::max(box.right, scan.Last(row, box.right + 1, x1));
  }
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
