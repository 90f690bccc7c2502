#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/RecogList.h"

using namespace fixtures;

namespace {

// Ink (set bits, as files hold it) in a block at the top left.
RecordPtr InkedPage(int width, int height) {
  RecordPtr page = MakeRecord(width, height, kPixelBilevel, 0);
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 10; ++x) SetBit(page.get(), x, y);
  }
  return page;
}

std::string SavePages(const TempDir& dir, int pages) {
  RecordPtr page = InkedPage(64, 48);
  std::vector<const TImageRec*> records(static_cast<size_t>(pages), page.get());
  const std::string path = dir.File("pages.tif");
  EXPECT_EQ(SaveImages(path.c_str(), records.data(), pages, kFormatTiffGroup4), kImageOk);
  return path;
}

// A loader image of the given type: paper light, a dark block at the top left.
RecordPtr ShadedPage(int type) {
  RecordPtr page = MakeRecord(40, 30, type, 0);
  const int bytes = ImageGetBitCount(page.get()) / 8;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint8_t level = (x < 10 && y < 8) ? 20 : 230;
      for (int b = 0; b < bytes; ++b) ImageGetRow(page.get(), y)[x * bytes + b] = level;
    }
  }
  return page;
}

bool GearBit(const CGear& gear, int x, int y) { return Bit(gear.GetImage(), x, y); }
uint8_t GearGrey(const CGear& gear, int x, int y) { return ImageGetRow(gear.GetImage(), y)[x]; }

struct CountedItem : CRecogItem {
  CountedItem(int& deleted, std::unique_ptr<CRecogList> group = nullptr)
      : CRecogItem("x.tif", group ? 0 : 1, std::move(group)), m_deleted(deleted) {}
  ~CountedItem() override { ++m_deleted; }
  int& m_deleted;
};

}  // namespace

TEST(RecogList, CursorWalksTheListOnce) {
  CRecogList list;
  list.ResetCursor();
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetFirst(), nullptr);

  CRecogItem* first = list.AddTail(std::make_unique<CRecogItem>("a.tif", 1));
  EXPECT_TRUE(list.ResetCursor());
  EXPECT_EQ(list.GetNext(), first);
  EXPECT_EQ(list.GetNext(), nullptr);

  CRecogItem* second = list.AddTail(std::make_unique<CRecogItem>("a.tif", 2));
  EXPECT_EQ(list.GetFirst(), first);
  EXPECT_EQ(list.GetNext(), second);
  EXPECT_EQ(list.GetNext(), nullptr);
}

TEST(RecogList, DeletingAGroupItemDeletesItsListAndItems) {
  int deleted = 0;
  auto group = std::make_unique<CRecogList>();
  group->AddTail(std::make_unique<CountedItem>(deleted));
  group->AddTail(std::make_unique<CountedItem>(deleted));
  {
    CRecogList list;
    list.AddTail(std::make_unique<CountedItem>(deleted, std::move(group)));
    list.AddTail(std::make_unique<CountedItem>(deleted));
    // An item handed out is the caller's.
    std::unique_ptr<CRecogItem> taken = list.RemoveTail();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
  }
  EXPECT_EQ(deleted, 4);
}

TEST(RecogItem, ABilevelPageGivesItselfAndAGreyCopy) {
  TempDir dir;
  CRecogItem item(SavePages(dir, 2), 2);
  ASSERT_TRUE(item.LoadImages(true));
  EXPECT_TRUE(item.IsLoaded());
  EXPECT_EQ(item.GetLoaderImage().GetBits(), nullptr);
  // The page keeps paper as set bits; in grey paper is 0 and ink 255.
  EXPECT_EQ(item.GetBilevelImage().GetSizeAndDepth(nullptr), 1);
  EXPECT_TRUE(GearBit(item.GetBilevelImage(), 30, 30));
  EXPECT_FALSE(GearBit(item.GetBilevelImage(), 4, 4));
  EXPECT_EQ(item.GetGreyImage().GetSizeAndDepth(nullptr), 8);
  EXPECT_EQ(GearGrey(item.GetGreyImage(), 30, 30), 0);
  EXPECT_EQ(GearGrey(item.GetGreyImage(), 4, 4), 255);
}

TEST(RecogItem, ALoadedItemIsNotReadAgain) {
  TempDir dir;
  const std::string path = SavePages(dir, 1);
  CRecogItem item(path, 1);
  ASSERT_TRUE(item.LoadImages(true));
  std::filesystem::remove(path);
  EXPECT_TRUE(item.LoadImages(true));
  EXPECT_TRUE(item.IsLoaded());
}

TEST(RecogItem, LoadingWithoutPreparationFillsOnlyTheLoader) {
  TempDir dir;
  CRecogItem item(SavePages(dir, 1), 1);
  EXPECT_TRUE(item.LoadImages(false));
  EXPECT_NE(item.GetLoaderImage().GetBits(), nullptr);
  EXPECT_FALSE(item.IsLoaded());
  EXPECT_EQ(item.GetBilevelImage().GetBits(), nullptr);
}

TEST(RecogItem, PagesThatCannotBeReadFail) {
  TempDir dir;
  const std::string path = SavePages(dir, 1);
  for (const auto& [file, page] : {std::pair{path, 2}, std::pair{dir.File("missing.tif"), 1}}) {
    CRecogItem item(file, page);
    EXPECT_FALSE(item.LoadImages(true)) << file << " " << page;
    EXPECT_FALSE(item.IsLoaded());
    EXPECT_FALSE(item.GetLoadFailure().empty()) << file << " " << page;
  }
  CRecogItem group("Violins", 0, std::make_unique<CRecogList>());
  EXPECT_FALSE(group.LoadImages(true));
}

// A page larger than recognition works on is refused once read, before any
// working image is made from it, and the item says how large it is; a page
// of the largest size is recognised.
TEST(RecogItem, APageBeyondThePixelBudgetIsRefusedSayingItsSize) {
  TempDir dir;
  constexpr int kWidth = 32768;
  constexpr int kHeight = kMaxRecognisedPagePixels / kWidth;
  for (const int height : {kHeight, kHeight + 1}) {
    const RecordPtr page = MakeRecord(kWidth, height, kPixelBilevel, 0);
    const TImageRec* records[] = {page.get()};
    const std::string path = dir.File("large.tif");
    ASSERT_EQ(SaveImages(path.c_str(), records, 1, kFormatTiffGroup4), kImageOk);
    CRecogItem item(path, 1);
    const bool refused = height > kHeight;
    EXPECT_EQ(item.LoadImages(false), !refused) << height;
    EXPECT_EQ(item.GetLoaderImage().GetBits() == nullptr, refused) << height;
    EXPECT_EQ(item.GetLoadFailure(), refused ? "the page has 32768 x 4578 pixels, more than the 150 million a page "
                                               "may have to be recognised"
                                             : "");
  }
}

// A little-endian TIFF of one grey page of the given sides, deflate, one
// strip whose data is the bytes given (far fewer than the page needs).
std::vector<uint8_t> GreyPageHeader(uint32_t width, uint32_t height, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file = {'I', 'I', 42, 0, 0, 0, 0, 0};
  const auto put16 = [&file](uint32_t v) {
    file.push_back(static_cast<uint8_t>(v));
    file.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto put32 = [&put16](uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  const auto dataAt = static_cast<uint32_t>(file.size());
  file.insert(file.end(), data.begin(), data.end());
  if (file.size() % 2 != 0) file.push_back(0);
  const auto directory = static_cast<uint32_t>(file.size());
  file[4] = static_cast<uint8_t>(directory);
  file[5] = static_cast<uint8_t>(directory >> 8);
  // Tag, type (3 short, 4 long), value.
  const std::vector<std::array<uint32_t, 3>> entries = {
      {256, 4, width}, {257, 4, height}, {258, 3, 8},   {259, 3, 8},
      {262, 3, 1},     {273, 4, dataAt}, {277, 3, 1},   {278, 4, height},
      {279, 4, static_cast<uint32_t>(data.size())},
  };
  put16(static_cast<uint32_t>(entries.size()));
  for (const auto& [tag, type, value] : entries) {
    put16(tag);
    put16(type);
    put32(1);
    if (type == 3) {
      put16(value);
      put16(0);
    } else {
      put32(value);
    }
  }
  put32(0);
  return file;
}

// A page too large to recognise is refused from its header, before a byte
// of its pixels is decoded: a file of a few hundred kilobytes can hold a
// page of hundreds of megabytes, which took seconds to decode only to be
// refused. The page here has no pixels to decode at all, and the reason
// given is still its size.
TEST(RecogItem, APageBeyondThePixelBudgetIsRefusedFromItsHeader) {
  TempDir dir;
  const std::string path = dir.File("header.tif");
  WriteFile(path, GreyPageHeader(12500, 12500, {0x78, 0x9c, 0x01, 0x02}));
  CRecogItem item(path, 1);
  EXPECT_FALSE(item.LoadImages(true));
  EXPECT_EQ(item.GetLoaderImage().GetBits(), nullptr);
  EXPECT_EQ(item.GetLoadFailure(),
            "the page has 12500 x 12500 pixels, more than the 150 million a page may have to be recognised");
  // The same header on a page within the budget is read, and its damage
  // named, as before.
  WriteFile(path, GreyPageHeader(1250, 1250, {0x78, 0x9c, 0x01, 0x02}));
  CRecogItem small(path, 1);
  EXPECT_FALSE(small.LoadImages(true));
  EXPECT_EQ(small.GetLoadFailure().find("million"), std::string::npos) << small.GetLoadFailure();
}

TEST(RecogItem, GreyAndColourPagesGiveAThresholdedCopy) {
  for (int type : {kPixelGrey, kPixelRgb}) {
    CRecogItem item("scan.tif", 1);
    RecordPtr page = ShadedPage(type);
    ASSERT_EQ(item.GetLoaderImage().SetImageFromHandle(&page), 0);
    const TImageRec* loaded = item.GetLoaderImage().GetImage();
    ASSERT_TRUE(item.PrepareImages()) << type;
    // The grey page is the loader's own record, made grey when it was colour,
    // its paper made white: 20 on paper of 230 reads 22.
    EXPECT_EQ(item.GetGreyImage().GetImage(), loaded);
    EXPECT_EQ(item.GetGreyImage().GetSizeAndDepth(nullptr), 8);
    EXPECT_EQ(GearGrey(item.GetGreyImage(), 3, 3), 22);
    EXPECT_EQ(GearGrey(item.GetGreyImage(), 30, 20), 255);
    EXPECT_EQ(item.GetLoaderImage().GetImage(), nullptr);
    EXPECT_EQ(item.GetBilevelImage().GetSizeAndDepth(nullptr), 1);
    EXPECT_FALSE(GearBit(item.GetBilevelImage(), 3, 3));
    EXPECT_TRUE(GearBit(item.GetBilevelImage(), 30, 20));
  }
}

TEST(RecogItem, AFourBitPageFails) {
  CRecogItem item("scan.tif", 1);
  RecordPtr page = MakeRecord(40, 30, kPixelGrey16, 0x11);
  ASSERT_EQ(item.GetLoaderImage().SetImageFromHandle(&page), 0);
  EXPECT_FALSE(item.PrepareImages());
  EXPECT_FALSE(item.IsLoaded());
}

TEST(RecogList, TheLargestPageCountsOnlyPagesOfAPlausibleResolution) {
  CRecogList list;
  // (width, height, x ppm, y ppm): 300 dpi, 200 dpi, 100 dpi, 1300 dpi.
  const int pages[][4] = {
      {2550, 3300, 11811, 11811}, {2200, 1400, 7874, 7874}, {2000, 2000, 3937, 3937}, {2000, 2000, 51181, 51181}};
  for (const auto& [width, height, xPpm, yPpm] : pages) {
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("p.tif", 1));
    RecordPtr page = MakeRecord(width, height, kPixelBilevel, 0);
    ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&page), 0);
    ASSERT_TRUE(item->PrepareImages());
    item->GetBilevelImage().GetHeader()->biXPelsPerMeter = xPpm;
    item->GetBilevelImage().GetHeader()->biYPelsPerMeter = yPpm;
    list.WidenLargestPage(*item);
  }
  EXPECT_DOUBLE_EQ(list.GetLargestPageWidth(), 11.0);
  EXPECT_DOUBLE_EQ(list.GetLargestPageHeight(), 11.0);
}

TEST(RecogList, OnlyResolutionsFrom200To1200DpiAfterRoundingWidenTheLargestPage) {
  struct TCase {
    int32_t ppm;  // pixels per metre, as a page file holds them
    int dpi;      // what it rounds to; 0: outside the range
  };
  // 199.5 dpi is 7854.3 pixels per metre; the nearest whole number above
  // stands for it.
  for (const TCase c : {TCase{7835, 0}, TCase{47283, 0}, TCase{7874, 200}, TCase{47244, 1200}, TCase{7855, 200}}) {
    CRecogList list;
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("p.tif", 1));
    RecordPtr page = MakeRecord(2400, 1200, kPixelBilevel, 0);
    ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&page), 0);
    ASSERT_TRUE(item->PrepareImages());
    item->GetBilevelImage().GetHeader()->biXPelsPerMeter = c.ppm;
    item->GetBilevelImage().GetHeader()->biYPelsPerMeter = c.ppm;
    list.WidenLargestPage(*item);
    EXPECT_DOUBLE_EQ(list.GetLargestPageWidth(), c.dpi ? 2400.0 / c.dpi : 0.0) << c.ppm;
    EXPECT_DOUBLE_EQ(list.GetLargestPageHeight(), c.dpi ? 1200.0 / c.dpi : 0.0) << c.ppm;
  }
}
