// zidtool --page: a page file (BMP or TIFF) loaded as a page list loads it,
// with the size of each page, or why it does not load.

#include <cstdio>

#include "app/cli/ZidToolCommands.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"

namespace zidtool {

int DescribePageFile(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  const std::string& in = args[0];
  TImageList* loaded = nullptr;
  int format = 0;
  const TLoadResult result = LoadImageFileChecked(in.c_str(), &loaded, &format);
  const TImageListPtr list(loaded);
  if (!result.Ok()) {
    PrintLoadFailure(in, result);
    return kExitFailed;
  }
  std::printf("File:     %s\n", in.c_str());
  std::printf("Format:   %d\n", format);
  std::printf("Pages:    %d\n", list->count);
  for (int i = 0; i < list->count; ++i) {
    const TImageRec* page = ImageListGet(list.get(), i);
    std::printf("  page %d: %d x %d pixels, %d bits, %d dpi\n", i + 1, ImageGetWidth(page), ImageGetHeight(page),
                ImageGetBitCount(page), ImageGetXDpi(page));
  }
  return 0;
}

}  // namespace zidtool
