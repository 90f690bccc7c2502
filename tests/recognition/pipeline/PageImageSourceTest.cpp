// Page images of a part through the image library: finding the files,
// loading them as one-bit pages and drawing them at a zoom, written by the
// project's own TIFF writer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/ImageLibraryPageSource.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/PageImageList.h"

namespace {

namespace fs = std::filesystem;

class PageImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("page-images-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root / "old");
    fs::create_directories(m_root / "moved");
    m_before = SetPageImageSource(&ImageLibraryPageSource());
  }
  void TearDown() override {
    SetPageImageSource(m_before);
    fs::remove_all(m_root);
  }

  // A one-bit page of the size with ink in its top left quarter.
  std::string WritePage(const fs::path& path, int width, int height, int dpi) {
    const TImageRecPtr owner(ImageNewBilevel(height, width));
    TImageRec* page = owner.get();
    EXPECT_NE(page, nullptr);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = ImageGetRow(page, y);
      std::fill_n(row, ImageGetStride(page), 0);
      for (int x = 0; x < width / 2 && y < height / 2; ++x) row[x >> 3] = uint8_t(row[x >> 3] | (0x80 >> (x & 7)));
    }
    ImageSetXDpi(page, dpi);
    ImageSetYDpi(page, dpi);
    EXPECT_EQ(WriteTiffFile(path.c_str(), page, 1), 0);
    return path.string();
  }

  fs::path m_root;
  IPageImageSource* m_before = nullptr;
};

TEST_F(PageImageTest, AScoreMovedWithItsImagesFindsThemByFileName) {
  WritePage(m_root / "moved" / "scan.tif", 64, 48, 300);
  const std::string score = (m_root / "moved" / "song.zid").string();
  TPageImageList list;
  EXPECT_TRUE(list.SetImage(0, (m_root / "old" / "scan.tif").string(), 0, PageImageFolderOf(score), score));
  const TPageImage* image = list.GetImage(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path, (m_root / "moved" / "scan.tif").string());
  EXPECT_EQ(image->pageCount, 1);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 48);
  EXPECT_NEAR(image->resolution, 300.0, 3.0);  // the library stores 39 pixels per metre a dot
  EXPECT_TRUE(list.AllLoaded());
}

// Opening a score reads none of its page images: each is read when it is
// first asked for, and only once (a page that failed is not looked for again).
TEST_F(PageImageTest, AScoresPagesAreReadWhenFirstAskedForAndOnlyOnce) {
  const fs::path scan = m_root / "moved" / "scan.tif";
  const std::string score = (m_root / "moved" / "song.zid").string();
  TPageImageList written;
  for (int32_t slot = 0; slot < 3; ++slot) EXPECT_FALSE(written.SetImage(slot, scan.string(), 0));
  CZidWriter writer;
  written.Write(writer);
  CZidReader reader(score);
  reader.InitFromWriter(writer);
  TPageImageList list;
  list.Read(reader);
  // Written after the score was read: found all the same.
  WritePage(scan, 64, 48, 300);
  const TPageImage* first = list.GetImage(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->loaded);
  EXPECT_EQ(first->width, 64);
  fs::remove(scan);
  EXPECT_TRUE(list.GetImage(0)->loaded);
  EXPECT_FALSE(list.GetImage(1)->loaded);
  WritePage(scan, 64, 48, 300);
  EXPECT_FALSE(list.GetImage(1)->loaded);
  EXPECT_TRUE(list.GetImage(2)->loaded);
}

// Opening a score checks each entry's page by its header alone: entries
// naming a page far larger than any scan, with no pixels behind its header,
// cost nothing until drawn. Drawn, a page is read once for all the entries
// naming it, and the pages read stay within the budget.
TEST_F(PageImageTest, EntriesAreCheckedByTheirHeadersAndEachPageIsReadOnceWhenDrawn) {
  const fs::path scan = m_root / "moved" / "scan.tif";
  WritePage(scan, 64, 48, 300);
  const fs::path huge = m_root / "moved" / "huge.tif";
  {
    TIFF* tif = TIFFOpen(huge.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{30000});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{30000});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISWHITE});
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_PACKBITS});
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t{30000});
    std::vector<uint8_t> strip(16, 0x55);
    ASSERT_GE(TIFFWriteRawStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size())), 0);
    ASSERT_TRUE(TIFFWriteDirectory(tif));
    TIFFClose(tif);
  }
  TPageImageList written;
  for (int32_t slot = 0; slot < 3; ++slot) (void)written.SetImage(slot, scan.string(), 0);
  for (int32_t slot = 3; slot < 6; ++slot) (void)written.SetImage(slot, huge.string(), 0);
  CZidWriter writer;
  written.Write(writer);
  CZidReader reader((m_root / "moved" / "song.zid").string());
  reader.InitFromWriter(writer);
  TPageImageList list;
  list.Read(reader);
  CPageImageCache& cache = CPageImageCache::Instance();
  cache.Clear();
  const uint64_t reads = cache.GetReads();
  EXPECT_TRUE(list.AllLoaded());
  EXPECT_EQ(list.GetImage(4)->width, 30000);
  EXPECT_EQ(cache.GetReads(), reads);
  EXPECT_EQ(cache.GetHeldBytes(), 0u);
  for (int32_t slot = 0; slot < 3; ++slot) {
    const auto bitmap = list.GetPageBitmap(slot, 10, 9144, 9144);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 196);  // 64 pixels at 297 dpi: 0.215 inch
    EXPECT_TRUE(bitmap->GetText().empty());
  }
  EXPECT_EQ(cache.GetReads(), reads + 1);
  EXPECT_EQ(cache.GetHeldBytes(), 8u * 48);
  // The page whose strip holds far fewer bytes than its header says draws
  // as missing.
  EXPECT_NE(list.GetPageBitmap(3, 1, 9144, 9144)->GetText().find("Image not found."), std::string::npos);
  // A budget of one page keeps the page drawn last only.
  const fs::path other = m_root / "moved" / "other.tif";
  WritePage(other, 32, 16, 300);
  ASSERT_TRUE(list.SetImage(6, other.string(), 0));
  cache.SetBudget(1);
  (void)list.GetPageBitmap(6, 10, 9144, 9144);
  EXPECT_EQ(cache.GetHeldBytes(), 4u * 16);
  (void)list.GetPageBitmap(0, 10, 9144, 9144);
  EXPECT_EQ(cache.GetReads(), reads + 3);
  cache.SetBudget(kPageImageCacheBytes);
  cache.Clear();
}

TEST_F(PageImageTest, AStalePathFindsAnImageNamedAfterTheScoreWithACapitalExtension) {
  WritePage(m_root / "moved" / "song-2.tif", 16, 16, 300);
  WritePage(m_root / "moved" / "song.TIF", 32, 16, 300);
  const std::string score = (m_root / "moved" / "song.zid").string();
  TPageImageList list;
  EXPECT_TRUE(list.SetImage(0, (m_root / "old" / "gone.tif").string(), 0, PageImageFolderOf(score), score));
  EXPECT_EQ(list.GetImage(0)->path, (m_root / "moved" / "song.TIF").string());

  // Only a base name with a suffix: nothing is taken.
  fs::remove(m_root / "moved" / "song.TIF");
  EXPECT_FALSE(list.SetImage(0, (m_root / "old" / "gone.tif").string(), 0, PageImageFolderOf(score), score));
  EXPECT_FALSE(list.AllLoaded());
}

TEST_F(PageImageTest, LowResolutionPagesFillThePaperOthersKeepTheirSize) {
  // 100 pixels: at 72 dpi 1.39 inches, at 300 dpi a third of an inch; the
  // paper is one inch (9144 units) square, drawn at zoom 1.
  WritePage(m_root / "low.tif", 100, 100, 72);
  WritePage(m_root / "high.tif", 100, 100, 300);
  TPageImageList list;
  ASSERT_TRUE(list.SetImage(0, (m_root / "low.tif").string(), 0));
  ASSERT_TRUE(list.SetImage(1, (m_root / "high.tif").string(), 0));
  auto low = list.GetPageBitmap(0, 1, 9144, 9144);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->GetWidth(), 91);
  EXPECT_EQ(low->GetHeight(), 91);
  auto high = list.GetPageBitmap(1, 1, 9144, 9144);
  EXPECT_EQ(high->GetWidth(), 30);
  EXPECT_EQ(high->GetHeight(), 30);
  // The ink stays where it was: top left set, bottom right clear.
  EXPECT_TRUE(high->IsSet(2, 2));
  EXPECT_FALSE(high->IsSet(27, 27));
  EXPECT_TRUE(high->GetText().empty());
  EXPECT_EQ(list.GetPageBitmap(2, 1, 9144, 9144), nullptr);
}

TEST_F(PageImageTest, AMissingImageStaysUnloadedAndDrawsThePlaceholder) {
  TPageImageList list;
  EXPECT_FALSE(list.SetImage(1, (m_root / "none.tif").string(), 2));
  EXPECT_TRUE(list.SetImage(3, "", 0));
  auto bitmap = list.GetPageBitmap(1, 1, 9144, 4572);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 91);
  EXPECT_EQ(bitmap->GetHeight(), 45);
  EXPECT_NE(bitmap->GetText().find("Image not found."), std::string::npos);
  EXPECT_NE(bitmap->GetText().find("File: " + (m_root / "none.tif").string()), std::string::npos);
  EXPECT_NE(bitmap->GetText().find("page: 3"), std::string::npos);
  // The frame is drawn.
  EXPECT_TRUE(bitmap->IsSet(0, 20));
  EXPECT_TRUE(bitmap->IsSet(45, 0));

  std::vector<TPageImageRow> rows;
  list.ListImages(rows, 7);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].path, "");
  EXPECT_EQ(rows[0].page, 0);
  EXPECT_EQ(rows[1].page, 3);
  EXPECT_EQ(rows[1].pageCount, -1);
  EXPECT_EQ(rows[1].value, 7);
  EXPECT_EQ(rows[3].slot, 3);

  std::vector<CBitmap*> cache{bitmap.get()};
  list.PrepareBitmapCache(cache);
  EXPECT_EQ(cache, (std::vector<CBitmap*>{bitmap.get(), nullptr, nullptr, nullptr}));
}

TEST_F(PageImageTest, OnlyRegularFilesAreOpened) {
  const fs::path fifo = m_root / "moved" / "song.tif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string score = (m_root / "moved" / "song.zid").string();
  TPageImageList list;
  // Neither the stored path nor the file named after the score may hang.
  EXPECT_FALSE(list.SetImage(0, fifo.string(), 0, PageImageFolderOf(score), score));
  EXPECT_FALSE(list.SetImage(0, "/dev/zero", 0, PageImageFolderOf(score), score));
  EXPECT_FALSE(list.GetImage(0)->loaded);
}

TEST_F(PageImageTest, APageBeyondTheFileStaysUnloaded) {
  WritePage(m_root / "one.tif", 16, 16, 300);
  TPageImageList list;
  EXPECT_FALSE(list.SetImage(0, (m_root / "one.tif").string(), 1));
  EXPECT_EQ(list.GetImage(0)->pageCount, 1);
}

}  // namespace
