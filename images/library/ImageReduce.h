#pragma once
// Reductions of bilevel pages into small grey or bilevel previews.

#include <cstdint>

struct TImageRec;

// For a pair of bytes (upper row << 8 | lower row) the four grey levels of its
// 2 x 2 blocks, leftmost in the lowest byte of the word. Built once, on first use.
const uint32_t* HalveTable();

// A grey record of half the width and height: each 2 x 2 block becomes 0, 63,
// 127, 191 or 255 by its count of white pixels.
[[nodiscard]] int ImageHalveToGrey(TImageRec* destination, const TImageRec* source);
// A grey record of the given size: each block's level is 255 less its share of
// set pixels. Larger sizes repeat source pixels.
[[nodiscard]] int ImageReduceToGrey(TImageRec* destination, const TImageRec* source, int width, int height);
// The reduction thresholded at the given level, or null.
TImageRec* ImageScaleBilevel(const TImageRec* source, int width, int height, int threshold);
