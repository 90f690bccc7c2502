#pragma once
// The recognition engine's 8-bit page image, shared between the engine and
// its users: row 0 at the top, one byte a pixel, 0 ink and 255 paper for a
// page made from the 1-bit page.

#include <cstdint>
#include <memory>
#include <vector>

namespace morvane {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height, rows top to bottom

  uint8_t At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace morvane
