/*
 * Copies, fills and measures parts of a record, reaching rows from the top through ImageGetRow.
 * ImageCrop trims the size to the page and leaves the other checks and the copying to
 * ImageExtract, which moves whole bytes or, for bilevel pages, has CopyBitRun realign the bits. Of
 * the two measures, ImageIsUniform looks only at pixels within the width, while ImageSetBitRatio
 * counts whole bytes whatever the pixel type.
 */
#include "images/library/ImageRegion.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "images/library/ImageRec.h"

namespace {

// Copies width pixels starting at pixel x of a bilevel row; the bits after the
// last pixel of the destination row are cleared.
void CopyBitRun(uint8_t* out, int outBytes, const uint8_t* in, int inBytes, int x, int width) {
  // With x = 10 the run starts in byte 1 at shift 2, so each output byte joins the low six bits of
  // one source byte to the top two of the next.
  const int first = x >> 3;
  const int shift = x & 7;
  const int used = (width + 7) >> 3;
  for (int k = 0; k < used; ++k) {
    // The run may end in the last byte of the source row; zero then stands in for the byte after
    // it, which must not be read.
    const unsigned high = in[first + k];
    const unsigned low = first + k + 1 < inBytes ? in[first + k + 1] : 0;
    out[k] = static_cast<uint8_t>(shift == 0 ? high : (high << shift) | (low >> (8 - shift)));
  }
  // A width of 10 uses two bytes, and the mask 0xC0 keeps the two pixels of the second.
  if (width & 7) out[used - 1] &= static_cast<uint8_t>(0xFF << (8 - (width & 7)));
  std::memset(out + used, 0, static_cast<size_t>(outBytes - used));
}

}  // namespace

int ImageExtract(TImageRec* destination, const TImageRec* source, int x, int y, int width, int height) {
  if (!destination || !source || !source->header) return kImageErrBadArgument;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  // The sums are made in 64 bits, since x + width could overflow an int and slip past the test.
  if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t{x} + width > w || int64_t{y} + height > h) {
    return kImageErrBadArgument;
  }
  const int type = ImageGetType(source);
  // Stays 0 for bilevel, which is copied by bits; palette and 4-bit records end in the default
  // case.
  int bytesPerPixel = 0;
  switch (type) {
    case kPixelBilevel: break;
    case kPixelGrey: bytesPerPixel = 1; break;
    case kPixelTwoByte: bytesPerPixel = 2; break;
    case kPixelRgb: bytesPerPixel = 3; break;
    case kPixelRgba: bytesPerPixel = 4; break;
    default: return kImageErrBadArgument;
  }
  const int status = ImageCreate(destination, height, width, type);
  if (status != kImageOk) return status;
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = ImageGetRow(source, y + row);
    uint8_t* out = ImageGetRow(destination, row);
    if (type == kPixelBilevel) {
      CopyBitRun(out, destination->stride, in, source->stride, x, width);
    } else {
      std::memcpy(out, in + static_cast<size_t>(x) * bytesPerPixel, static_cast<size_t>(width) * bytesPerPixel);
    }
  }
  // Source pixel (x, y) is pixel (0, 0) of the new record, hence the negative move and no turn.
  ImageMoveOrigin(source, destination, -x, -y, 0);
  return kImageOk;
}

TImageRec* ImageCrop(const TImageRec* record, int x, int y, int width, int height) {
  if (!record || !record->header) return nullptr;
  // On a page 100 wide, x = 90 and width = 30 leave a width of 10. Only the size is trimmed: a
  // negative x, or one at or past the right edge, is refused by ImageExtract.
  if (int64_t{x} + width >= ImageGetWidth(record)) width = ImageGetWidth(record) - x;
  if (int64_t{y} + height >= ImageGetHeight(record)) height = ImageGetHeight(record) - y;
  TImageRecPtr crop(ImageNew());
  if (!crop || ImageExtract(crop.get(), record, x, y, width, height) != kImageOk) return nullptr;
  return crop.release();
}

// Works bit by bit, so neighbours in a shared byte keep their values; a width or height of zero or
// less changes nothing and still returns 0.
int ImageFillBits(TImageRec* record, int x, int y, int width, int height, int set) {
  if (ImageGetType(record) != kPixelBilevel) return kImageErrGeneral;
  for (int row = y; row < y + height; ++row) {
    uint8_t* bytes = ImageGetRow(record, row);
    for (int col = x; col < x + width; ++col) {
      const auto mask = static_cast<uint8_t>(0x80 >> (col & 7));
      if (set) {
        bytes[col >> 3] |= mask;
      } else {
        bytes[col >> 3] &= static_cast<uint8_t>(~mask);
      }
    }
  }
  return kImageOk;
}

int ImageIsUniform(const TImageRec* record) {
  if (!record || !record->header) return 0;
  const int bits = ImageGetBitCount(record);
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  if (bits == 1 || bits == 4) {
    // At 4 bits the even column lies in the high half of the byte.
    auto pixel = [bits](const uint8_t* row, int x) {
      return bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    };
    const int first = pixel(ImageGetRow(record, 0), 0);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = ImageGetRow(record, y);
      for (int x = 0; x < w; ++x) {
        if (pixel(row, x) != first) return 0;
      }
    }
    return 1;
  }
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  const size_t bytesPerPixel = static_cast<size_t>(bits / 8);
  const uint8_t* first = ImageGetRow(record, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = ImageGetRow(record, y);
    for (int x = 0; x < w; ++x) {
      // Raw bytes are compared: in a palette image two indices differ even if their colours are
      // equal, and at 32 bits the fourth byte counts too.
      if (std::memcmp(row + x * bytesPerPixel, first, bytesPerPixel) != 0) return 0;
    }
  }
  return 1;
}

double ImageSetBitRatio(const TImageRec* record) {
  // A width of 20 counts two bytes and leaves out the last four pixels; a width below 8 counts its
  // single byte whole, padding bits included.
  const int bytes = ImageGetWidth(record) / 8 > 0 ? ImageGetWidth(record) / 8 : 1;
  const int h = ImageGetHeight(record);
  int64_t set = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = ImageGetRow(record, y);
    for (int i = 0; i < bytes; ++i) set += std::popcount(static_cast<unsigned>(row[i]));
  }
  return static_cast<double>(set) / (8.0 * bytes * h);
}
