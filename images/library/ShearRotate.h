#pragma once
// Turning a bitmap in place by three shears (rows, columns, rows), keeping its
// size: the deskew of small angles. A positive angle turns clockwise on the
// screen. Rows are counted from the bottom, as they lie in memory. Uncovered
// pixels become set bits in bilevel bitmaps and zero bytes in others.

#include <cstdint>

#include "images/library/ImageRec.h"

// 1 when the bitmap was turned; 0 when enable is 0 or its bit count is not 1,
// 8, 16 or 24. Null bits: the pixels follow the header and its colour table.
int ShearRotate(TBitmapInfoHeader* header, double degrees, int enable, uint8_t* bits);
// The same on the record a handle holds; 0 for a handle without one.
int ShearRotate(TImageHandle handle, double degrees, int enable, uint8_t* bits);
// The same on a record's header and pixels; 0 for a record without them.
int ImageShearRotate(TImageRec* record, double degrees, int enable);

struct TShearBitmap {
  uint8_t* bits;  // bottom row
  int width;
  int height;
  int bitsPerPixel;
  int stride;
};

// Moves row r (from the bottom) by n pixels, positive to the right.
void ShiftRow(const TShearBitmap& bitmap, int row, int n);
// Moves column x by n rows, positive towards the top.
void ShiftColumn(const TShearBitmap& bitmap, int x, int n);
