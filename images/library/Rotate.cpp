/*
 * Turns a page by an angle in degrees into a destination record. Rotate first normalises the
 * angle, then sends quarter and half turns to exact pixel mappings, zero to a plain copy, and the
 * rest by pixel type to RotateBilevelForward or RotateInverse. The forward method carries black
 * source pixels into a cleared canvas; the other walks the canvas and fetches a source pixel for
 * each place. ImageRotateInPlace wraps all this for a record that is to be replaced by its turned
 * self.
 */
#include "images/library/Rotate.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"

namespace {

constexpr double kHalfPi = 1.570796326794895;
constexpr double kPi = 3.14159265358979;
constexpr double kDegreesPerRadian = 57.29577951308238;

int RotateBitAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
void SetBit(uint8_t* row, int x) { row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); }

bool BilevelOrGrey(const TImageRec* source) {
  const int type = ImageGetType(source);
  if (type == kPixelBilevel || type == kPixelGrey) return true;
  ReportMessage("Rotate", 1, "Image type not supported");
  return false;
}

// A destination of the source's type, the given size and the source's dpi;
// cleared when asked.
int CreateTurned(TImageRec* destination, const TImageRec* source, int height, int width, bool clear) {
  const int status = ImageCreate(destination, height, width, ImageGetType(source));
  if (status != kImageOk) return status;
  // Both resolutions are copied as stored, on their own axes, even for a quarter turn;
  // ImageRotateInPlace exchanges them afterwards.
  destination->header->biXPelsPerMeter = source->header->biXPelsPerMeter;
  destination->header->biYPelsPerMeter = source->header->biYPelsPerMeter;
  // SetBit only adds bits, so a bilevel destination has to start out all white.
  if (clear) std::memset(destination->bits, 0, destination->header->biSizeImage);
  return kImageOk;
}

// Carries every pixel (x, y) of the source to place(x, y) in the destination.
template <typename Place>
void MapPixels(TImageRec* destination, const TImageRec* source, Place place) {
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  const bool bilevel = ImageGetType(source) == kPixelBilevel;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = ImageGetRow(source, y);
    for (int x = 0; x < w; ++x) {
      // A zero byte is eight white pixels, which the cleared destination already shows; adding 7
      // here and 1 in the loop header reaches the next byte.
      if (bilevel && (x & 7) == 0 && in[x >> 3] == 0) {
        x += 7;
        continue;
      }
      int tx = 0, ty = 0;
      place(x, y, tx, ty);
      uint8_t* out = ImageGetRow(destination, ty);
      if (!bilevel) {
        // Grey pixels are all written, one to one, so a grey destination needs no clearing.
        out[tx] = in[x];
      } else if (RotateBitAt(in, x)) {
        SetBit(out, tx);
      }
    }
  }
}

// Each byte with its bits in reverse order.
std::array<uint8_t, 256> ReversedBytes() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    // Bit i goes to bit 7 - i: 0x16 becomes 0x68.
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
    table[b] = static_cast<uint8_t>(r);
  }
  return table;
}

// Sine and cosine of a turn, with the size of the upright box that holds the turned page.
struct TCanvas {
  double s, c;
  int width, height;
};

TCanvas CanvasFor(const TImageRec* source, double degrees) {
  const double a = degrees / kDegreesPerRadian;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double w = ImageGetWidth(source);
  const double h = ImageGetHeight(source);
  // Each side is the sum of both page sides projected on it, rounded to the nearest pixel: a page
  // 100 wide and 200 high turned by 30 degrees needs 187 by 223.
  return {s, c, static_cast<int>(h * std::fabs(s) + w * std::fabs(c) + 0.5),
          static_cast<int>(w * std::fabs(s) + h * std::fabs(c) + 0.5)};
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, -180 becomes
// 180 and 720 becomes 0. Rotate can then find the exact turns by plain comparison.
double NormalisedAngle(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

}  // namespace

int Rotate(TImageRec* destination, const TImageRec* source, double degrees) {
  ReportMessage("Rotate", 3, "Rotation d'image d'un angle = %f", degrees);
  // An infinite angle or a NaN would match none of the comparisons below and reach the sine and
  // cosine, so it is refused here.
  if (!destination || !source || !source->header || !std::isfinite(degrees)) return kImageErrBadArgument;
  const double a = NormalisedAngle(degrees);
  // Only exact values take the lossless paths; 89.999 goes to the general methods.
  if (a == -90) return RotateMinus90(destination, source);
  if (a == 90) return RotatePlus90(destination, source);
  if (a == 180) return Rotate180(destination, source);
  if (a == 0) return ImageCopy(destination, source);
  if (ImageGetType(source) == kPixelBilevel) return RotateBilevelForward(destination, source, a);
  return RotateInverse(destination, source, a);
}

int ImageRotateInPlace(TImageRec* record, double degrees) {
  if (!record || !record->header) return kImageErrGeneral;
  TImageRec turned{};
  const TImageBlockGuard turnedBlock(&turned);
  // Nothing has been moved yet, so a failed turn leaves the record with its old page.
  if (Rotate(&turned, record, degrees) != kImageOk) return kImageErrGeneral;
  // The turned block moves into the record; its guard then holds the old one.
  std::swap(*record, turned);
  // After a quarter turn the old vertical resolution runs horizontally: 200 by 100 dpi becomes 100
  // by 200.
  if (std::isfinite(degrees) && std::fabs(NormalisedAngle(degrees)) == 90) {
    TBitmapInfoHeader* header = record->header;
    const int32_t x = header->biXPelsPerMeter;
    header->biXPelsPerMeter = header->biYPelsPerMeter;
    header->biYPelsPerMeter = x;
  }
  return kImageOk;
}

int RotatePlus90(TImageRec* destination, const TImageRec* source) {
  if (!BilevelOrGrey(source)) return kImageErrBadArgument;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  // The source's width is passed as the new height, and its height as the new width.
  const int status = CreateTurned(destination, source, w, h, ImageGetType(source) == kPixelBilevel);
  if (status != kImageOk) return status;
  // Counter-clockwise: the right column becomes the top row, so with w = 100 pixel (99, 0) goes to
  // (0, 0).
  MapPixels(destination, source, [w](int x, int y, int& tx, int& ty) {
    tx = y;
    ty = w - 1 - x;
  });
  // The source's top left corner now lies at the bottom left, w below the new origin.
  ImageMoveOrigin(source, destination, 0, w, kHalfPi);
  return kImageOk;
}

int RotateMinus90(TImageRec* destination, const TImageRec* source) {
  if (!BilevelOrGrey(source)) return kImageErrBadArgument;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  const int status = CreateTurned(destination, source, w, h, ImageGetType(source) == kPixelBilevel);
  if (status != kImageOk) return status;
  // Clockwise: the bottom row becomes the left column, and pixel (0, h - 1) goes to (0, 0).
  MapPixels(destination, source, [h](int x, int y, int& tx, int& ty) {
    tx = h - 1 - y;
    ty = x;
  });
  ImageMoveOrigin(source, destination, h, 0, -kHalfPi);
  return kImageOk;
}

int Rotate180(TImageRec* destination, const TImageRec* source) {
  if (!BilevelOrGrey(source)) return kImageErrBadArgument;
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  const bool bilevel = ImageGetType(source) == kPixelBilevel;
  const int status = CreateTurned(destination, source, h, w, bilevel);
  if (status != kImageOk) return status;
  // When the width fills whole bytes, a turned row is the source row with its bytes in reverse
  // order and the bits of each reversed. With any other width the padding bits would come out at
  // the start of the row, so pixels are moved singly.
  if (bilevel && w % 8 == 0) {
    static const std::array<uint8_t, 256> reversed = ReversedBytes();
    const int bytes = w / 8;
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = ImageGetRow(source, y);
      uint8_t* out = ImageGetRow(destination, h - 1 - y);
      for (int k = 0; k < bytes; ++k) out[k] = reversed[in[bytes - 1 - k]];
    }
  } else {
    MapPixels(destination, source, [w, h](int x, int y, int& tx, int& ty) {
      tx = w - 1 - x;
      ty = h - 1 - y;
    });
  }
  ImageMoveOrigin(source, destination, w, h, kPi);
  return kImageOk;
}

int RotateBilevelForward(TImageRec* destination, const TImageRec* source, double degrees) {
  if (ImageGetType(source) != kPixelBilevel) {
    ReportMessage("Rotate", 1, "Image type not supported");
    return kImageErrBadArgument;
  }
  const TCanvas canvas = CanvasFor(source, degrees);
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  // Too small a turn to change the canvas leaves the page as it is.
  if (canvas.width == w && canvas.height == h) return ImageCopy(destination, source);
  const int status = CreateTurned(destination, source, canvas.height, canvas.width, true);
  if (status != kImageOk) return status;
  // Replaces the copied resolution by whole dots per inch: 7874 pixels per metre read as 201 dpi
  // and are stored as 7839. The quarter and half turns keep the exact figure.
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));

  const double s = canvas.s, c = canvas.c;
  // The turn is made about the centres of page and canvas, kept as real numbers so that odd sizes
  // do not lose half a pixel.
  const double halfW = w * 0.5, halfH = h * 0.5;
  const double halfW2 = canvas.width * 0.5, halfH2 = canvas.height * 0.5;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = ImageGetRow(source, y);
    const double dy = y - halfH;
    for (int x = 0; x < w; ++x) {
      if ((x & 7) == 0 && in[x >> 3] == 0) {
        x += 7;
        continue;
      }
      if (!RotateBitAt(in, x)) continue;
      const double dx = x - halfW;
      // Truncation goes towards zero, so a position between -1 and 0 still lands in column or row
      // 0. The range is tested before the conversion to int, and pixels outside the canvas are
      // dropped.
      const double col = std::trunc(halfW2 + s * dy + c * dx);
      const double row = std::trunc(halfH2 + c * dy - s * dx);
      if (col < 0 || row < 0 || col >= canvas.width || row >= canvas.height) continue;
      SetBit(ImageGetRow(destination, static_cast<int>(row)), static_cast<int>(col));
    }
  }
  // The move is where the source corner (0, 0) lands: the mapping above with dx = -halfW and dy =
  // -halfH.
  ImageMoveOrigin(source, destination, halfW2 - halfW * c - halfH * s, halfH2 - halfH * c + halfW * s,
                  degrees * kPi / 180);
  return kImageOk;
}

int RotateInverse(TImageRec* destination, const TImageRec* source, double degrees) {
  if (ImageGetType(source) != kPixelGrey) {
    ReportMessage("Rotate", 1, "Image type not supported");
    return kImageErrBadArgument;
  }
  const TCanvas canvas = CanvasFor(source, degrees);
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  // No clearing is needed, because the loops below write every pixel of the canvas.
  const int status = CreateTurned(destination, source, canvas.height, canvas.width, false);
  if (status != kImageOk) return status;
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));

  const double s = canvas.s, c = canvas.c;
  // The centres are whole pixels here, unlike in the forward method, so the canvas centre fetches
  // exactly the source pixel (halfW, halfH).
  const int halfW = w / 2, halfH = h / 2;
  const int halfW2 = canvas.width / 2, halfH2 = canvas.height / 2;
  for (int i = 0; i < canvas.height; ++i) {
    uint8_t* out = ImageGetRow(destination, i);
    const double dy = i - halfH2;
    for (int j = 0; j < canvas.width; ++j) {
      const double dx = j - halfW2;
      // Adding 0.5 before truncating picks the nearest source pixel. Levels are not blended, so
      // the only level that can be new to the page is the white fill.
      const double col = std::trunc(halfW + s * dy + c * dx + 0.5);
      const double row = std::trunc(halfH + c * dy - s * dx + 0.5);
      const bool inside = col >= 0 && row >= 0 && col < w && row < h;
      // Places that fall outside the source become white, 255.
      out[j] = inside ? ImageGetRow(source, static_cast<int>(row))[static_cast<int>(col)] : 255;
    }
  }
  ImageMoveOrigin(source, destination, halfW2 - halfW * c - halfH * s, halfH2 - halfH * c + halfW * s,
                  degrees * kPi / 180);
  return kImageOk;
}
