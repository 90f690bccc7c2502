// The page as the engine's 8-bit images: the grey page of the job as it is,
// and the 1-bit page with paper 255 and ink 0.

#include "recognition/classifiers/PageImages.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/EngineImage.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/RecogJob.h"

namespace {

using TEightPixels = std::array<uint8_t, 8>;

// The eight pixels of a page byte, 255 where its bit is set, most
// significant bit first: a row is made a byte at a time rather than a bit.
constexpr std::array<TEightPixels, 256> kBytePixels = [] {
  std::array<TEightPixels, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) {
    for (size_t bit = 0; bit < 8; ++bit) table[byte][bit] = (byte >> (7 - bit)) & 1 ? 255 : 0;
  }
  return table;
}();

}  // namespace

morvane::ImagePtr PageBitmapToImage(const TPageBitmap& page, std::span<const uint8_t> bits,
                                    morvane::ImagePtr room) {
  if (!IsEncodablePage(page, bits.size())) return nullptr;
  morvane::ImagePtr image = room ? std::move(room) : std::make_shared<morvane::Image>();
  image->width = page.width;
  image->height = page.height;
  image->pixels.clear();
  // Grown a row at a time, each row cleared just before it is written: the
  // whole page cleared first would cross the memory twice.
  image->pixels.reserve(static_cast<size_t>(page.width) * page.height);
  // Paper is 255: a set bit is paper unless the page is of the other polarity.
  const uint8_t flip = page.polarity != 0 ? 0 : 0xFF;
  const int wholeBytes = page.width / 8;
  for (int y = 0; y < page.height; ++y) {
    // The rows are stored bottom-up.
    const uint8_t* row = bits.data() + static_cast<size_t>(page.height - 1 - y) * page.stride;
    image->pixels.resize(image->pixels.size() + static_cast<size_t>(page.width));
    uint8_t* out = image->pixels.data() + static_cast<size_t>(y) * page.width;
    for (int b = 0; b < wholeBytes; ++b) {
      const TEightPixels& eight = kBytePixels[static_cast<uint8_t>(row[b] ^ flip)];
      std::memcpy(out + static_cast<ptrdiff_t>(b) * 8, eight.data(), eight.size());
    }
    for (int x = wholeBytes * 8; x < page.width; ++x) {
      out[x] = kBytePixels[static_cast<uint8_t>(row[x >> 3] ^ flip)][static_cast<size_t>(x & 7)];
    }
  }
  return image;
}

morvane::ImagePtr MakeGreyImage(const TRecogJob& job) {
  const TImageRec* grey = job.greyRecord;
  if (!grey || !grey->header || !grey->bits || grey->header->biBitCount != 8) return nullptr;
  const int32_t width = grey->header->biWidth;
  const int32_t height = grey->header->biHeight;
  if (width <= 0 || height <= 0 || grey->stride < width) return nullptr;
  auto image = std::make_shared<morvane::Image>();
  image->width = width;
  image->height = height;
  // Grown a row at a time, each row cleared just before it is copied over
  // while in cache; a row inserted is moved, which the checked build does a
  // byte at a time.
  image->pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = grey->bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(grey->stride);
    image->pixels.resize(image->pixels.size() + static_cast<size_t>(width));
    std::memcpy(image->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), row,
                static_cast<size_t>(width));
  }
  return image;
}

morvane::ImagePtr MakeBilevelImage(const TPageBitmap& page, std::span<const uint8_t> bits) {
  return PageBitmapToImage(page, bits);
}
