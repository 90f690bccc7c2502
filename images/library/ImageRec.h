#pragma once
// The image library's page record: a bottom-up device-independent bitmap in one
// heap block (info header, palette, pixel rows) with the bookkeeping that lets a
// derived image know where it lies in the image it came from.
//
// Every function returns 0 for success and a negative status on failure, or a
// pointer that is null on failure. Nothing here throws.

#include <cstdint>
#include <memory>

// The 40-byte info header of a device-independent bitmap, as stored in BMP
// files and packed bitmaps.
struct TBitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(TBitmapInfoHeader) == 40);

struct TRgbQuad {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};
static_assert(sizeof(TRgbQuad) == 4);

// Pixel-type codes, derived from the bit count (ImageGetType).
enum PixelType : int {
  kPixelBilevel = 0,   // 1 bit; a set bit is black
  kPixelGrey = 1,      // 8 bits, 0 black to 255 white, identity grey palette
  kPixelRgb = 2,       // 24 bits
  kPixelPalette = 3,   // 8 bits with any other palette
  kPixelGrey16 = 4,    // 4 bits, 16 grey levels
  kPixelRgba = 6,      // 32 bits
  kPixelTwoByte = 7,   // 16 bits, the first byte taken as the grey level
  kPixelUnknown = -4,
};

// Status codes shared by the whole image library.
enum ImageStatus : int {
  kImageOk = 0,
  kImageErrGeneral = -1,       // out of memory or general failure
  kImageErrBmpWrite = -2,      // BMP not written
  kImageErrBadArgument = -4,   // bad argument or unsupported pixel type
  kImageErrTiffCreate = -5,    // TIFF file not created
  kImageErrPageMissing = -2006,
  kImageErrNotPages = -2010,   // file not readable as pages
  kImageErrCompressedBmp = -2040,
};

// Resolution of a record that does not know its own (pixels per metre).
constexpr int kDefaultPpm = 7800;
constexpr int kDefaultDpi = 200;

struct TImageRec {
  TBitmapInfoHeader* header;  // owns the block: header, palette, pixel rows
  uint8_t* bits;              // bottom row
  int32_t stride;             // bytes per row, a multiple of 4
  uint8_t* topRow;            // bits + (height - 1) * stride
  int32_t tag;                // carried along by copies and derived images
  double originX;             // origin in the coordinates of the source image
  double originY;
  double angle;               // accumulated rotation in radians
};

// Bytes per row for the given width and bit count: rows padded to 4 bytes.
int32_t ImageStrideFor(int32_t width, int bitsPerPixel);

// Builds the block for the pixel type (palette as the library makes it, 200 dpi)
// and sets bits, stride and topRow; the pixel bytes are not cleared. An existing
// block is not freed: callers release first. -4 for an unsupported type or a
// size the header cannot describe, -1 when memory runs out.
[[nodiscard]] int ImageCreate(TImageRec* record, int height, int width, int pixelType);
// A record with every field zero, or null.
TImageRec* ImageNew();
// A new bilevel record with uninitialised pixels, or null.
TImageRec* ImageNewBilevel(int height, int width);
// Deep copy: size, type, pixels, palette, origin, angle and tag; the resolution
// is truncated to a whole number of dots per inch (ppm / 39 * 39).
[[nodiscard]] int ImageCopy(TImageRec* destination, const TImageRec* source);
// Frees the block and clears the record.
void ImageRelease(TImageRec* record);
// Releases and frees the record itself; null is allowed.
void ImageFree(TImageRec* record);

// The owner of a record made by ImageNew (or a function that answers a new
// record): the record and its block are freed with it.
struct TImageRecDeleter {
  void operator()(TImageRec* record) const { ImageFree(record); }
};
using TImageRecPtr = std::unique_ptr<TImageRec, TImageRecDeleter>;

// The owner of the block of a record kept by value (a local working record):
// the block is released with it, the record itself is not freed.
struct TImageBlockDeleter {
  void operator()(TImageRec* record) const { ImageRelease(record); }
};
using TImageBlockGuard = std::unique_ptr<TImageRec, TImageBlockDeleter>;

// Address of a cell that owns a record: a page-image object's image field or
// a stand-alone cell. Pages travel between scanning and documents so.
using TImageHandle = TImageRecPtr*;

// Palette entries that follow a header: biClrUsed, or 2^bits when that is 0
// and the bit count is 8 or less; none above 8 bits.
int PaletteEntryCount(const TBitmapInfoHeader* header);
bool IsGreyRamp(const TRgbQuad* palette);
int ImageGetType(const TImageRec* record);
TRgbQuad* ImageGetPalette(const TImageRec* record);

int ImageGetWidth(const TImageRec* record);
int ImageGetHeight(const TImageRec* record);
int ImageGetStride(const TImageRec* record);
int ImageGetBitCount(const TImageRec* record);
// 0 for a null record.
int ImageBitCountOf(const TImageRec* record);
uint8_t* ImageGetBits(const TImageRec* record);
TBitmapInfoHeader* ImageGetHeader(const TImageRec* record);
// Row n counted from the top.
uint8_t* ImageGetRow(const TImageRec* record, int n);
// Added to a row pointer to reach the row below it.
int ImageGetRowStep(const TImageRec* record);
// Returns the height.
int ImageGetSize(const TImageRec* record, int* width, int* height);

// Dots per inch = pixels per metre / 39. A record whose resolution is missing or
// zero reads as 200 dpi, so no caller divides by a zero resolution.
int ImageGetXDpi(const TImageRec* record);
// Whole dots per inch of a resolution as a record keeps it (200 for none).
int ImageDpiOfPpm(int32_t pixelsPerMetre);
int ImageGetYDpi(const TImageRec* record);
// Stores dpi * 39 pixels per metre.
void ImageSetXDpi(TImageRec* record, int dpi);
void ImageSetYDpi(TImageRec* record, int dpi);
void ImageSetXPpm(TImageRec* record, int ppm);
void ImageSetYPpm(TImageRec* record, int ppm);

// Places destination in the coordinates of source's own source after a turn by
// angle (radians) and a move by (dx, dy); carries the tag along.
void ImageMoveOrigin(const TImageRec* source, TImageRec* destination, double dx, double dy, double angle);
