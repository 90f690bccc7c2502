#pragma once
// The 1-bit page handed to the run-length builders, and the page lengths that
// recognition measures everything in.
//
// The bits are not part of the record: they are rows stored bottom-up (the last
// stride bytes hold the top row), the most significant bit of a byte leftmost.

#include <cstdint>

// Largest page extent (and number of bits a row encodes) that the 16-bit run
// tables and page coordinates can hold.
constexpr int kMaxPageExtent = 32767;

struct TPageBitmap {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t stride = 0;  // bytes a row, a multiple of 4
  uint32_t size = 0;    // stride times height
  // Nonzero: a clear bit is ink and a set bit paper (the page recogniser's
  // pages). 0: a set bit is ink.
  uint16_t polarity = 0;
};

// Bytes a row of a 1-bit page of that width, padded to 4 bytes.
int PageBitmapStride(int width);

// Describes a page of bottom-up rows with the given stride. False, leaving out
// untouched, when the page cannot be recognised: no pixels, a stride that is
// not a multiple of 4 or too short for the width, or a width, height or encoded
// row (stride times 8) beyond kMaxPageExtent, which the 16-bit tables would wrap.
bool DescribePageBitmap(int32_t width, int32_t height, int32_t stride, TPageBitmap& out,
                        uint16_t polarity = 1);

// True when the page is one DescribePageBitmap accepts and bitsLength bytes
// hold all its rows.
bool IsEncodablePage(const TPageBitmap& page, uint64_t bitsLength);

// The lengths of one page: dpi, the unit length U (1 below 128 dpi, else
// dpi / 64) and the long length L (dpi / 6).
struct TPageLengths {
  int16_t dpi = 0;
  int16_t unit = 0;
  int16_t sixth = 0;
};

// From the page's resolution in pixels per metre; a page without one counts
// as 300 dpi.
TPageLengths PageLengthsFromResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre);

// Dots per inch of a resolution in pixels per metre. The image library keeps
// a page's resolution as dpi times 39, so a whole multiple of 39 is read its
// way; any other value is a true resolution.
double DotsPerInchOf(int32_t pixelsPerMetre);
