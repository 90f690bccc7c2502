// A score's list of page images as a score file holds it, with a page file
// beside the score: the list is read without reading any image, and each
// page is read and drawn when it is asked for. The first two bytes give the
// length of the list's bytes; the rest is the page file.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "QuietImageReports.h"
#include "recognition/pipeline/ImageLibraryPageSource.h"
#include "score/file/ZidReader.h"
#include "score/layout/PageImageList.h"
#include "score/layout/PageImageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietImageReports();
  if (size < 2) return 0;
  static const bool installed = (SetPageImageSource(&ImageLibraryPageSource()), true);
  (void)installed;
  const size_t listBytes = std::min<size_t>(size - 2, size_t{data[0]} << 8 | data[1]);
  (void)WriteFuzzInput("scan.tif", data + 2 + listBytes, size - 2 - listBytes);
  CZidReader reader((FuzzFolders().Root() / "song.zid").string());
  reader.InitFromBytes(std::vector<uint8_t>(data + 2, data + 2 + listBytes));
  TPageImageList list;
  list.Read(reader);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    // Only the page file beside the score is read, not what a name points at
    // on this machine.
    std::string named;
    int32_t page = 0;
    std::error_code ec;
    if (list.GetImageInfo(i, named, page) && std::filesystem::exists(named, ec)) continue;
    const TPageImage* image = list.GetImage(i);
    if (image && image->loaded && (image->width < 1 || image->height < 1)) FuzzFinding("a loaded page without pixels");
    (void)list.GetPageBitmap(i, 10, 2000, 2800);
  }
  return 0;
}
