#pragma once
// Plain values of the drawing layer: points, rectangles, colours and the codes
// of text alignment and raster operations, with the numbering the drawing code
// of the program was written against.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF MakeRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t RedOf(COLORREF c) { return static_cast<uint8_t>(c & 0xff); }
constexpr uint8_t GreenOf(COLORREF c) { return static_cast<uint8_t>((c >> 8) & 0xff); }
constexpr uint8_t BlueOf(COLORREF c) { return static_cast<uint8_t>((c >> 16) & 0xff); }

// Device arithmetic on values that may come from damaged files: a result
// outside 32 bits stops at the nearest end instead of being undefined.
inline int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
inline int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct TGfxPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TGfxPoint&) const = default;
};

struct TGfxSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TGfxSize&) const = default;
};

// Left and top inside, right and bottom outside.
struct TGfxRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TGfxRect&) const = default;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  int32_t Width() const { return ClampToInt(static_cast<int64_t>(right) - left); }
  int32_t Height() const { return ClampToInt(static_cast<int64_t>(bottom) - top); }
};

// Text alignment: one horizontal and one vertical code or-ed together.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

enum class EBkMode { kTransparent = 1, kOpaque = 2 };

// Raster operations of pens and brushes.
enum class ERop2 : int { kNot = 6, kXorPen = 7, kCopyPen = 13 };

enum class EPenStyle : int { kSolid = 0, kDash = 1, kDot = 2, kNull = 5 };

struct TGfxPen {
  COLORREF color = 0;
  int32_t width = 1;  // device units; 0 draws one pixel wide
  EPenStyle style = EPenStyle::kSolid;
  bool operator==(const TGfxPen&) const = default;
};

struct TGfxBrush {
  COLORREF color = 0xffffff;
  bool hollow = false;
  bool operator==(const TGfxBrush&) const = default;
};

// What one character of a font measures, in device units: its black box, the
// upper-left corner of that box relative to the pen point on the baseline (y
// counted upwards) and the advance to the next character.
struct TGlyphMetrics {
  int32_t blackBoxX = 0;
  int32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t cellIncX = 0;
  int32_t cellIncY = 0;
};

// A picture in memory, top row first, one COLORREF a pixel.
struct TGfxImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<COLORREF> pixels;
  // White outside the picture.
  COLORREF At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xffffff;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return i < pixels.size() ? pixels[i] : 0xffffff;
  }
};
