/*
 * Slides rows, then columns, then rows again inside the bitmap's own buffer, each by a whole
 * number of pixels set by its distance from the middle. The handle and record entries end in the
 * header version, which describes the pixels once in a TShearBitmap for ShiftRow and ShiftColumn.
 * What one pass pushes over an edge is lost to the next, since the canvas keeps its size.
 */
#include "images/library/ShearRotate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "images/library/ImageRec.h"

namespace {

// Sets (bilevel) or clears (wider pixels) the bits after the last pixel.
void FillPadding(const TShearBitmap& bitmap, uint8_t* row) {
  // Bit 0 is the 0x80 of the first byte: a bilevel row 10 wide with a stride of 4 gets bits 10 to
  // 31 set.
  const int64_t usedBits = int64_t{bitmap.width} * bitmap.bitsPerPixel;
  const bool set = bitmap.bitsPerPixel == 1;
  for (int64_t bit = usedBits; bit < int64_t{bitmap.stride} * 8; ++bit) {
    const auto mask = static_cast<uint8_t>(0x80 >> (bit & 7));
    if (set) {
      row[bit >> 3] |= mask;
    } else {
      row[bit >> 3] &= static_cast<uint8_t>(~mask);
    }
  }
}

// Moves a whole row of bytes by count bytes (positive to the right).
void MoveBytes(uint8_t* row, int length, int count, uint8_t fill) {
  const int k = std::abs(count);
  // Past this test length - k is positive, as the size_t casts below need.
  if (k >= length) {
    std::memset(row, fill, static_cast<size_t>(length));
    return;
  }
  if (count > 0) {
    std::memmove(row + k, row, static_cast<size_t>(length - k));
    std::memset(row, fill, static_cast<size_t>(k));
  } else {
    std::memmove(row, row + k, static_cast<size_t>(length - k));
    std::memset(row + length - k, fill, static_cast<size_t>(k));
  }
}

// Moves a bilevel row by fewer than 8 bits, shifting ones in.
void ShiftBits(uint8_t* row, int length, int bits, bool right) {
  if (bits == 0) return;
  if (right) {
    // Runs from the end so that row[i - 1] is still unshifted when its low bits are carried over;
    // the left shift runs the other way for the same reason.
    for (int i = length - 1; i > 0; --i) {
      row[i] = static_cast<uint8_t>((row[i] >> bits) | (row[i - 1] << (8 - bits)));
    }
    row[0] = static_cast<uint8_t>((row[0] >> bits) | (0xFF << (8 - bits)));
  } else {
    for (int i = 0; i < length - 1; ++i) {
      row[i] = static_cast<uint8_t>((row[i] << bits) | (row[i + 1] >> (8 - bits)));
    }
    row[length - 1] = static_cast<uint8_t>((row[length - 1] << bits) | (0xFF >> (8 - bits)));
  }
}

uint8_t* RowFromBottom(const TShearBitmap& bitmap, int r) {
  return bitmap.bits + static_cast<size_t>(r) * static_cast<size_t>(bitmap.stride);
}

void CopyPixel(const TShearBitmap& bitmap, int x, int fromRow, int toRow) {
  const uint8_t* from = RowFromBottom(bitmap, fromRow);
  uint8_t* to = RowFromBottom(bitmap, toRow);
  if (bitmap.bitsPerPixel == 1) {
    const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
    // Only one bit may change: the other seven belong to neighbouring columns.
    to[x >> 3] = static_cast<uint8_t>((to[x >> 3] & ~mask) | (from[x >> 3] & mask));
  } else {
    const size_t n = static_cast<size_t>(bitmap.bitsPerPixel / 8);
    std::memcpy(to + x * n, from + x * n, n);
  }
}

void FillPixel(const TShearBitmap& bitmap, int x, int r) {
  uint8_t* row = RowFromBottom(bitmap, r);
  if (bitmap.bitsPerPixel == 1) {
    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  } else {
    const size_t n = static_cast<size_t>(bitmap.bitsPerPixel / 8);
    std::memset(row + x * n, 0, n);
  }
}

int ShiftAmount(double slope, int distance) { return static_cast<int>(slope * distance + 0.5); }

}  // namespace

void ShiftRow(const TShearBitmap& bitmap, int row, int n) {
  if (n == 0) return;
  uint8_t* bytes = RowFromBottom(bitmap, row);
  const int k = std::abs(n);
  if (bitmap.bitsPerPixel == 1) {
    // The padding must be ones before a left shift, which draws it into the last pixels; the
    // second call restores it after a right shift has pushed pixels there. For n = -11 the row
    // goes 3 bits left, then 1 byte.
    FillPadding(bitmap, bytes);
    ShiftBits(bytes, bitmap.stride, k % 8, n > 0);
    MoveBytes(bytes, bitmap.stride, n > 0 ? k / 8 : -(k / 8), 0xFF);
    FillPadding(bitmap, bytes);
    return;
  }
  const int pixelBytes = bitmap.bitsPerPixel / 8;
  const int64_t moved = int64_t{k} * pixelBytes;
  const int count = moved > bitmap.stride ? bitmap.stride : static_cast<int>(moved);
  FillPadding(bitmap, bytes);
  MoveBytes(bytes, bitmap.width * pixelBytes, n > 0 ? count : -count, 0);
  FillPadding(bitmap, bytes);
}

void ShiftColumn(const TShearBitmap& bitmap, int x, int n) {
  if (n == 0) return;
  const int h = bitmap.height;
  const int k = std::abs(n) < h ? std::abs(n) : h;
  if (n > 0) {
    // Starts at the top so that each source row, k lower, is read before it is overwritten; with k
    // equal to h nothing is copied.
    for (int r = h - 1; r >= k; --r) CopyPixel(bitmap, x, r - k, r);
    for (int r = 0; r < k; ++r) FillPixel(bitmap, x, r);
  } else {
    for (int r = 0; r < h - k; ++r) CopyPixel(bitmap, x, r + k, r);
    for (int r = h - k; r < h; ++r) FillPixel(bitmap, x, r);
  }
}

int ShearRotate(TBitmapInfoHeader* header, double degrees, int enable, uint8_t* bits) {
  if (!enable || !header) return 0;
  const int b = header->biBitCount;
  if (b != 1 && b != 8 && b != 16 && b != 24) return 0;
  if (header->biWidth <= 0 || header->biHeight <= 0 || !std::isfinite(degrees)) return 0;
  if (!bits) {
    bits = reinterpret_cast<uint8_t*>(header) + header->biSize + 4 * static_cast<size_t>(PaletteEntryCount(header));
  }
  const TShearBitmap bitmap{bits, header->biWidth, header->biHeight, b, ImageStrideFor(header->biWidth, b)};
  const double a = degrees / 180 * 3.14159265359;
  // Shears of -tan(a/2), sin(a) and -tan(a/2) together make a rotation by a. At 2 degrees and
  // height 1000 the top row, r = 999, gives -0.01746 * -499 + 0.5 = 9.2 and moves 9 pixels right.
  const double t = -std::tan(a / 2);
  const double s = std::sin(a);
  const int w = bitmap.width;
  const int h = bitmap.height;
  for (int r = 0; r < h; ++r) ShiftRow(bitmap, r, ShiftAmount(t, h / 2 - r));
  for (int x = 0; x < w; ++x) ShiftColumn(bitmap, x, ShiftAmount(s, w / 2 - x));
  for (int r = 0; r < h; ++r) ShiftRow(bitmap, r, ShiftAmount(t, h / 2 - r));
  return 1;
}

int ShearRotate(TImageHandle handle, double degrees, int enable, uint8_t* bits) {
  if (!handle || !*handle || !(*handle)->header) return 0;
  return ShearRotate((*handle)->header, degrees, enable, bits ? bits : (*handle)->bits);
}

// Unlike the handle version, refuses null pixels instead of taking those behind the header.
int ImageShearRotate(TImageRec* record, double degrees, int enable) {
  if (!record || !record->header || !record->bits) return 0;
  return ShearRotate(record->header, degrees, enable, record->bits);
}
