#pragma once
// The image library behind the score model's page-image port: pages of TIFF
// and BMP files checked by their headers, read whole, made bilevel and scaled
// by the library.

#include "score/layout/PageImageSource.h"

class CImageLibraryPageSource : public IPageImageSource {
 public:
  int32_t LoadPage(const std::string& path, int32_t page, TBilevelPage& out) override;
  int32_t CheckPage(const std::string& path, int32_t page, TPageImageHeader& out) override;
  bool Scale(const TBilevelPage& page, int32_t width, int32_t height, TBilevelPage& out) override;
};

// The program's one source, installed at start-up.
CImageLibraryPageSource& ImageLibraryPageSource();
