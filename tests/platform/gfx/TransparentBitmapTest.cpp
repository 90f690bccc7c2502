/*
 * Checks drawing with a transparent colour and the listing of font faces. For the drawing, two
 * contexts get the same pattern and only one is drawn on, so the other holds the expected pixels.
 * The font list must replace what the vector held, come out the same twice and name no face twice.
 */
#include "platform/gfx/TransparentBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/GfxFont.h"

namespace {

constexpr COLORREF kMagenta = MakeRgb(255, 0, 255);

// A target with a different colour at every pixel, so a stray write shows.
void Pattern(CDeviceContext& dc) {
  for (int32_t y = 0; y < 8; ++y) {
    // The largest value is 7 * 30 = 210, so the cast loses nothing.
    for (int32_t x = 0; x < 8; ++x) dc.SetPixel(x, y, MakeRgb(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 7));
  }
}

}  // namespace

TEST(TransparentBitmap, TransparentPixelsLeaveTheTarget) {
  CDeviceContext before(8, 8);
  Pattern(before);
  TGfxImage magenta{4, 4, std::vector<COLORREF>(16, kMagenta)};
  CDeviceContext dc(8, 8);
  Pattern(dc);
  DrawTransparentBitmap(dc, magenta, 2, 2, 4, 4, kMagenta, 0, 0);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(dc.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  }

  // One opaque pixel of a source part lands where the part is drawn; the
  // bitmap itself keeps its pixels.
  TGfxImage glyph = magenta;
  glyph.pixels[1 * 4 + 2] = MakeRgb(0, 0, 255);
  const TGfxImage copy = glyph;
  // Source pixel (2, 1), less the part's origin (1, 1), plus the target (5, 0), gives (6, 0).
  DrawTransparentBitmap(dc, glyph, 5, 0, 2, 2, kMagenta, 1, 1);
  EXPECT_EQ(dc.GetPixel(6, 0), MakeRgb(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(5, 0), before.GetPixel(5, 0));
  EXPECT_EQ(dc.GetPixel(6, 1), before.GetPixel(6, 1));
  EXPECT_EQ(glyph.pixels, copy.pixels);
}

TEST(FontFaces, ListedOnceEachAndTheSameTwice) {
  std::vector<std::string> first{"stale"};
  EnumFontFaceNames(first);
  std::vector<std::string> second;
  EnumFontFaceNames(second);
  EXPECT_EQ(first, second);
  EXPECT_NE(std::find(first.begin(), first.end(), "Liberation Serif"), first.end());
  EXPECT_EQ(std::find(first.begin(), first.end(), "stale"), first.end());
  std::vector<std::string> sorted = first;
  // adjacent_find sees only neighbours, so equal names must be brought together first.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}
