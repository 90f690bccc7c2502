/*
 * Turns a rectangle of a grey image into a picture of a fixed size. The crop copies the pixels,
 * the scaling picks a target size and then either interpolates or averages, and the fit centres
 * the result on a canvas. Pixels are one byte each, row after row, which is what the plain memory
 * copies and index sums rely on. Ground outside the image becomes black in a crop, while the
 * margins added by the fit are white.
 */
#include "recognition/classifiers/nets/GreyImageFit.h"

#define cimg_display 0
#include <CImg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace morvane {

namespace {

size_t PixelCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

// A whole multiple of the point count is taken for several channels: a 10 x 10 image with 300
// bytes gets the grayscale message, one with 150 bytes the size mismatch.
void CheckGrey(const Image& source) {
  if (source.width <= 0 || source.height <= 0) throw std::runtime_error("cannot scale an empty image");
  const size_t points = PixelCount(source.width, source.height);
  if (source.pixels.size() == points) return;
  if (source.pixels.size() > points && source.pixels.size() % points == 0) {
    throw std::runtime_error("only scaling grayscale images supported");
  }
  throw std::runtime_error("image pixels do not match its size");
}

Image Blank(int width, int height, uint8_t value) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(PixelCount(width, height), value);
  return image;
}

Image Enlarge(const Image& source, int width, int height) {
  cimg_library::CImg<unsigned char> picture(static_cast<unsigned>(source.width), static_cast<unsigned>(source.height),
                                            1, 1);
  // The copy fits only because ScaleGreyImage has run CheckGrey, which makes the byte count equal
  // width times height.
  std::memcpy(picture.data(), source.pixels.data(), source.pixels.size());
  picture.resize(width, height, 1, 1, 3);
  Image scaled = Blank(width, height, 0);
  std::memcpy(scaled.pixels.data(), picture.data(), scaled.pixels.size());
  return scaled;
}

// Box averages whose boxes follow the running real positions; the last
// source column and row count only where a box would otherwise be empty.
Image Average(const Image& source, int width, int height) {
  const int w = source.width;
  const int h = source.height;
  const double rX = static_cast<double>(w) / width;
  const double rY = static_cast<double>(h) / height;
  Image scaled = Blank(width, height, 0);
  double ay = 0;
  for (int j = 0; j < height; ++j, ay += rY) {
    const int y0 = static_cast<int>(ay + 0.5);
    const int y1 = std::min(static_cast<int>(ay + rY + 0.5), h);
    double ax = 0;
    int previousX1 = 0;
    for (int i = 0; i < width; ++i, ax += rX) {
      int x0 = previousX1;
      int x1 = std::min(static_cast<int>(ax + rX + 0.5), w);
      previousX1 = x1;
      int rowStart = y0;
      int rowEnd = y1;
      // Shrinking 5 columns to 2 gives a step of 2.5 and boxes 0 to 2 and 3 to 4; the second end
      // is then pulled back, leaving column 3 alone. At 3 columns to 3, the last box would become
      // empty and is widened again to column 2. Each box thus holds at least one pixel, so the
      // area is never 0.
      if (x0 == w) x0 = w - 1;
      if (rowStart == h) rowStart = h - 1;
      if (x1 == w) x1 = w - 1;
      if (rowEnd == h) rowEnd = h - 1;
      if (x1 == x0) x1 = x0 + 1;
      if (rowEnd == rowStart) rowEnd = rowStart + 1;
      uint32_t sum = 0;
      for (int y = rowStart; y < rowEnd; ++y) {
        for (int x = x0; x < x1; ++x) sum += source.At(x, y);
      }
      const auto area = static_cast<uint32_t>((x1 - x0) * (rowEnd - rowStart));
      scaled.pixels[PixelCount(j, width) + static_cast<size_t>(i)] = static_cast<uint8_t>(sum / area);
    }
  }
  return scaled;
}

}  // namespace

Image CropGreyImage(const Image& image, const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return Image{};
  Image crop = Blank(rect.width, rect.height, 0);
  const int64_t left = std::max<int64_t>(rect.x, 0);
  const int64_t top = std::max<int64_t>(rect.y, 0);
  // The sum is made in 64 bits, since x plus width can pass the 32-bit range.
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(rect.x) + rect.width, image.width);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(rect.y) + rect.height, image.height);
  for (int64_t y = top; y < bottom; ++y) {
    for (int64_t x = left; x < right; ++x) {
      // Offsets count from the rectangle's own corner: with x at -2, image column 0 lands in crop
      // column 2, and columns 0 and 1 stay black.
      crop.pixels[static_cast<size_t>((y - rect.y) * rect.width + (x - rect.x))] =
          image.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
  return crop;
}

Image ScaleGreyImage(const Image& source, int width, int height, bool keepAspect) {
  CheckGrey(source);
  if (width <= 0 || height <= 0) throw std::runtime_error("cannot scale to an empty image");
  const int w = source.width;
  const int h = source.height;
  int targetWidth = width;
  int targetHeight = height;
  if (keepAspect) {
    // True when the source is narrower in shape than the target, so the height decides the factor.
    // 20 x 40 into 30 x 30 compares 600 with 1200, takes 0.75 and becomes 15 x 30.
    if (static_cast<int64_t>(w) * height < static_cast<int64_t>(h) * width) {
      const float f = static_cast<float>(height) / static_cast<float>(h);
      targetWidth = static_cast<int>(0.5f + static_cast<float>(w) * f);
    } else {
      const float f = static_cast<float>(width) / static_cast<float>(w);
      targetHeight = static_cast<int>(0.5f + static_cast<float>(h) * f);
    }
  }
  // Rounding can reach 0: 1 x 1000 into 20 x 20 gives a width of 0.52, cut to 0, and the averages
  // would divide by it.
  targetWidth = std::max(targetWidth, 1);
  targetHeight = std::max(targetHeight, 1);
  // Whether to enlarge goes by the width alone.
  if (targetWidth > w) return Enlarge(source, targetWidth, targetHeight);
  // The height may still grow here when the aspect is not kept; the averages then repeat source
  // rows.
  return Average(source, targetWidth, targetHeight);
}

Image FitGreyImage(const Image& crop, int width, int height) {
  Image canvas = Blank(width, height, 255);
  const Image scaled = ScaleGreyImage(crop, width, height, true);
  // An odd remainder goes to the right and bottom: 15 columns in 30 leave 7 white ones on the left
  // and 8 on the right.
  const int left = (width - scaled.width) / 2;
  const int top = (height - scaled.height) / 2;
  for (int y = 0; y < scaled.height; ++y) {
    if (top + y < 0 || top + y >= height) continue;
    for (int x = 0; x < scaled.width; ++x) {
      if (left + x < 0 || left + x >= width) continue;
      canvas.pixels[PixelCount(top + y, width) + static_cast<size_t>(left + x)] = scaled.At(x, y);
    }
  }
  return canvas;
}

}  // namespace morvane
