/*
 * Builds records from bitmaps handed over in parts or as one packed block. Both ways turn the bit
 * count into a pixel type, create the record and copy the pixels by the record's own stride. They
 * then invert the page if the palette starts dark, which makes set bits black. Only the packed
 * form comes with a size to check against; for the other, the caller must ensure that enough
 * pixels are there.
 */
#include "images/library/ImageDib.h"

#include <cstring>

#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"

namespace {

int TypeOfDibBits(int bitCount, bool allowTwoByte) {
  switch (bitCount) {
    case 1: return kPixelBilevel;
    case 4: return kPixelGrey16;
    case 8: return kPixelPalette;
    case 16: return allowTwoByte ? kPixelTwoByte : kPixelUnknown;
    case 24: return kPixelRgb;
    case 32: return kPixelRgba;
    default: return kPixelUnknown;
  }
}

int Brightness(const TRgbQuad& entry) { return entry.rgbBlue + entry.rgbGreen + entry.rgbRed; }

// Multiplied as size_t, since the product for a large page may not fit an int.
size_t PixelBytes(const TImageRec* record) {
  return static_cast<size_t>(record->stride) * static_cast<size_t>(ImageGetHeight(record));
}

}  // namespace

// Reads two entries, so the palette must have them. Black before white compares 0 with 765 and
// gives true; equal entries give false.
bool PaletteStartsDark(const TRgbQuad* palette) { return Brightness(palette[0]) < Brightness(palette[1]); }

TImageRec* ImageFromDib(const TBitmapInfoHeader* header, const TRgbQuad* palette, const uint8_t* bits) {
  if (!header || !bits) return nullptr;
  const int type = TypeOfDibBits(header->biBitCount, true);
  if (type == kPixelUnknown) return nullptr;
  TImageRecPtr owner(ImageNew());
  if (!owner || ImageCreate(owner.get(), header->biHeight, header->biWidth, type) != kImageOk) return nullptr;
  TImageRec* record = owner.get();
  // Taken over in pixels per metre, without the rounding that the packed form goes through.
  record->header->biXPelsPerMeter = header->biXPelsPerMeter;
  record->header->biYPelsPerMeter = header->biYPelsPerMeter;
  std::memcpy(record->bits, bits, PixelBytes(record));
  // Only bilevel and grey pixels have levels to flip; other types keep theirs,
  // as Invert reports.
  if (palette && PaletteStartsDark(palette)) (void)Invert(record);
  return owner.release();
}

int ImageFromDibHandle(const uint8_t* packed, size_t size, TImageRec* record) {
  if (!packed || !record || size < sizeof(TBitmapInfoHeader)) return kImageErrGeneral;
  TBitmapInfoHeader header;
  // Copied out because the block need not be aligned for the struct.
  std::memcpy(&header, packed, sizeof header);
  const int type = TypeOfDibBits(header.biBitCount, false);
  // The bound on biSize keeps size - header.biSize below from wrapping.
  if (type == kPixelUnknown || header.biSize < sizeof header || header.biSize > size) return kImageErrGeneral;
  const size_t entries = header.biBitCount > 8 ? 0
                         : header.biClrUsed != 0 ? header.biClrUsed
                                                 : size_t{1} << header.biBitCount;
  // Dividing the space left, instead of multiplying the count, keeps a huge biClrUsed from
  // overflowing.
  if (entries > (size - header.biSize) / sizeof(TRgbQuad)) return kImageErrGeneral;
  const size_t pixelOffset = header.biSize + entries * sizeof(TRgbQuad);
  if (ImageCreate(record, header.biHeight, header.biWidth, type) != kImageOk) return kImageErrGeneral;
  // The record has to exist first, as its stride decides how many bytes are needed. On failure it
  // is released again.
  if (PixelBytes(record) > size - pixelOffset) {
    ImageRelease(record);
    return kImageErrGeneral;
  }
  std::memcpy(record->bits, packed + pixelOffset, PixelBytes(record));
  // There are about 39.37 inches in a metre, so 7874 pixels per metre give 199.9996 + 0.5, cut to
  // 200.
  auto wholeDpi = [](int32_t ppm) { return static_cast<int>(ppm / 39.37007874015748 + 0.5); };
  ImageSetXDpi(record, wholeDpi(header.biXPelsPerMeter));
  ImageSetYDpi(record, wholeDpi(header.biYPelsPerMeter));
  // 8-bit pages keep their stored levels here whatever their palette. A table of one entry has no
  // second to compare.
  if (header.biBitCount != 8 && entries >= 2) {
    TRgbQuad firstTwo[2];
    std::memcpy(firstTwo, packed + header.biSize, sizeof firstTwo);
    // Only bilevel pixels have levels to flip here; other types keep theirs,
    // as Invert reports.
    if (PaletteStartsDark(firstTwo)) (void)Invert(record);
  }
  return kImageOk;
}

TImageRec* ImageNewFromDibHandle(const uint8_t* packed, size_t size) {
  TImageRecPtr record(ImageNew());
  if (!record || ImageFromDibHandle(packed, size, record.get()) != kImageOk) return nullptr;
  return record.release();
}
