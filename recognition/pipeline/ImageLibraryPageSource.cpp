/*
 * Turns pages of image files into the program's bilevel pages by way of the image library's
 * records. Loading reads one page into a record, thresholds it if it is deeper than one bit and
 * copies its rows out; scaling copies a page into a record, scales that and copies the result
 * back. Loading and checking both return the file's page count, or -1 when the read failed without
 * one, so a count alone does not say that the page itself was read.
 */
#include "recognition/pipeline/ImageLibraryPageSource.h"

#include <algorithm>
#include <memory>

#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReduce.h"

namespace {

constexpr int kBilevelThreshold = 128;
// For example, 11811 pixels per metre give 11811 * 0.0254, or about 300 dots per inch.
constexpr double kInchesPerMetre = 0.0254;

bool ToPage(const TImageRec* record, TBilevelPage& out) {
  // Resize is tried last, so a missing record or one of another depth leaves the page as it was.
  if (!record || ImageGetBitCount(record) != 1 || !out.Resize(ImageGetWidth(record), ImageGetHeight(record))) {
    return false;
  }
  const auto rowBytes = static_cast<size_t>(out.RowBytes());
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* row = ImageGetRow(record, y);
    std::copy(row, row + rowBytes, out.bits.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
  }
  return true;
}

TImageRecPtr ToRecord(const TBilevelPage& page) {
  TImageRecPtr record(ImageNewBilevel(page.height, page.width));
  if (!record) return nullptr;
  const auto rowBytes = static_cast<size_t>(page.RowBytes());
  for (int32_t y = 0; y < page.height; ++y) {
    uint8_t* row = ImageGetRow(record.get(), y);
    // The row is cleared over its full stride, since the copy covers only the page's own row bytes
    // and the stride may be longer.
    std::fill_n(row, ImageGetStride(record.get()), 0);
    std::copy_n(page.bits.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes), rowBytes, row);
  }
  return record;
}

}  // namespace

int32_t CImageLibraryPageSource::LoadPage(const std::string& path, int32_t page, TBilevelPage& out) {
  int format = 0;
  int count = 0;
  TImageRecPtr copy;
  // Only the page asked for is read.
  const TLoadResult read = LoadImagePage(path.c_str(), page, -1, copy, &count, &format);
  if (!read && count <= 0) return -1;
  if (!copy || !copy->header) return count;
  const double dpi = copy->header->biXPelsPerMeter * kInchesPerMetre;
  // A page that is not bilevel is thresholded, its polarity normalised
  // (background as set bits) and inverted, so that ink is set.
  if (ImageGetBitCount(copy.get()) != 1) {
    if (GearImageToBilevel(&copy, kBilevelThreshold) != kImageOk) return count;
    // A bilevel page always inverts.
    (void)ImageInvertNoStatus(copy.get());
  }
  // The resolution is set only once the pixels are in, so a failed copy does not give the page a
  // new one.
  if (ToPage(copy.get(), out)) out.dpi = dpi;
  return count;
}

int32_t CImageLibraryPageSource::CheckPage(const std::string& path, int32_t page, TPageImageHeader& out) {
  // Emptied first, so a failed check leaves an empty header even where a page count is returned.
  out = {};
  TImagePageInfo info;
  int count = 0;
  const TLoadResult checked = CheckImagePage(path.c_str(), page, info, &count, nullptr);
  if (!checked && count <= 0) return -1;
  if (checked) out = {info.width, info.height, info.xPixelsPerMetre * kInchesPerMetre};
  return count;
}

bool CImageLibraryPageSource::Scale(const TBilevelPage& page, int32_t width, int32_t height, TBilevelPage& out) {
  TImageRecPtr source = ToRecord(page);
  if (!source) return false;
  TImageRecPtr scaled(ImageScaleBilevel(source.get(), width, height, kBilevelThreshold));
  return scaled && ToPage(scaled.get(), out);
}

CImageLibraryPageSource& ImageLibraryPageSource() {
  static CImageLibraryPageSource source;
  return source;
}
