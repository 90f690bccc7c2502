/*
 * Checks scanned pages for a better resolution and writes them as one file. The check makes a page
 * bilevel, measures its staff spacing through EstimateSkew and turns that into a resolution.
 * Writing works on the caller's own pages: they are made bilevel, inverted for the file and
 * inverted back, and the list is emptied once the save has succeeded.
 */
#include "images/scan/ScannedPages.h"

#include <algorithm>

#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/scan/ScanRules.h"
#include "images/scan/SkewEstimate.h"

namespace {

// A spacing this far from the best still recognises well.
constexpr int kSpacingTolerance = 4;

// Ordered as the filter indices, which start at 1: index 2 picks the second entry.
constexpr TScanSaveFormat kScanSaveFormats[kScanSaveFormatCount] = {
    {kFormatTiffNone, ".TIF"},
    {kFormatTiffGroup4, ".TIF"},
};

// Files hold ink as set bits, scanned pages their background.
void InvertAll(TScannedPages& pages, size_t count) {
  for (size_t i = 0; i < count; ++i) (void)ImageInvertNoStatus(pages[i].get());
}

}  // namespace

TScanSaveFormat ScanSaveFormat(int filterIndex) {
  if (filterIndex < 1 || filterIndex > kScanSaveFormatCount) filterIndex = kScanSaveDefaultFormat;
  return kScanSaveFormats[filterIndex - 1];
}

// With ".TIF", "song.v2.png" becomes "song.v2.TIF" and ".png" becomes ".png.TIF".
std::filesystem::path ScanFilePath(const std::filesystem::path& chosen, const std::string& extension) {
  std::string name = chosen.filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);  // a name of only an extension stays whole
  return chosen.parent_path() / (name + extension);
}

void GetImageResolution(const TImageRec* page, int* xDpi, int* yDpi) {
  const bool known = page && page->header;
  *xDpi = known ? ImageGetXDpi(page) : 0;
  *yDpi = known ? ImageGetYDpi(page) : 0;
}

void MeasureStaffSpacing(TImageHandle page, int wantSpacing, int* length, int yDpi) {
  *length = 0;
  // Pages of more than one bit a pixel are left unmeasured with a length of 0, so callers convert
  // them first.
  if (!GearHasImage(page) || ImageGetBitCount(page->get()) != 1) return;
  (void)EstimateSkew(page, wantSpacing, length, yDpi);  // only the spacing is wanted here
}

// A page at 200 dpi with a spacing of 12 gives 4600 / 12 = 383. Unlike ProposedResolution, the
// result is not cut to a multiple of 10.
int AdvisedScanResolution(int yDpi, int spacing) {
  if (spacing <= 0 || std::abs(spacing - kBestStaffSpacing) <= kSpacingTolerance) return 0;
  return std::clamp(yDpi * kBestStaffSpacing / spacing, kScanMinDpi, kScanMaxDpi);
}

int CheckScannedPageResolution(TImageHandle page) {
  if (!GearHasImage(page)) return 0;
  if (ImageGetBitCount(page->get()) > 1) {
    // A page that cannot be made bilevel cannot be measured either.
    if (GearImageToBilevel(page, ImageAutoThreshold(page->get())) != 0) return 0;
  }
  int xDpi = 0;
  int yDpi = 0;
  GetImageResolution(page->get(), &xDpi, &yDpi);
  int spacing = 0;
  MeasureStaffSpacing(page, 1, &spacing, yDpi);
  return AdvisedScanResolution(yDpi, spacing);
}

bool WriteScanFile(const std::filesystem::path& path, TScannedPages& pages, int formatCode, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (pages.empty()) {
    *error = "there are no pages to write";
    return false;
  }
  // Borrowed pointers: pages keeps ownership and must not change until SaveImages has returned.
  std::vector<const TImageRec*> records;
  for (size_t i = 0; i < pages.size(); ++i) {
    TImageRec* page = pages[i].get();
    if (!page || (ImageGetBitCount(page) > 1 && GearImageToBilevel(&pages[i], ImageAutoThreshold(page)) != 0)) {
      *error = "page " + std::to_string(i + 1) + ": cannot be made black and white";
      return false;
    }
    // Fetched again because the conversion works through the owning pointer and may have put
    // another record there.
    records.push_back(pages[i].get());
  }
  // Inverting waits until all pages are converted, so the error return in the loop leaves no page
  // inverted.
  InvertAll(pages, pages.size());
  const int status = SaveImages(path.c_str(), records.data(), static_cast<int>(records.size()), formatCode);
  // Undone before the status is looked at, so that pages kept after a failed save have their
  // background as set bits again.
  InvertAll(pages, pages.size());
  if (status != kImageOk) {
    *error = "the file cannot be written (error " + std::to_string(status) + ")";
    return false;
  }
  pages.clear();
  return true;
}

void DiscardScannedPages(TScannedPages& pages) {
  while (!pages.empty()) pages.pop_back();
}
