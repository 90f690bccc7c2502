#pragma once
// Functions on image handles (the address of a cell owning a record),
// the form in which scanned pages and previews travel. Inside a page-image
// object and behind a handle, a bilevel page keeps its background as set bits.
// Each returns -1 for a null handle or a handle without a record unless stated.

#include <cstdint>

#include "images/library/ImageRec.h"

// A stand-alone cell with a new record: a copy of the packed bitmap at header
// when given, else an uninitialised bilevel page of the given size. The page is
// then normalised.
[[nodiscard]] int GearNew(int height, int width, const TBitmapInfoHeader* packedBitmap, TImageHandle* out);
// Frees the record and the cell and clears the caller's handle.
int GearFree(TImageHandle* handle);
bool GearHasImage(TImageHandle handle);
// True when the record exists and every pixel is alike.
bool GearIsBlank(TImageHandle handle);
[[nodiscard]] int GearGetHeader(TImageHandle handle, TBitmapInfoHeader** out);
[[nodiscard]] int GearGetBits(TImageHandle handle, uint8_t** out);

// Thresholds in place; a page that was not bilevel is then normalised.
[[nodiscard]] int GearImageToBilevel(TImageHandle handle, int threshold);
[[nodiscard]] int GearImageToGrey(TImageHandle handle);
[[nodiscard]] int GearImageInvert(TImageHandle handle);
// With another handle, takes its first two palette entries; otherwise a bilevel
// page with fewer than half its bits set is inverted (background = set bits)
// and gets the palette white, black.
[[nodiscard]] int GearNormalizeBilevel(TImageHandle handle, TImageHandle other);
// Exact: turns by 360 - (whole degrees) with a new canvas. Otherwise the shear
// rotation by degrees in place.
[[nodiscard]] int GearRotate(TImageHandle handle, double degrees, int exact);

// Pixels per metre over 1, unit code 2.
int GearGetResolution(TImageHandle handle, int* xNumerator, int* xDenominator, int* yNumerator,
                      int* yDenominator, int* unit);
// Unit 3: dots per inch; unit 2: pixels per metre; other units change nothing.
// A zero denominator is an unknown resolution: 200 dpi.
[[nodiscard]] int GearSetResolution(TImageHandle handle, int xNumerator, int xDenominator, int yNumerator, int yDenominator,
                      int unit);
// Rounded dots per inch, (0, 0) without a record; the record's resolution is
// rewritten in whole dots per inch. A missing or zero resolution reads as 200.
int GearGetDpi(int* xDpi, int* yDpi, TImageHandle handle);
double DpiToPpm(double dpi);
int DpiToPpmInt(double dpi);

// The number of pages of an image file: 0, -2040 for a compressed BMP, -1 for
// anything else that cannot be read.
[[nodiscard]] int CountImagePages(const char* path, int* count);
