#pragma once
// The 1-bit page as the recognition engine's 8-bit image.

#include <cstdint>
#include <span>

#include "recognition/classifiers/EngineImage.h"

struct TPageBitmap;

// One byte a pixel of the 1-bit page, row 0 at the top: 255 for paper and 0
// for ink, whichever polarity the page has. Null when the bits do not hold
// the page. room, when given, is an image nothing else holds, whose memory
// the page is written into.
morvane::ImagePtr PageBitmapToImage(const TPageBitmap& page, std::span<const uint8_t> bits,
                                    morvane::ImagePtr room = {});
