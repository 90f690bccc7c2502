#pragma once
// Printed characters cut out as the nets are handed them, for training the
// character nets and testing them on characters never trained on.

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "support/Ink.h"

// A character as a net sees it: drawn in a face, weight and slant at a size,
// thresholded after an optional blur, thicker, thinner or speckled as the
// generator picks, cut at its ink box with a pixel around it (the crop) and
// fitted into 29 x 29. Empty for a character without ink.
inline morvane::Image DrawTextCrop(const std::string& text, const TGfxFontSpec& spec, std::mt19937& random) {
  const int side = 3 * std::abs(spec.height) + 8;
  CDeviceContext dc(side, side);
  dc.SelectFont(CGfxFont::Create(spec));
  dc.SetTextColor(0);
  dc.TextOut(side / 4, side / 4, text);
  morvane::Image grey = morvane::Image{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side)};
  const CSurfacePixels pixels(dc);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      grey.pixels[static_cast<size_t>(y) * side + x] = static_cast<uint8_t>(RedOf(pixels.At(x, y)));
  const int kind = static_cast<int>(random() % 5);
  if (kind == 1) {  // blurred
    std::vector<uint8_t> out(grey.pixels.size());
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < side && y + dy < side) sum += grey.At(x + dx, y + dy), ++n;
        out[static_cast<size_t>(y) * side + x] = static_cast<uint8_t>(sum / n);
      }
    grey.pixels.swap(out);
  }
  const int threshold = kind == 2 ? 170 : kind == 3 ? 90 : 128;  // thicker, thinner
  for (uint8_t& p : grey.pixels) p = p < threshold ? 0 : 255;
  TInkBox box{side, side, -1, -1};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (grey.At(x, y) != 0) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  // Speckle after the box is found: noise on the character, not in its frame.
  if (kind == 4) {
    for (int k = 0; k < side / 4; ++k) grey.pixels[random() % grey.pixels.size()] = 0;
  }
  if (box.Empty()) return {};
  return morvane::CropGreyImage(grey, {box.left - 1, box.top - 1, box.Width() + 2, box.Height() + 2});
}

inline morvane::Image DrawCharacterCrop(char c, const TGfxFontSpec& spec, std::mt19937& random) {
  return DrawTextCrop(std::string(1, c), spec, random);
}

inline morvane::Image DrawCharacterExample(char c, const TGfxFontSpec& spec, std::mt19937& random) {
  const morvane::Image crop = DrawCharacterCrop(c, spec, random);
  if (crop.pixels.empty()) return {};
  return morvane::FitGreyImage(crop, 29, 29);
}
