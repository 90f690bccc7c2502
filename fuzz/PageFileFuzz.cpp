// A page file (TIFF or BMP) as the page list opens it and as the page-image
// object loads its first page.

#include <cstdint>

#include "FuzzSupport.h"
#include "QuietImageReports.h"
#include "images/gear/Gear.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietImageReports();
  const std::string path = WriteFuzzInput("page.tif", data, size);
  int formatCode = 0;
  const TImageListPtr pages(LoadImageFile(path.c_str(), &formatCode));
  CGear gear;
  // A damaged page is refused; the target only looks for crashes.
  (void)gear.LoadPage(path.c_str(), 1, 0);
  return 0;
}
