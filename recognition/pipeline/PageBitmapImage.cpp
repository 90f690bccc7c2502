/*
 * Describes a bilevel library image for recognition without copying pixels: bits is a view of the
 * image's own rows, valid only as long as they are.
 */
#include "recognition/pipeline/PageBitmapImage.h"

#include "images/library/ImageRec.h"

bool DescribeImagePage(const TImageRec& page, TPageBitmap& out, std::span<const uint8_t>& bits) {
  bits = {};
  const TBitmapInfoHeader* header = page.header;
  if (!header || !page.bits || header->biBitCount != 1) return false;
  // Filled locally first, so a refused page leaves out unchanged.
  TPageBitmap described;
  if (!DescribePageBitmap(header->biWidth, header->biHeight, page.stride, described, 1)) return false;
  out = described;
  bits = std::span<const uint8_t>(page.bits, described.size);
  return true;
}

TPageLengths ImagePageLengths(const TImageRec& page) {
  if (!page.header) return PageLengthsFromResolution(0, 0);
  return PageLengthsFromResolution(page.header->biXPelsPerMeter, page.header->biYPelsPerMeter);
}
