#pragma once
// Text-region images drawn by the tests: ink as set bits on a clear ground.

#include <memory>

#include "recognition/classifiers/Image.h"

inline std::unique_ptr<CImage> BlankTextImage(int width, int height) {
  auto image = std::make_unique<CImage>(width, height);
  image->Fill(0);
  return image;
}

// Right and bottom exclusive.
inline void InkRect(CImage& image, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) image.SetPixel(x, y, 1);
  }
}

inline int CountSetBits(const CImage& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) count += image.GetPixel(x, y);
  }
  return count;
}
