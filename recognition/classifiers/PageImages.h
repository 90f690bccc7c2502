#pragma once
// The 1-bit page as the recognition engine's 8-bit image.

#include <cstdint>
#include <span>

#include "recognition/classifiers/EngineImage.h"

struct TPageBitmap;
struct TRecogJob;

// One byte a pixel of the 1-bit page, row 0 at the top: 255 for paper and 0
// for ink, whichever polarity the page has. Null when the bits do not hold
// the page. room, when given, is an image nothing else holds, whose memory
// the page is written into.
morvane::ImagePtr PageBitmapToImage(const TPageBitmap& page, std::span<const uint8_t> bits,
                                    morvane::ImagePtr room = {});

// The job's 8-bit grey page as the engine's image, rows top first; null when
// the job has no grey page or its record does not describe one.
morvane::ImagePtr MakeGreyImage(const TRecogJob& job);
// The 1-bit page of these bits (0 ink, 255 paper); null when the bits do not
// hold the page.
morvane::ImagePtr MakeBilevelImage(const TPageBitmap& page, std::span<const uint8_t> bits);
