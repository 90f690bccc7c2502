/*
 * Creates, copies, frees and describes page images held as a bitmap header, a palette and pixels
 * in one allocated block. ImageCreate lays out the block and sets the record's pointers into it,
 * and the accessors work from those pointers and the header. Rows are stored bottom up, so the top
 * row lies last in memory. Resolution is kept in pixels per metre and converted to dots per inch
 * by the whole factor 39. Most plain accessors do not check for null, so their callers pass a
 * created record.
 */
#include "images/library/ImageRec.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// paletteEntries is also the room set aside between header and pixels; 0 means the pixels follow
// the header directly.
struct TTypeLayout {
  int bitsPerPixel;
  int paletteEntries;
};

// Layout of each pixel type; false for codes the library does not create.
bool LayoutOf(int pixelType, TTypeLayout& layout) {
  switch (pixelType) {
    case kPixelBilevel: layout = {1, 2}; return true;
    case kPixelGrey:
    case kPixelPalette: layout = {8, 256}; return true;
    case kPixelGrey16: layout = {4, 16}; return true;
    case kPixelTwoByte: layout = {16, 256}; return true;
    case kPixelRgb: layout = {24, 0}; return true;
    case kPixelRgba: layout = {32, 0}; return true;
    default: return false;
  }
}

void FillPalette(TRgbQuad* palette, int pixelType) {
  auto grey = [](int v) {
    const auto b = static_cast<uint8_t>(v);
    return TRgbQuad{b, b, b, 0};
  };
  switch (pixelType) {
    case kPixelBilevel:
      // In a bilevel page a 0 bit is white and a 1 bit is black.
      palette[0] = grey(255);
      palette[1] = grey(0);
      break;
    case kPixelGrey16:
      // 17 spreads 16 levels evenly over the byte, as 17 * 15 is 255.
      for (int i = 0; i < 16; ++i) palette[i] = grey(17 * i);
      break;
    case kPixelGrey:
    case kPixelPalette:
    case kPixelTwoByte:
      for (int i = 0; i < 256; ++i) palette[i] = grey(i);
      break;
    default:
      break;
  }
}

int32_t ClampPpm(int64_t ppm) {
  // An impossible value becomes 0, which DpiOf later reads as kDefaultDpi.
  if (ppm < 0 || ppm > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(ppm);
}

int DpiOf(int32_t ppm) {
  // Whole division drops the remainder: 11700 gives 300 and 11811 gives 302. Below 39 the result
  // is 0 or less and the default is used.
  const int dpi = ppm / 39;
  return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

int32_t ImageStrideFor(int32_t width, int bitsPerPixel) {
  // Rounds a row up to whole 4-byte units: 10 pixels of 1 bit give 41 >> 3 = 5, then 4 bytes, and
  // 33 pixels give 64 >> 3 = 8 bytes. The 64-bit sum cannot overflow, and a row too long for
  // int32_t answers -1, which ImageCreate refuses.
  const int64_t bytes = ((static_cast<int64_t>(width) * bitsPerPixel + 31) >> 3) & ~int64_t{3};
  return bytes > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(bytes);
}

// Each failure returns before the record is touched. On success its pointers are overwritten
// without freeing what they held, so a record that already has a block must go through
// ImageRelease first.
int ImageCreate(TImageRec* record, int height, int width, int pixelType) {
  TTypeLayout layout{};
  if (!record || !LayoutOf(pixelType, layout) || width <= 0 || height <= 0) return kImageErrBadArgument;
  const int32_t stride = ImageStrideFor(width, layout.bitsPerPixel);
  if (stride <= 0) return kImageErrBadArgument;
  // biSizeImage is 32 bits wide: a page it cannot describe is refused.
  const uint64_t pixelBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (pixelBytes > std::numeric_limits<uint32_t>::max()) return kImageErrBadArgument;
  const size_t paletteBytes = sizeof(TRgbQuad) * static_cast<size_t>(layout.paletteEntries);
  // malloc leaves the pixels unset, so whoever creates a page must write every row it will read.
  auto* block = static_cast<uint8_t*>(std::malloc(sizeof(TBitmapInfoHeader) + paletteBytes + pixelBytes));
  if (!block) return kImageErrGeneral;

  auto* header = reinterpret_cast<TBitmapInfoHeader*>(block);
  *header = TBitmapInfoHeader{};
  header->biSize = sizeof(TBitmapInfoHeader);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<uint16_t>(layout.bitsPerPixel);
  header->biCompression = 0;
  header->biSizeImage = static_cast<uint32_t>(pixelBytes);
  header->biXPelsPerMeter = kDefaultPpm;
  header->biYPelsPerMeter = kDefaultPpm;
  header->biClrUsed = static_cast<uint32_t>(layout.paletteEntries);
  header->biClrImportant = static_cast<uint32_t>(layout.paletteEntries);
  FillPalette(reinterpret_cast<TRgbQuad*>(block + sizeof(TBitmapInfoHeader)), pixelType);

  record->header = header;
  record->bits = block + sizeof(TBitmapInfoHeader) + paletteBytes;
  record->stride = stride;
  // The last row in memory is the top of the page: with 3 rows of 4 bytes it starts at bits + 8,
  // and ImageGetRow counts back from there.
  record->topRow = record->bits + static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
  record->tag = 0;
  record->originX = 0;
  record->originY = 0;
  record->angle = 0;
  return kImageOk;
}

TImageRec* ImageNew() {
  // Zeroed memory gives null pointers, so a record without a page can be passed to ImageFree.
  auto* record = static_cast<TImageRec*>(std::calloc(1, sizeof(TImageRec)));
  return record;
}

TImageRec* ImageNewBilevel(int height, int width) {
  TImageRecPtr record(ImageNew());
  if (!record || ImageCreate(record.get(), height, width, kPixelBilevel) != kImageOk) return nullptr;
  return record.release();
}

int ImageCopy(TImageRec* destination, const TImageRec* source) {
  if (!destination || !source || !source->header) return kImageErrBadArgument;
  // Allocates a new block for the destination, so the two records share nothing afterwards.
  const int status = ImageCreate(destination, source->header->biHeight, source->header->biWidth, ImageGetType(source));
  if (status != kImageOk) return status;
  std::memcpy(destination->bits, source->bits,
              static_cast<size_t>(source->stride) * static_cast<size_t>(source->header->biHeight));
  // Rounds down to a multiple of 39, so 11811 becomes 11778; both read as 302 dots per inch.
  destination->header->biXPelsPerMeter = source->header->biXPelsPerMeter / 39 * 39;
  destination->header->biYPelsPerMeter = source->header->biYPelsPerMeter / 39 * 39;
  if (source->header->biBitCount <= 8) {
    const int have = PaletteEntryCount(source->header);
    const int room = PaletteEntryCount(destination->header);
    // Copies no more entries than both sides have. When the source has fewer, the rest keep the
    // grey levels FillPalette gave them.
    std::memcpy(ImageGetPalette(destination), ImageGetPalette(source),
                sizeof(TRgbQuad) * static_cast<size_t>(have < room ? have : room));
  }
  destination->originX = source->originX;
  destination->originY = source->originY;
  destination->angle = source->angle;
  destination->tag = source->tag;
  return kImageOk;
}

void ImageRelease(TImageRec* record) {
  if (!record) return;
  // Palette and pixels lie in the same block as the header, so this one call frees all three.
  // Clearing the record afterwards makes a second release harmless.
  std::free(record->header);
  *record = TImageRec{};
}

void ImageFree(TImageRec* record) {
  if (!record) return;
  ImageRelease(record);
  std::free(record);
}

int PaletteEntryCount(const TBitmapInfoHeader* header) {
  if (!header) return 0;
  // A stated count wins over the one the bit depth implies and is cut to 256, the largest palette
  // used here. With no stated count, 8 bits or fewer imply a full palette, so 4 bits give 16.
  if (header->biClrUsed != 0) return static_cast<int>(header->biClrUsed > 256 ? 256 : header->biClrUsed);
  if (header->biBitCount <= 8) return 1 << header->biBitCount;
  return 0;
}

bool IsGreyRamp(const TRgbQuad* palette) {
  // Reads 256 entries without checking, so ImageGetType confirms the count before it calls this.
  for (int i = 0; i < 256; ++i) {
    if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i) return false;
  }
  return true;
}

int ImageGetType(const TImageRec* record) {
  if (!record || !record->header) return kPixelUnknown;
  switch (record->header->biBitCount) {
    case 1: return kPixelBilevel;
    case 4: return kPixelGrey16;
    case 8:
      // Grey and palette pages both have 8 bits, so the palette decides: only a full ramp, where a
      // pixel's value is its level, counts as grey. Changing one entry turns a grey page into a
      // palette page.
      return PaletteEntryCount(record->header) == 256 && IsGreyRamp(ImageGetPalette(record)) ? kPixelGrey
                                                                                              : kPixelPalette;
    case 16: return kPixelTwoByte;
    case 24: return kPixelRgb;
    case 32: return kPixelRgba;
    default: return kPixelUnknown;
  }
}

TRgbQuad* ImageGetPalette(const TImageRec* record) {
  if (!record || !record->header) return nullptr;
  // Uses the size stated in the header, so a palette after a longer header is found as well.
  return reinterpret_cast<TRgbQuad*>(reinterpret_cast<uint8_t*>(record->header) + record->header->biSize);
}

int ImageGetWidth(const TImageRec* record) { return record->header->biWidth; }
int ImageGetHeight(const TImageRec* record) { return record->header->biHeight; }
int ImageGetStride(const TImageRec* record) { return record->stride; }
int ImageGetBitCount(const TImageRec* record) { return record->header->biBitCount; }
int ImageBitCountOf(const TImageRec* record) {
  return record && record->header ? record->header->biBitCount : 0;
}
uint8_t* ImageGetBits(const TImageRec* record) { return record->bits; }
TBitmapInfoHeader* ImageGetHeader(const TImageRec* record) { return record->header; }
uint8_t* ImageGetRow(const TImageRec* record, int n) {
  // The ptrdiff_t cast keeps the product from overflowing an int on large pages. n must lie from 0
  // to height - 1, which is not checked.
  return record->topRow - static_cast<ptrdiff_t>(n) * record->stride;
}
// Negative because the next row down the page lies earlier in memory; adding it to a row pointer
// moves one row down.
int ImageGetRowStep(const TImageRec* record) { return -record->stride; }
int ImageGetSize(const TImageRec* record, int* width, int* height) {
  if (width) *width = record->header->biWidth;
  if (height) *height = record->header->biHeight;
  return record->header->biHeight;
}

int ImageGetXDpi(const TImageRec* record) { return DpiOf(record->header->biXPelsPerMeter); }
int ImageDpiOfPpm(int32_t pixelsPerMetre) { return DpiOf(pixelsPerMetre); }
int ImageGetYDpi(const TImageRec* record) { return DpiOf(record->header->biYPelsPerMeter); }
// Multiplying in 64 bits lets ClampPpm see a result too large for the field instead of an
// overflowed one.
void ImageSetXDpi(TImageRec* record, int dpi) { record->header->biXPelsPerMeter = ClampPpm(int64_t{dpi} * 39); }
void ImageSetYDpi(TImageRec* record, int dpi) { record->header->biYPelsPerMeter = ClampPpm(int64_t{dpi} * 39); }
// Stores the value as given, without the range check that the setters in dots per inch make.
void ImageSetXPpm(TImageRec* record, int ppm) { record->header->biXPelsPerMeter = ppm; }
void ImageSetYPpm(TImageRec* record, int ppm) { record->header->biYPelsPerMeter = ppm; }

void ImageMoveOrigin(const TImageRec* source, TImageRec* destination, double dx, double dy, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Both coordinates are read before anything is written, so source and destination may be the
  // same record.
  const double x = source->originX;
  const double y = source->originY;
  destination->angle = source->angle + angle;
  // Rotates the origin by angle, in radians, then shifts it: (10, 0) turned by a quarter circle
  // becomes (dx, dy - 10). Angles add up over successive moves.
  destination->originX = c * x + s * y + dx;
  destination->originY = c * y - s * x + dy;
  destination->tag = source->tag;
}
