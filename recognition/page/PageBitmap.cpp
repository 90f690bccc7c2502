/*
 * Admits only pages whose extents fit the 16-bit tables, and derives the lengths used for
 * measuring from a page's resolution. One size check serves both describing a page and verifying a
 * record later.
 */
#include "recognition/page/PageBitmap.h"

double DotsPerInchOf(int32_t pixelsPerMetre) {
  // Read with 0.0254 metres to the inch, the library's 300 dpi would be 297
  // and its 200 dpi 198, which the driver then takes for a wrong resolution.
  constexpr int32_t kLibraryPpmPerDpi = 39;
  // 11700 is 39 * 300 and reads as exactly 300, while 11811 is no multiple and converts to about
  // 300.03.
  if (pixelsPerMetre % kLibraryPpmPerDpi == 0) return pixelsPerMetre / kLibraryPpmPerDpi;
  return static_cast<double>(pixelsPerMetre) * 254.023 / 10000;
}

// Rounds up to whole 4-byte groups: width 32 gives 63 >> 3 = 7, masked to 4, and width 33 gives 8.
int PageBitmapStride(int width) { return ((width + 31) >> 3) & 0xFFFC; }

namespace {

bool FitsTables(int64_t width, int64_t height, int64_t stride) {
  if (width < 1 || height < 1) return false;
  if (width > kMaxPageExtent || height > kMaxPageExtent) return false;
  if (stride % 4 != 0 || stride * 8 < width || stride * 8 > kMaxPageExtent) return false;
  return true;
}

}  // namespace

bool DescribePageBitmap(int32_t width, int32_t height, int32_t stride, TPageBitmap& out,
                        uint16_t polarity) {
  if (!FitsTables(width, height, stride)) return false;
  out.width = static_cast<uint16_t>(width);
  out.height = static_cast<uint16_t>(height);
  out.stride = static_cast<uint16_t>(stride);
  // The narrowing casts lose nothing because FitsTables has already bounded all three values.
  out.size = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
  out.polarity = polarity;
  return true;
}

bool IsEncodablePage(const TPageBitmap& page, uint64_t bitsLength) {
  if (!FitsTables(page.width, page.height, page.stride)) return false;
  const uint64_t size = uint64_t{page.stride} * page.height;
  return page.size == size && bitsLength >= size;
}

TPageLengths PageLengthsFromResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre) {
  const double mean = (DotsPerInchOf(xPixelsPerMetre) + DotsPerInchOf(yPixelsPerMetre)) / 2;
  auto dpi = static_cast<int16_t>(static_cast<int64_t>(mean));
  if (dpi == 0) dpi = 300;
  TPageLengths lengths;
  lengths.dpi = dpi;
  // Clearing the low six bits leaves at most 64 for any dpi below 128, so the unit never drops to
  // 0. At 300 dpi the unit is 4 and the sixth 50.
  lengths.unit = static_cast<int16_t>((dpi & ~63) <= 64 ? 1 : dpi >> 6);
  lengths.sixth = static_cast<int16_t>(dpi / 6);
  return lengths;
}
