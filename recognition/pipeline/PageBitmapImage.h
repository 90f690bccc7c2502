#pragma once
// A page of the image library as the 1-bit page recognition reads.

#include <cstdint>
#include <span>

#include "recognition/page/PageBitmap.h"

struct TImageRec;

// The page image keeps paper as set bits, so the page is described with
// polarity 1. False for anything but a bilevel page that the run tables can
// hold; bits then stays empty.
bool DescribeImagePage(const TImageRec& page, TPageBitmap& out, std::span<const uint8_t>& bits);
// The page's lengths from its stored resolution.
TPageLengths ImagePageLengths(const TImageRec& page);
