// zidtool --pdf-to-tiff: a PDF file converted as the image document converts
// it (every page at 350 dpi, 8-bit grey, one TIFF file), beside it unless an
// output is named; the pages of the TIFF file and the time taken are printed.
// A TIFF file already there is kept: --replace converts the PDF file again
// into a new file beside it ("name (2).tif"), whose name is printed.

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/pdf/PdfToTiff.h"
#include "platform/io/LoadResult.h"
#include "platform/strings/StringTable.h"

namespace zidtool {

namespace {

class CConsolePdfHost : public IPdfConvertHost {
 public:
  explicit CConsolePdfHost(bool replace) : m_replace(replace) {}
  EExistingTiff AskExistingTiff(const std::filesystem::path& tiffPath) override {
    if (m_replace) return EExistingTiff::kConvertAgain;
    std::fprintf(stderr, "%s: the file exists (--replace converts the PDF file again into a new file)\n", tiffPath.c_str());
    return EExistingTiff::kCancel;
  }
  void BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) override {
    std::printf("Converting %s to %s\n", pdfPath.c_str(), tiffPath.c_str());
  }
  void EndProgress() override {}
  void ShowError(long stringId, const std::string& detail) override {
    std::fprintf(stderr, "%s\n%s\n", LoadString(stringId).c_str(), detail.c_str());
  }

 private:
  bool m_replace;
};

}  // namespace

int ConvertPdfFile(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  bool replace = false;
  for (const std::string& arg : args) {
    if (arg == "--replace") {
      replace = true;
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) return Usage();
  const std::filesystem::path pdf = paths[0];
  std::filesystem::path tiff = paths.size() == 2 ? std::filesystem::path(paths[1]) : TiffPathForPdf(pdf);
  CConsolePdfHost host(replace);
  const auto start = std::chrono::steady_clock::now();
  if (!ConvertPdfToTiff(pdf, tiff, host)) return kExitFailed;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Read back as the program opens it: every page's header, no pixels.
  std::vector<TImagePageInfo> pages;
  const TLoadResult read = ListImagePages(tiff.c_str(), pages, nullptr);
  if (!read) {
    std::fprintf(stderr, "%s: the TIFF file cannot be read back: %s\n", tiff.c_str(), LoadResultMessage(read).c_str());
    return kExitFailed;
  }
  std::printf("Pages:    %zu (%.2f s)\n", pages.size(), seconds);
  for (size_t i = 0; i < pages.size(); ++i) {
    const TImagePageInfo& page = pages[i];
    std::printf("  page %zu: %d x %d pixels, %d bits, %d dpi\n", i + 1, page.width, page.height, page.bitCount,
                ImageDpiOfPpm(page.xPixelsPerMetre));
  }
  return 0;
}

}  // namespace zidtool
