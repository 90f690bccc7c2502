// A PDF file converted to the page file the program works on, and that page
// file read back: a file that converts gives a page list, one that does not
// says why.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "QuietImageReports.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/pdf/PdfToTiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietImageReports();
  const std::string pdf = WriteFuzzInput("scan.pdf", data, size);
  const std::string tiff = (FuzzFolders().Root() / "scan.tif").string();
  std::string error;
  // A low resolution keeps each run short; the limits are checked all the same.
  if (!RenderPdfToTiff(pdf, tiff, 36, &error)) {
    if (error.empty()) FuzzFinding("a failed conversion that says not why");
    return 0;
  }
  TImageList* pages = nullptr;
  const TLoadResult read = LoadImageFileChecked(tiff.c_str(), &pages, nullptr);
  const TImageListPtr owned(pages);
  if (!read.Ok() || !pages || pages->count < 1) FuzzFinding("a converted file that does not read back");
  return 0;
}
