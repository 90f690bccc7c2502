#pragma once
// Records from device-independent bitmaps: an info header with separate palette
// and pixels, or a packed bitmap (header, colour table and pixels in one block).

#include <cstddef>
#include <cstdint>

struct TBitmapInfoHeader;
struct TRgbQuad;
struct TImageRec;

// A new record from a header and the bitmap's pixels, which must hold
// stride * height bytes. The record keeps the library's palette; a palette whose
// entry 0 is darker than entry 1 makes the record inverted, so that set bits are
// black. Null for an unsupported bit count or missing header or pixels.
TImageRec* ImageFromDib(const TBitmapInfoHeader* header, const TRgbQuad* palette, const uint8_t* bits);

// Fills an empty record from the size bytes of a packed bitmap: 1, 4, 8, 24 or
// 32 bits a pixel, resolution rounded to whole dots per inch. -1 for another bit
// count or a bitmap whose pixels do not fit in size.
[[nodiscard]] int ImageFromDibHandle(const uint8_t* packed, size_t size, TImageRec* record);
TImageRec* ImageNewFromDibHandle(const uint8_t* packed, size_t size);

// True when palette entry 0 is darker than entry 1 (sums of the three colours).
bool PaletteStartsDark(const TRgbQuad* palette);
