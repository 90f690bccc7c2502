/*
 * Shrinks bilevel pages to grey by counting the black pixels under each output pixel, and
 * thresholds the result when a bilevel preview is wanted. ImageScaleBilevel reduces into a local
 * grey record and hands that to ImageThreshold. ImageReduceToGrey passes an exact halving on to
 * ImageHalveToGrey, which takes four output pixels at a time from a table, and counts bits block
 * by block for other sizes. Destinations are filled by ImageCreate, so they must come in without a
 * block of their own.
 */
#include "images/library/ImageReduce.h"

#include <array>
#include <bit>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"

namespace {

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
int BitAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Level of a 2 x 2 block from its count of black pixels.
uint8_t BlockLevel(int black) { return static_cast<uint8_t>(((4 - black) * 255) >> 2); }

void BuildHalveTable(std::array<uint32_t, 65536>& table) {
  for (unsigned upper = 0; upper < 256; ++upper) {
    for (unsigned lower = 0; lower < 256; ++lower) {
      uint32_t word = 0;
      for (int k = 0; k < 4; ++k) {
        // Blocks run from the left, so k = 0 takes bits 7 and 6 of both bytes.
        const int shift = 6 - 2 * k;
        const int black = std::popcount((upper >> shift) & 3u) + std::popcount((lower >> shift) & 3u);
        // An upper byte 0xC0 over a lower 0x80 has three black pixels in its first block and none
        // in the others: levels 63, 255, 255, 255, word 0xFFFFFF3F.
        word |= static_cast<uint32_t>(BlockLevel(black)) << (8 * k);
      }
      table[(upper << 8) | lower] = word;
    }
  }
}

// Set pixels of one row between columns from (inclusive) and to (exclusive).
int CountRow(const uint8_t* row, int from, int to) {
  // Single bits up to a byte boundary, then whole bytes, then the rest: columns 5 to 18 read bits
  // 5 to 7, byte 1, then bits 16 and 17.
  int count = 0;
  while (from < to && (from & 7)) count += BitAt(row, from++);
  while (from + 8 <= to) {
    const uint8_t byte = row[from >> 3];
    if (byte) count += std::popcount(static_cast<unsigned>(byte));
    from += 8;
  }
  while (from < to) count += BitAt(row, from++);
  return count;
}

}  // namespace

const uint32_t* HalveTable() {
  static std::array<uint32_t, 65536> table;
  static std::once_flag once;
  // Threads that arrive during the first call wait here until the table is complete.
  std::call_once(once, [] { BuildHalveTable(table); });
  return table.data();
}

int ImageHalveToGrey(TImageRec* destination, const TImageRec* source) {
  if (!destination || ImageGetType(source) != kPixelBilevel) return kImageErrBadArgument;
  // An odd last column or row is dropped, so row 2 * i + 1 below always exists.
  const int outW = ImageGetWidth(source) / 2;
  const int outH = ImageGetHeight(source) / 2;
  const int status = ImageCreate(destination, outH, outW, kPixelGrey);
  if (status != kImageOk) return status;
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));
  const uint32_t* table = HalveTable();
  // One source byte yields four output pixels: for outW = 10 the table gives eight and the loop
  // after it the last two.
  const int wholeBytes = outW / 4;
  for (int i = 0; i < outH; ++i) {
    const uint8_t* upper = ImageGetRow(source, 2 * i);
    const uint8_t* lower = ImageGetRow(source, 2 * i + 1);
    uint8_t* out = ImageGetRow(destination, i);
    for (int b = 0; b < wholeBytes; ++b) {
      const uint32_t word = table[(upper[b] << 8) | lower[b]];
      for (int k = 0; k < 4; ++k) out[4 * b + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    for (int j = 4 * wholeBytes; j < outW; ++j) {
      const int black = BitAt(upper, 2 * j) + BitAt(upper, 2 * j + 1) + BitAt(lower, 2 * j) + BitAt(lower, 2 * j + 1);
      out[j] = BlockLevel(black);
    }
  }
  return kImageOk;
}

int ImageReduceToGrey(TImageRec* destination, const TImageRec* source, int width, int height) {
  if (!destination || ImageGetType(source) != kPixelBilevel) return kImageErrBadArgument;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  // The table rounds differently from the formula below: one black pixel in four gives 191 there
  // and 192 here.
  if (width == w / 2 && height == h / 2) return ImageHalveToGrey(destination, source);
  const int status = ImageCreate(destination, height, width, kPixelGrey);
  if (status != kImageOk) return status;
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));

  std::vector<int> columns;
  try {
    columns.resize(static_cast<size_t>(width) + 1);
  } catch (const std::bad_alloc&) {
    ImageRelease(destination);
    return kImageErrGeneral;
  }
  // Output pixel i covers source columns from columns[i] up to columns[i + 1]: w = 10 and width =
  // 4 give 0, 2, 5, 7, 10. The product is taken in 64 bits so that it cannot overflow.
  for (int i = 0; i < width; ++i) columns[i] = static_cast<int>(int64_t{i} * w / width);
  columns[width] = w;
  for (int j = 0; j < height; ++j) {
    const int top = static_cast<int>(int64_t{j} * h / height);
    int bottom = static_cast<int>(int64_t{j + 1} * h / height);
    if (bottom > h) bottom = h;
    // When enlarging, both bounds can coincide; one row is then taken, which also keeps area above
    // zero.
    if (bottom <= top) bottom = top + 1;
    uint8_t* out = ImageGetRow(destination, j);
    for (int i = 0; i < width; ++i) {
      const int left = columns[i];
      const int right = columns[i + 1] > left ? columns[i + 1] : left + 1;
      int64_t set = 0;
      for (int y = top; y < bottom; ++y) set += CountRow(ImageGetRow(source, y), left, right);
      const int64_t area = int64_t{bottom - top} * (right - left);
      // The share is cut to a whole number before subtracting: one set pixel in six gives 255 - 42
      // = 213.
      out[i] = static_cast<uint8_t>(255 - 255 * set / area);
    }
  }
  return kImageOk;
}

TImageRec* ImageScaleBilevel(const TImageRec* source, int width, int height, int threshold) {
  TImageRec grey{};
  const TImageBlockGuard greyBlock(&grey);
  if (ImageReduceToGrey(&grey, source, width, height) != kImageOk) return nullptr;
  TImageRecPtr scaled(ImageNew());
  if (!scaled || ImageThreshold(scaled.get(), &grey, threshold) != kImageOk) return nullptr;
  return scaled.release();
}
