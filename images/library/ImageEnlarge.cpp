/*
 * Enlarges a grey page in integer arithmetic. Spans works out, once for the columns and once for
 * the rows, which two source pixels to blend and by how much; ImageEnlargeGrey then applies both
 * tables to each new pixel, across first and then down. The new record stays in a TImageRecPtr
 * until it is returned, so an early return frees it.
 */
#include "images/library/ImageEnlarge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "images/library/ImageRec.h"

namespace {

// Where a destination pixel's centre falls between two source pixels.
struct TSpan {
  int first = 0;
  int second = 0;
  int weight = 0;  // of the second, in 1/256
};

std::vector<TSpan> Spans(int from, int to) {
  std::vector<TSpan> spans(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    // Enlarging 2 pixels to 4 gives a step of 0.5 and, after clamping, positions 0, 0.25, 0.75 and
    // 1, hence weights 0, 64, 192 and 0. The clamp keeps edge pixels inside the source.
    const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(from - 1));
    const int first = static_cast<int>(at);
    spans[static_cast<size_t>(i)] = {first, std::min(first + 1, from - 1),
                                     static_cast<int>(std::lround((at - first) * 256))};
  }
  return spans;
}

}  // namespace

TImageRec* ImageEnlargeGrey(const TImageRec* source, int width, int height) {
  if (!source || !source->header || ImageGetType(source) != kPixelGrey) return nullptr;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  if (w <= 0 || h <= 0 || width < w || height < h) return nullptr;
  TImageRecPtr out(ImageNew());
  if (!out || ImageCreate(out.get(), height, width, kPixelGrey) != kImageOk) return nullptr;
  ImageSetXDpi(out.get(), static_cast<int>(std::lround(static_cast<double>(ImageGetXDpi(source)) * width / w)));
  ImageSetYDpi(out.get(), static_cast<int>(std::lround(static_cast<double>(ImageGetYDpi(source)) * height / h)));
  const std::vector<TSpan> columns = Spans(w, width);
  const std::vector<TSpan> rows = Spans(h, height);
  for (int y = 0; y < height; ++y) {
    const TSpan& r = rows[static_cast<size_t>(y)];
    const uint8_t* upper = ImageGetRow(source, r.first);
    const uint8_t* lower = ImageGetRow(source, r.second);
    uint8_t* row = ImageGetRow(out.get(), y);
    for (int x = 0; x < width; ++x) {
      const TSpan& c = columns[static_cast<size_t>(x)];
      const int top = upper[c.first] * (256 - c.weight) + upper[c.second] * c.weight;
      const int bottom = lower[c.first] * (256 - c.weight) + lower[c.second] * c.weight;
      // The weights add up to 256 in each direction, so the sum is at most 255 * 65536 and fits an
      // int; 1 << 15 rounds to the nearest level.
      row[x] = static_cast<uint8_t>((top * (256 - r.weight) + bottom * r.weight + (1 << 15)) >> 16);
    }
  }
  return out.release();
}
