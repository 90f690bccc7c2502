// What the scan commands do with scanned pages without a window: the
// resolution advice from the staff spacing, the name a scan file gets, and
// writing the held pages into one TIFF file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "images/ImageFixtures.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/scan/ScannedPages.h"

using namespace fixtures;

namespace {

// A bilevel page held as scanned pages are (background = set bits) with four
// five-line staves spacing pixels apart, at dpi; with grey, an 8-bit page of
// the same look.
RecordPtr StavedScanPage(int spacing, int dpi, bool grey = false, int width = 1600, int height = 2600) {
  RecordPtr page = MakeRecord(width, height, grey ? kPixelGrey : kPixelBilevel, 0xFF);
  for (int staff = 0; staff < 4; ++staff) {
    for (int line = 0; line < 5; ++line) {
      const int y = 200 + staff * 8 * spacing + line * spacing;
      for (int x = 40; x < width - 40; ++x) {
        for (int t = 0; t < 2; ++t) {
          if (grey) Grey(page.get(), x, y + t) = 0;
          else SetBit(page.get(), x, y + t, false);
        }
      }
    }
  }
  ImageSetXDpi(page.get(), dpi);
  ImageSetYDpi(page.get(), dpi);
  return page;
}

}  // namespace

TEST(ScannedPages, AdviceComesOnlyForASpacingMoreThanFourPixelsFromTheBest) {
  struct Case {
    int dpi;
    int spacing;
    int advised;
  };
  for (const Case& c : {Case{300, 23, 0}, Case{300, 27, 0}, Case{300, 19, 0}, Case{300, 28, 246}, Case{300, 18, 383},
                        Case{300, 0, 0}, Case{300, -1, 0}, Case{100, 28, 150}, Case{400, 12, 600},
                        Case{600, 10, 600}}) {
    EXPECT_EQ(AdvisedScanResolution(c.dpi, c.spacing), c.advised) << c.dpi << " dpi, spacing " << c.spacing;
  }
}

TEST(ScannedPages, APageIsMeasuredForItsAdvice) {
  RecordPtr passes = StavedScanPage(27, 300);
  EXPECT_EQ(CheckScannedPageResolution(&passes), 0);
  RecordPtr asks = StavedScanPage(28, 300);
  int spacing = 0;
  MeasureStaffSpacing(&asks, 1, &spacing, 300);
  EXPECT_EQ(spacing, 28);
  EXPECT_EQ(CheckScannedPageResolution(&asks), 246);
  // A grey page is made bilevel first, and stays so.
  RecordPtr grey = StavedScanPage(28, 300, true);
  EXPECT_EQ(CheckScannedPageResolution(&grey), 246);
  EXPECT_EQ(ImageGetBitCount(grey.get()), 1);
  RecordPtr blank = MakeRecord(1600, 2600, kPixelBilevel, 0xFF);
  EXPECT_EQ(CheckScannedPageResolution(&blank), 0) << "no staff, no advice";
  int x = -1, y = -1;
  GetImageResolution(asks.get(), &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
}

TEST(ScannedPages, TheExtensionIsCutOnlyInsideTheFileName) {
  const std::string ext = ScanSaveFormat(kScanSaveDefaultFormat).extension;
  EXPECT_EQ(ext, ".TIF");
  struct Case {
    const char* chosen;
    const char* saved;
  };
  for (const Case& c : {Case{"/scans/page", "/scans/page.TIF"}, Case{"/scans/page.tif", "/scans/page.TIF"},
                        Case{"/my.scans/page", "/my.scans/page.TIF"}, Case{"/a.b/c.d/e.f.tiff", "/a.b/c.d/e.f.TIF"},
                        Case{"/scans/.hidden", "/scans/.hidden.TIF"}}) {
    EXPECT_EQ(ScanFilePath(c.chosen, ext), std::filesystem::path(c.saved)) << c.chosen;
  }
  EXPECT_EQ(ScanSaveFormat(1).formatCode, kFormatTiffNone);
  EXPECT_EQ(ScanSaveFormat(2).formatCode, kFormatTiffGroup4);
  EXPECT_EQ(ScanSaveFormat(7).formatCode, kFormatTiffGroup4) << "an unknown filter is the default";
}

TEST(ScannedPages, PagesAreWrittenInScanOrderAndFreed) {
  TempDir dir;
  const std::filesystem::path path = dir.File("scan.TIF");
  for (const int format : {kFormatTiffNone, kFormatTiffGroup4}) {
    TScannedPages pages;
    for (int spacing : {20, 30}) pages.push_back(StavedScanPage(spacing, 300));
    pages.push_back(StavedScanPage(25, 300, true));
    std::string error;
    ASSERT_TRUE(WriteScanFile(path, pages, format, &error)) << error;
    EXPECT_TRUE(pages.empty());
    int stored = 0;
    const TImageListPtr back(LoadImageFile(path.c_str(), &stored));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count, 3);
    EXPECT_EQ(stored, format == kFormatTiffNone ? 1 : 4);
    // In the file ink is set: the first line of the second page's first
    // staff lies 30 pixels below the first page's.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ImageGetBitCount(ImageListGet(back.get(), i)), 1);
    EXPECT_TRUE(Bit(ImageListGet(back.get(), 0), 100, 200 + 20));
    EXPECT_FALSE(Bit(ImageListGet(back.get(), 0), 100, 200 + 30));
    EXPECT_TRUE(Bit(ImageListGet(back.get(), 1), 100, 200 + 30));
  }
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);
}

TEST(ScannedPages, AFailedWriteKeepsThePagesAndTheFileThatWasThere) {
  TempDir dir;
  TScannedPages pages;
  pages.push_back(StavedScanPage(25, 300));
  std::string error;
  EXPECT_FALSE(WriteScanFile(dir.File("missing/scan.TIF"), pages, kFormatTiffGroup4, &error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(Bit(pages[0].get(), 100, 200)) << "the page keeps its background as set bits";
  EXPECT_TRUE(Bit(pages[0].get(), 100, 190));

  // A page that is not there fails before anything is written.
  const std::string kept = dir.File("kept.TIF");
  std::ofstream(kept) << "old";
  pages.push_back(nullptr);
  EXPECT_FALSE(WriteScanFile(kept, pages, kFormatTiffGroup4, &error));
  EXPECT_NE(error.find("page 2"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(kept), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(pages.size(), 2u);
  DiscardScannedPages(pages);
  EXPECT_TRUE(pages.empty());
}
