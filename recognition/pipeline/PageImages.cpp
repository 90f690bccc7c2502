// The page as the engine's 8-bit images: the grey page of the job as it is,
// and the 1-bit page with paper 255 and ink 0.

#include <algorithm>
#include <span>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/EngineImage.h"
#include "recognition/pipeline/PageBitmap.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogJob.h"

// Turns each bit into a byte and flips the rows to top-down. The size check comes first because
// the loops index the bits unchecked.
morvane::ImagePtr PageBitmapToImage(const TPageBitmap& page, std::span<const uint8_t> bits) {
  if (!IsEncodablePage(page, bits.size())) return nullptr;
  auto image = std::make_shared<morvane::Image>();
  image->width = page.width;
  image->height = page.height;
  image->pixels.resize(static_cast<size_t>(page.width) * page.height);
  const bool setIsPaper = page.polarity != 0;
  for (int y = 0; y < page.height; ++y) {
    // The rows are stored bottom-up.
    const uint8_t* row = bits.data() + static_cast<size_t>(page.height - 1 - y) * page.stride;
    uint8_t* out = image->pixels.data() + static_cast<size_t>(y) * page.width;
    for (int x = 0; x < page.width; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by
      // 5.
      const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
      // With polarity 1 a set bit gives 255; with polarity 0 it gives 0.
      out[x] = set == setIsPaper ? 255 : 0;
    }
  }
  return image;
}

// Copies the grey values unchanged into a new image, or returns null unless the job has an 8-bit
// page of positive size.
morvane::ImagePtr CPageRecognizer::MakeGreyImage(const TRecogJob& job) const {
  const TImageRec* grey = job.greyRecord;
  if (!grey || !grey->header || !grey->bits || grey->header->biBitCount != 8) return nullptr;
  const int32_t width = grey->header->biWidth;
  const int32_t height = grey->header->biHeight;
  if (width <= 0 || height <= 0 || grey->stride < width) return nullptr;
  auto image = std::make_shared<morvane::Image>();
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // Stored rows run bottom-up and may be padded to the stride: at height 100, output row 0 comes
    // from stored row 99, and only width bytes are taken.
    const uint8_t* row = grey->bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(grey->stride);
    std::copy(row, row + width, image->pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  return image;
}

// The bits must be those m_pageBitmap describes, since its size, stride and polarity decide how
// they are read.
morvane::ImagePtr CPageRecognizer::MakeBilevelImage(std::span<const uint8_t> bits) const {
  return PageBitmapToImage(m_pageBitmap, bits);
}
