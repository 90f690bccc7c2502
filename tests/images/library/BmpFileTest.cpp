#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/library/BmpFile.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"

using namespace fixtures;

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A BMP file: headers, a colour table and stride * height pixel bytes of fill.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint32_t>& table, uint8_t fill) {
  const uint32_t stride = static_cast<uint32_t>(ImageStrideFor(width, bits));
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(table.size());
  std::vector<uint8_t> b(offBits + stride * static_cast<uint32_t>(height), fill);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 6, 0);
  Put32(b, 10, offBits);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint16_t>(bits));
  Put32(b, 30, 0);
  Put32(b, 34, 0);
  Put32(b, 38, 11811);
  Put32(b, 42, 11811);
  Put32(b, 46, static_cast<uint32_t>(table.size()));
  Put32(b, 50, 0);
  for (size_t i = 0; i < table.size(); ++i) Put32(b, 54 + 4 * i, table[i]);
  return b;
}

std::vector<uint32_t> Ramp(bool darkFirst) {
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t v = darkFirst ? i : 255 - i;
    t.push_back(v | v << 8 | v << 16);
  }
  return t;
}

ListPtr LoadBytes(const TempDir& dir, const std::vector<uint8_t>& bytes, int* code) {
  const std::string path = dir.File("page.bmp");
  WriteFile(path, bytes);
  return ListPtr(LoadImageFile(path.c_str(), code));
}

}  // namespace

TEST(BmpFile, BilevelWithBlackFirstHasSetBitsBlack) {
  TempDir dir;
  int code = 0;
  ListPtr pages = LoadBytes(dir, Bmp(8, 2, 1, {0x000000, 0xFFFFFF}, 0x0F), &code);
  ASSERT_TRUE(pages);
  EXPECT_EQ(code, kFormatBmp);
  const TImageRec* page = ImageListGet(pages.get(), 0);
  EXPECT_EQ(ImageGetType(page), kPixelBilevel);
  EXPECT_EQ(ImageGetRow(page, 0)[0], 0xF0);
  EXPECT_EQ(ImageGetXDpi(page), 302);  // 11811 / 39
}

TEST(BmpFile, GreyKeepsItsLevelsWhenItsTableRunsDarkToLight) {
  TempDir dir;
  int code = 0;
  ListPtr ramp = LoadBytes(dir, Bmp(3, 1, 8, Ramp(true), 40), &code);
  ASSERT_TRUE(ramp);
  EXPECT_EQ(ImageGetType(ImageListGet(ramp.get(), 0)), kPixelGrey);
  EXPECT_EQ(ImageGetRow(ImageListGet(ramp.get(), 0), 0)[0], 40);
  ListPtr reversed = LoadBytes(dir, Bmp(3, 1, 8, Ramp(false), 40), &code);
  ASSERT_TRUE(reversed);
  EXPECT_EQ(ImageGetRow(ImageListGet(reversed.get(), 0), 0)[0], 215);
}

TEST(BmpFile, ColourPagesKeepTheirBytes) {
  TempDir dir;
  int code = 0;
  ::testing::internal::CaptureStderr();
  ListPtr pages = LoadBytes(dir, Bmp(2, 1, 24, {}, 0x33), &code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(pages);
  EXPECT_EQ(ImageGetType(ImageListGet(pages.get(), 0)), kPixelRgb);
  EXPECT_EQ(ImageGetRow(ImageListGet(pages.get(), 0), 0)[5], 0x33);
}

TEST(BmpFile, BilevelLoadThresholdsAGreyPage) {
  TempDir dir;
  auto bytes = Bmp(8, 1, 8, Ramp(true), 250);
  bytes[54 + 1024] = 10;  // one dark pixel at the left
  const std::string path = dir.File("grey.bmp");
  WriteFile(path, bytes);
  int code = 0;
  ListPtr pages(LoadImageFileBilevel(path.c_str(), &code, 0));
  ASSERT_TRUE(pages);
  EXPECT_EQ(ImageGetType(ImageListGet(pages.get(), 0)), kPixelBilevel);
  EXPECT_EQ(ImageGetRow(ImageListGet(pages.get(), 0), 0)[0], 0x80);
}

TEST(BmpFile, CompressedGivesNoImageAndCode1025) {
  TempDir dir;
  auto bytes = Bmp(8, 2, 8, Ramp(true), 0);
  Put32(bytes, 30, 1);
  int code = 0;
  EXPECT_FALSE(LoadBytes(dir, bytes, &code));
  EXPECT_EQ(code, kFormatBmpCompressed);
}

TEST(BmpFile, DamagedHeadersAndShortPixelsAreRefused) {
  TempDir dir;
  const auto good = Bmp(16, 4, 8, Ramp(true), 0);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"header too small", [](auto& b) { Put32(b, 14, 12); }},
      {"header runs into the pixels", [](auto& b) { Put32(b, 14, 4000); }},
      {"width beyond the data", [](auto& b) { Put32(b, 18, 5000); }},
      {"height beyond the data", [](auto& b) { Put32(b, 22, 5000); }},
      {"huge width", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"negative width", [](auto& b) { Put32(b, 18, 0xFFFFFFF0); }},
      {"pixels cut short", [](auto& b) { b.resize(b.size() - 1); Put32(b, 2, static_cast<uint32_t>(b.size())); }},
      {"offset past the end", [](auto& b) { Put32(b, 10, static_cast<uint32_t>(b.size())); }},
      {"file shorter than bfSize", [](auto& b) { Put32(b, 2, static_cast<uint32_t>(b.size() + 1)); }},
      {"only the file header", [](auto& b) { b.resize(20); }},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    int code = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadBytes(dir, bytes, &code)) << c.what;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kFormatBmpDamaged) << c.what;
  }
}

TEST(BmpFile, SaveWritesOnlyTheFirstPageAndReadsBack) {
  TempDir dir;
  RecordPtr first = MakePattern(13, 5);
  RecordPtr other = MakePattern(8, 8, 3);
  const TImageRec* records[] = {first.get(), other.get(), other.get()};
  const std::string path = dir.File("out.bmp");
  ASSERT_EQ(SaveImages(path.c_str(), records, 3, kFormatBmp), kImageOk);
  int code = 0;
  ListPtr pages(LoadImageFile(path.c_str(), &code));
  ASSERT_TRUE(pages);
  EXPECT_EQ(code, kFormatBmp);
  ASSERT_EQ(pages->count, 1);
  EXPECT_TRUE(SameBilevel(ImageListGet(pages.get(), 0), first.get()));
  EXPECT_EQ(ReadFile(path).size(), 14u + 40 + 8 + 4 * 5);
}

TEST(BmpFile, SaveIntoAMissingFolderFailsWithMinus2) {
  TempDir dir;
  RecordPtr page = MakePattern(8, 8);
  const TImageRec* records[] = {page.get()};
  EXPECT_EQ(SaveImages(dir.File("no/such/folder.bmp").c_str(), records, 1, kFormatBmp), kImageErrBmpWrite);
}
