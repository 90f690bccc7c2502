/*
 * Creates, frees, converts, turns and measures page records through handles. A handle points to a
 * cell that owns a record, so the record can be replaced while the handle stays the same. RecordOf
 * treats a null handle and an empty cell alike, and most calls answer either with the general
 * error code. New records, and pages newly made bilevel, pass through GearNormalizeBilevel, so
 * that they share one bit convention and palette.
 */
#include "images/gear/GearHandle.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "images/library/BmpFile.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageDib.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageRegion.h"
#include "images/library/Rotate.h"
#include "images/library/ShearRotate.h"

namespace {

constexpr double kMetresPerInch = 0.0254;

TImageRec* RecordOf(TImageHandle handle) { return handle ? handle->get() : nullptr; }

// Pixels per metre for a resolution given as numerator / denominator in a unit.
// A zero denominator, or a value no header can hold, is an unknown resolution.
int PpmFromFraction(int numerator, int denominator, int unit) {
  if (denominator == 0) return DpiToPpmInt(kDefaultDpi);
  // Whole division comes first, so 601 / 2 counts as 300. The 64-bit type keeps the lowest int
  // divided by -1 from overflowing.
  const int64_t value = int64_t{numerator} / denominator;
  // Unit 3 is per inch: 300 / 0.0254 = 11811.02 is cut to 11811. Other units pass through as
  // pixels per metre.
  const double ppm = unit == 3 ? std::trunc(static_cast<double>(value) / kMetresPerInch) : static_cast<double>(value);
  // The range is tested while the value is still a double, because converting one that does not
  // fit in an int is undefined.
  if (ppm < 0 || ppm > std::numeric_limits<int32_t>::max()) return DpiToPpmInt(kDefaultDpi);
  return static_cast<int>(ppm);
}

double DpiOfPpm(int32_t ppm) {
  if (ppm <= 0) return kDefaultDpi;
  double dpi = ppm * kMetresPerInch;
  // Values this high are taken as a hundred times too large: 1181100 pixels per metre give
  // 29999.94, which becomes about 300.
  if (dpi > 7000) dpi /= 100;
  return dpi;
}

}  // namespace

int GearNew(int height, int width, const TBitmapInfoHeader* packedBitmap, TImageHandle* out) {
  if (!out) return kImageErrGeneral;
  // Until release, the smart pointer frees the cell on each early return, and *out is written only
  // on success.
  std::unique_ptr<TImageRecPtr> cell(new (std::nothrow) TImageRecPtr);
  if (!cell) return kImageErrGeneral;
  if (packedBitmap) {
    const int bits = packedBitmap->biBitCount;
    // Rows are padded to whole 32-bit words: 2550 pixels of 1 bit need (2550 + 31) / 32 = 80
    // words, or 320 bytes.
    const size_t rowBytes = ((static_cast<size_t>(bits) * static_cast<size_t>(packedBitmap->biWidth) + 31) / 32) * 4;
    const size_t size = packedBitmap->biSize + 4 * static_cast<size_t>(PaletteEntryCount(packedBitmap)) +
                        rowBytes * static_cast<size_t>(packedBitmap->biHeight);
    // The size above is only meaningful for positive dimensions. A bitmap with a negative height,
    // stored top down, gets no record and ends in the error below.
    if (packedBitmap->biWidth > 0 && packedBitmap->biHeight > 0) {
      cell->reset(ImageNewFromDibHandle(reinterpret_cast<const uint8_t*>(packedBitmap), size));
    }
  } else {
    cell->reset(ImageNewBilevel(height, width));
  }
  if (!*cell) return kImageErrGeneral;
  // The cell holds a record: normalising it cannot fail.
  (void)GearNormalizeBilevel(cell.get(), nullptr);
  *out = cell.release();
  return kImageOk;
}

// The caller's handle is set to null, so a second call returns an error instead of freeing twice.
int GearFree(TImageHandle* handle) {
  if (!handle || !*handle) return kImageErrGeneral;
  // The cell owns its record: deleting it frees both.
  delete *handle;
  *handle = nullptr;
  return kImageOk;
}

bool GearHasImage(TImageHandle handle) { return RecordOf(handle) != nullptr; }

// False also without a record; GearHasImage tells the two cases apart.
bool GearIsBlank(TImageHandle handle) {
  const TImageRec* record = RecordOf(handle);
  return record && ImageIsUniform(record);
}

// The header still belongs to the record, as do the bits from GearGetBits; the caller must not
// free them.
int GearGetHeader(TImageHandle handle, TBitmapInfoHeader** out) {
  const TImageRec* record = RecordOf(handle);
  if (!record || !out) return kImageErrGeneral;
  *out = record->header;
  return kImageOk;
}

int GearGetBits(TImageHandle handle, uint8_t** out) {
  const TImageRec* record = RecordOf(handle);
  if (!record || !out) return kImageErrGeneral;
  *out = record->bits;
  return kImageOk;
}

int GearImageToBilevel(TImageHandle handle, int threshold) {
  TImageRec* record = RecordOf(handle);
  if (!record) return kImageErrGeneral;
  // Read before the conversion, which makes every page bilevel. A page that already was is not
  // normalised here, so this call does not reset its palette.
  const bool wasBilevel = ImageGetType(record) == kPixelBilevel;
  if (ImageToBilevel(record, threshold) != kImageOk) return kImageErrGeneral;
  if (!wasBilevel) (void)GearNormalizeBilevel(handle, nullptr);  // the record is there
  return kImageOk;
}

int GearImageToGrey(TImageHandle handle) {
  TImageRec* record = RecordOf(handle);
  return record && ImageToGrey(record) == kImageOk ? kImageOk : kImageErrGeneral;
}

int GearImageInvert(TImageHandle handle) {
  TImageRec* record = RecordOf(handle);
  return record && Invert(record) == kImageOk ? kImageOk : kImageErrGeneral;
}

// Works in two ways: with another handle it only copies that record's first two colours and leaves
// the pixels alone; without one it settles the bit convention and sets fixed colours.
int GearNormalizeBilevel(TImageHandle handle, TImageHandle other) {
  TImageRec* record = RecordOf(handle);
  if (!record) return kImageErrGeneral;
  TRgbQuad* palette = ImageGetPalette(record);
  if (other) {
    const TImageRec* source = RecordOf(other);
    if (!source || PaletteEntryCount(source->header) < 2 || PaletteEntryCount(record->header) < 2) {
      return kImageErrGeneral;
    }
    palette[0] = ImageGetPalette(source)[0];
    palette[1] = ImageGetPalette(source)[1];
    return kImageOk;
  }
  // Past this point a page with 10 % set bits is inverted to 90 %, while one at half or more keeps
  // its bits. Repeating the call therefore does not flip it back.
  if (ImageGetType(record) != kPixelBilevel) return kImageOk;
  // A bilevel record always inverts.
  if (ImageSetBitRatio(record) < 0.5) (void)Invert(record);
  palette[0] = TRgbQuad{255, 255, 255, 0};
  palette[1] = TRgbQuad{0, 0, 0, 0};
  return kImageOk;
}

int GearRotate(TImageHandle handle, double degrees, int exact) {
  TImageRec* record = RecordOf(handle);
  // Infinity and NaN are refused before either rotation can calculate with them.
  if (!record || !std::isfinite(degrees)) return kImageErrGeneral;
  if (!exact) {
    // This way works directly on the header and bits, keeps fractions of a degree and has no
    // status to pass on.
    ShearRotate(record->header, degrees, 1, record->bits);
    return kImageOk;
  }
  // The forward mapping carries set bits: the page's ink must be the set bits.
  // A page of a type that cannot invert is refused by the rotation as well.
  (void)Invert(record);
  // Only whole degrees count, and the angle is mirrored: 90.7 is passed on as 360 - 90 = 270. The
  // status is held back until the bits have been inverted again, so a failed turn also restores
  // them.
  const int status = ImageRotateInPlace(record, 360 - std::trunc(degrees));
  // The first inversion succeeded, so this one does too.
  (void)Invert(record);
  return status == kImageOk ? kImageOk : kImageErrGeneral;
}

int GearGetResolution(TImageHandle handle, int* xNumerator, int* xDenominator, int* yNumerator,
                      int* yDenominator, int* unit) {
  const TImageRec* record = RecordOf(handle);
  if (!record) return kImageErrGeneral;
  if (xNumerator) *xNumerator = record->header->biXPelsPerMeter;
  if (xDenominator) *xDenominator = 1;
  if (yNumerator) *yNumerator = record->header->biYPelsPerMeter;
  if (yDenominator) *yDenominator = 1;
  // With unit 2 and denominators of 1, the values can be handed to GearSetResolution as they are,
  // which stores them without conversion.
  if (unit) *unit = 2;
  return kImageOk;
}

int GearSetResolution(TImageHandle handle, int xNumerator, int xDenominator, int yNumerator, int yDenominator,
                      int unit) {
  TImageRec* record = RecordOf(handle);
  if (!record) return kImageErrGeneral;
  // Any other unit leaves the stored resolution unchanged and still counts as success.
  if (unit != 2 && unit != 3) return kImageOk;
  record->header->biXPelsPerMeter = PpmFromFraction(xNumerator, xDenominator, unit);
  record->header->biYPelsPerMeter = PpmFromFraction(yNumerator, yDenominator, unit);
  return kImageOk;
}

// Besides reporting, this writes the resolution back to the header in whole dots per inch, so an
// unknown one is replaced by the default. Without a record both results are 0 and the status is
// still success.
int GearGetDpi(int* xDpi, int* yDpi, TImageHandle handle) {
  const TImageRec* record = RecordOf(handle);
  if (!record) {
    if (xDpi) *xDpi = 0;
    if (yDpi) *yDpi = 0;
    return kImageOk;
  }
  const double x = DpiOfPpm(record->header->biXPelsPerMeter);
  const double y = DpiOfPpm(record->header->biYPelsPerMeter);
  // The record is there and the unit known: setting cannot fail.
  (void)GearSetResolution(handle, static_cast<int>(x), 1, static_cast<int>(y), 1, 3);
  // Adding 0.5 rounds the reported value: 11811 pixels per metre are 299.9994 dpi and show as 300.
  if (xDpi) *xDpi = static_cast<int>(x + 0.5);
  if (yDpi) *yDpi = static_cast<int>(y + 0.5);
  return kImageOk;
}

double DpiToPpm(double dpi) { return dpi / kMetresPerInch; }
int DpiToPpmInt(double dpi) { return static_cast<int>(DpiToPpm(dpi)); }

int CountImagePages(const char* path, int* count) {
  int formatCode = 0;
  std::vector<TImagePageInfo> headers;
  const TLoadResult listed = ListImagePages(path, headers, &formatCode);
  // Tested before the listing result, so that a compressed bitmap gets its own code and not the
  // general error.
  if (formatCode == kFormatBmpCompressed) return kImageErrCompressedBmp;
  if (!listed) return kImageErrGeneral;
  // A bitmap's one page must be one that can be made bilevel; every page a
  // TIFF file's headers accept can be, and is counted without being read.
  if (formatCode == kFormatBmp) {
    const TImageListPtr page(LoadImageFileBilevel(path, &formatCode, 0));
    if (!page) return kImageErrGeneral;
  }
  // Reached only on success; after an error the caller's count is unchanged.
  if (count) *count = static_cast<int>(headers.size());
  return kImageOk;
}
