/*
 * Converts records between bilevel, grey and colour, inverts them and chooses a threshold. The
 * converters with a destination create it through CreateLike and then fill it row by row. The
 * in-place ones build the result in a second record and call Replace only after success, so that a
 * failure leaves the page as it was. Colour pages reach bilevel by way of grey. Black is a set bit
 * in bilevel and a low level in grey, and the conversions in both directions depend on that.
 */
#include "images/library/ImageConvert.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"

namespace {

// A new record of the given type and the source's size and dpi.
int CreateLike(TImageRec* destination, const TImageRec* source, int pixelType) {
  // ImageCreate takes the height before the width.
  const int status = ImageCreate(destination, ImageGetHeight(source), ImageGetWidth(source), pixelType);
  if (status != kImageOk) return status;
  ImageSetXDpi(destination, ImageGetXDpi(source));
  ImageSetYDpi(destination, ImageGetYDpi(source));
  return kImageOk;
}

// Fills a grey destination from each source pixel of bytesPerPixel bytes.
template <typename Level>
int ToGreyBy(TImageRec* destination, const TImageRec* source, int bytesPerPixel, Level level) {
  const int status = CreateLike(destination, source, kPixelGrey);
  if (status != kImageOk) return status;
  const int w = ImageGetWidth(source);
  for (int y = 0; y < ImageGetHeight(source); ++y) {
    const uint8_t* in = ImageGetRow(source, y);
    uint8_t* out = ImageGetRow(destination, y);
    // level receives the address of the pixel's first byte: with three bytes a pixel, pixel 5
    // starts at byte 15.
    for (int x = 0; x < w; ++x) out[x] = level(in + x * bytesPerPixel);
  }
  return kImageOk;
}

// Converts a colour or two-byte record to grey; -1 for other types.
int ColourToGrey(TImageRec* destination, const TImageRec* source) {
  // Palette and 16-level types end in the default branch, as do bilevel and grey, which the
  // callers handle before.
  switch (ImageGetType(source)) {
    case kPixelRgb: return ImageRgbToGrey(destination, source);
    case kPixelRgba: return ImageRgbaToGrey(destination, source);
    case kPixelTwoByte: return Image16ToGrey(destination, source);
    default: return kImageErrGeneral;
  }
}

// Swaps the new contents into the record and releases the old ones.
void Replace(TImageRec* record, TImageRec& built) {
  // The old blocks go first, then the plain copy hands over those of built. From then on they
  // belong to record, which is why callers put no guard on built.
  ImageRelease(record);
  *record = built;
}

}  // namespace

// The comparison is strict: at threshold 128, level 127 becomes black and 128 stays white.
// Threshold 0 makes no pixel black.
int ImageThreshold(TImageRec* destination, const TImageRec* source, int threshold) {
  if (!destination || !source || ImageBitCountOf(source) != 8) return kImageErrBadArgument;
  const int status = CreateLike(destination, source, kPixelBilevel);
  if (status != kImageOk) return status;
  const int w = ImageGetWidth(source);
  for (int y = 0; y < ImageGetHeight(source); ++y) {
    const uint8_t* in = ImageGetRow(source, y);
    uint8_t* out = ImageGetRow(destination, y);
    // Eight pixels a byte, the first the highest bit, without a branch on
    // each pixel.
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b) byte = (byte << 1) | (in[x + b] < threshold ? 1u : 0u);
      *out++ = static_cast<uint8_t>(byte);
    }
    // The last 1 to 7 pixels go into the high bits and the rest stay clear. For a width of 20, the
    // third byte holds four pixels and four zero bits. Testing x + b first keeps the loop from
    // reading beyond the pixels.
    if (x < w) {
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b) byte = (byte << 1) | (x + b < w && in[x + b] < threshold ? 1u : 0u);
      *out = static_cast<uint8_t>(byte);
    }
  }
  return kImageOk;
}

// Tries each level t as a split, replaces the levels on either side by their mean, and measures
// how well the two-level page correlates with the original. The split with the highest correlation
// wins, and 20 is added to it.
int ImageAutoThreshold(const TImageRec* record) {
  if (ImageBitCountOf(record) != 8) return 20;
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  // Counted in whole numbers over four tables: a page of one level would
  // otherwise wait on one sum for every pixel.
  std::vector<uint64_t> counts(4 * 256, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = ImageGetRow(record, y);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      ++counts[row[x]];
      ++counts[256 + row[x + 1]];
      ++counts[512 + row[x + 2]];
      ++counts[768 + row[x + 3]];
    }
    // The up to three pixels left over go into the first table; the four are added together below.
    for (; x < w; ++x) ++counts[row[x]];
  }
  double p[256] = {};
  for (int v = 0; v < 256; ++v) {
    const size_t at = static_cast<size_t>(v);
    p[v] = static_cast<double>(counts[at] + counts[256 + at] + counts[512 + at] + counts[768 + at]);
  }
  const double total = static_cast<double>(w) * h;
  for (double& v : p) v /= total;

  // Mean and mean square of the levels. They do not depend on the split, so they are computed
  // once.
  double mu = 0, square = 0;
  for (int v = 0; v < 256; ++v) {
    mu += v * p[v];
    square += static_cast<double>(v) * v * p[v];
  }
  const double variance = square - mu * mu;

  int best = 0;
  double bestScore = 0;
  for (int t = 0; t < 256; ++t) {
    double weightBelow = 0, sumBelow = 0, weightAbove = 0, sumAbove = 0;
    for (int v = 0; v < 256; ++v) {
      if (v <= t) {
        weightBelow += p[v];
        sumBelow += v * p[v];
      } else {
        weightAbove += p[v];
        sumAbove += v * p[v];
      }
    }
    // An empty side would divide by zero. The 0 or 255 used instead has no effect on the sums,
    // since no level on that side has any weight.
    const double m0 = weightBelow == 0 ? 0 : sumBelow / weightBelow;
    const double m1 = (t == 255 || weightAbove == 0) ? 255 : sumAbove / weightAbove;
    double ey = 0, eyy = 0, exy = 0;
    for (int v = 0; v < 256; ++v) {
      const double m = v <= t ? m0 : m1;
      ey += m * p[v];
      eyy += m * m * p[v];
      exy += m * v * p[v];
    }
    const double d = (eyy - ey * ey) * variance;
    // The covariance divided by the root of both variances. A page of a single level has no
    // variance, so every split scores 0 and the result is 0 + 20 = 20.
    const double score = d <= 0 ? 0 : (exy - ey * mu) / std::sqrt(d);
    if (t == 0) {
      bestScore = score;
    } else if (score > bestScore) {
      best = t;
      bestScore = score;
    }
  }
  const int threshold = best + 20;
  // The cap keeps levels 254 and 255 white: a best split of 240 gives 260, which becomes 254.
  return threshold > 254 ? 254 : threshold;
}

int ImageToBilevel(TImageRec* record, int threshold) {
  if (!record || !record->header) return kImageErrGeneral;
  const int type = ImageGetType(record);
  if (type == kPixelBilevel) return kImageOk;
  TImageRec grey{};
  // Frees the intermediate grey page on every return. For a page that is grey already it stays
  // empty and source points to the record itself.
  const TImageBlockGuard greyBlock(&grey);
  const TImageRec* source = record;
  if (type != kPixelGrey) {
    if (ColourToGrey(&grey, record) != kImageOk) return kImageErrGeneral;
    source = &grey;
  }
  TImageRec built{};
  if (ImageThreshold(&built, source, threshold) != kImageOk) return kImageErrGeneral;
  // Only now may the record's pixels go, since source may have been reading them until here.
  Replace(record, built);
  return kImageOk;
}

int ImageGreyToBilevelAuto(TImageRec* record) {
  // Other types must be turned away here: ImageAutoThreshold would answer 20 for them and
  // ImageToBilevel would convert them.
  if (!record || ImageGetType(record) != kPixelGrey) return kImageErrGeneral;
  return ImageToBilevel(record, ImageAutoThreshold(record));
}

int ImageToGrey(TImageRec* record) {
  if (!record || !record->header) return kImageErrGeneral;
  const int type = ImageGetType(record);
  if (type == kPixelGrey) return kImageOk;
  TImageRec built{};
  const int status = type == kPixelBilevel ? ImageBilevelToGrey(&built, record) : ColourToGrey(&built, record);
  if (status != kImageOk) return kImageErrGeneral;
  Replace(record, built);
  return kImageOk;
}

int ImageBilevelToGrey(TImageRec* destination, const TImageRec* source) {
  if (!destination || ImageGetType(source) != kPixelBilevel) return kImageErrBadArgument;
  const int status = CreateLike(destination, source, kPixelGrey);
  if (status != kImageOk) return status;
  // Eight grey bytes for each byte of bits, from a table: a page list's
  // pages all pass through here before they are recognised.
  static const auto kSpread = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int bits = 0; bits < 256; ++bits) {
      // The highest bit is the leftmost pixel: 0xA0 gives 0, 255, 0, 255 and then four times 255.
      for (int k = 0; k < 8; ++k) table[static_cast<size_t>(bits)][static_cast<size_t>(k)] = (bits & (0x80 >> k)) ? 0 : 255;
    }
    return table;
  }();
  const int w = ImageGetWidth(source);
  const int wholeBytes = w / 8;
  for (int y = 0; y < ImageGetHeight(source); ++y) {
    const uint8_t* in = ImageGetRow(source, y);
    uint8_t* out = ImageGetRow(destination, y);
    for (int b = 0; b < wholeBytes; ++b) std::memcpy(out + 8 * b, kSpread[in[b]].data(), 8);
    // The remaining pixels go one by one, because copying eight would write past the row's width.
    // With a width of 20, the table covers 0 to 15 and this loop 16 to 19.
    for (int x = wholeBytes * 8; x < w; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
  }
  return kImageOk;
}

int ImageRgbToGrey(TImageRec* destination, const TImageRec* source) {
  if (!destination || ImageGetType(source) != kPixelRgb) return kImageErrBadArgument;
  return ToGreyBy(destination, source, 3, [](const uint8_t* px) {
    // The bytes are added as int, so the sum cannot overflow: 200, 100 and 50 give 350 / 3 = 116.
    return static_cast<uint8_t>((px[0] + px[1] + px[2]) / 3);
  });
}

int ImageRgbaToGrey(TImageRec* destination, const TImageRec* source) {
  if (!destination || ImageGetType(source) != kPixelRgba) return kImageErrBadArgument;
  return ToGreyBy(destination, source, 4, [](const uint8_t* px) {
    return static_cast<uint8_t>((px[0] + px[1] + px[2]) / 3);
  });
}

int Image16ToGrey(TImageRec* destination, const TImageRec* source) {
  if (!destination || ImageGetType(source) != kPixelTwoByte) return kImageErrBadArgument;
  return ToGreyBy(destination, source, 2, [](const uint8_t* px) { return px[0]; });
}

TImageRec* ImageReplaceByGrey(TImageRec* record) {
  // Owns the record from the first line on, so the caller's pointer is dead after the call, even
  // when null comes back.
  const TImageRecPtr source(record);
  TImageRecPtr grey(ImageNew());
  if (!grey || ImageRgbToGrey(grey.get(), source.get()) != kImageOk) return nullptr;
  return grey.release();
}

int Invert(TImageRec* record) {
  const int type = ImageGetType(record);
  if (type == kPixelBilevel) {
    for (int y = 0; y < ImageGetHeight(record); ++y) {
      uint8_t* row = ImageGetRow(record, y);
      // Works on whole bytes up to the stride, so the unused bits after the last pixel change too.
      for (int i = 0; i < record->stride; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    }
    return kImageOk;
  }
  if (type == kPixelGrey) {
    // Recognition inverts every grey page under the driver's lock: the loop
    // must stay simple enough to vectorise.
    const int width = ImageGetWidth(record);
    for (int y = 0; y < ImageGetHeight(record); ++y) {
      uint8_t* row = ImageGetRow(record, y);
      for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
    }
    return kImageOk;
  }
  // The pixels are untouched at this point, so callers that ignore the status go on with the page
  // as it was.
  ReportMessage("Invert", 1, "Image type not handled");
  return kImageErrBadArgument;
}

int ImageInvertNoStatus(TImageRec* record) {
  // Callers that want no status: an unsupported type has been reported already.
  (void)Invert(record);
  return kImageOk;
}
