#include "recognition/pipeline/LowResolutionPages.h"

#include <cmath>
#include <cstdint>

#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageEnlarge.h"
#include "images/library/ImageRec.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/pipeline/RecogList.h"

namespace {

// Ink of the enlarged two-level page: a little past halfway, so that a gap
// of one pixel in a thin staff line or stem closes (measured on printed
// pages of 150 dpi: 160 read more notes than 128, 144 or 192).
constexpr int kEnlargedInk = 160;

}  // namespace

bool EnlargeLowResolutionPage(CRecogItem& item, double& scale) {
  scale = 1;
  const TBitmapInfoHeader* header = item.GetBilevelImage().GetHeader();
  TImageRec* grey = item.GetGreyImage().GetImage();
  if (!header || !grey) return true;
  // Whole dpi: a resolution kept in pixels per metre is a little off.
  const long dpi = std::lround((DotsPerInchOf(header->biXPelsPerMeter) + DotsPerInchOf(header->biYPelsPerMeter)) / 2);
  if (dpi < kLowestEnlargedDpi || dpi >= kEnlargedBelow) return true;
  const double factor = kEnlargedDpi / static_cast<double>(dpi);
  const int originalWidth = ImageGetWidth(grey);
  const auto width = static_cast<int>(std::lround(ImageGetWidth(grey) * factor));
  const auto height = static_cast<int>(std::lround(ImageGetHeight(grey) * factor));
  if (int64_t{width} * height > kMaxRecognisedPagePixels || width > kMaxPageExtent || height > kMaxPageExtent) {
    return true;  // recognised as it is rather than not at all
  }
  // The bilevel page is enlarged through two grey levels and thresholded
  // again, so that its edges stay smooth (enlarged as it is, they would
  // have steps); the grey page, which the classifiers read, is enlarged
  // on its own.
  TImageRec twoLevels{};
  const TImageBlockGuard twoLevelsBlock(&twoLevels);
  if (ImageBilevelToGrey(&twoLevels, item.GetBilevelImage().GetImage()) != kImageOk) return false;
  TImageRecPtr bilevel(ImageEnlargeGrey(&twoLevels, width, height));
  TImageRecPtr larger(ImageEnlargeGrey(grey, width, height));
  if (!larger || !bilevel) return false;
  for (TImageRec* page : {larger.get(), bilevel.get()}) {
    ImageSetXDpi(page, static_cast<int>(kEnlargedDpi));
    ImageSetYDpi(page, static_cast<int>(kEnlargedDpi));
  }
  if (GearImageToBilevel(&bilevel, kEnlargedInk) != kImageOk) return false;
  item.GetGreyImage().TakeImage(&larger);
  item.GetBilevelImage().TakeImage(&bilevel);
  scale = static_cast<double>(width) / originalWidth;
  return true;
}
