/*
 * Builds BMP files byte by byte and checks what the loader makes of them: pixel type, polarity,
 * the status and message of a refused file, and the offset where reading went wrong. Bmp assembles
 * a well-formed file, tests alter single header fields with Put32 and Put16, and LoadBytes writes
 * the result to disk and loads it. The last tests go the other way and save pages as BMP.
 */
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

// Writes the low byte first, as BMP headers need whatever the machine's own order. The caller must
// make sure that at + 3 lies inside the buffer.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A BMP file: headers, a colour table and stride * height pixel bytes of fill.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint32_t>& table, uint8_t fill) {
  // Rows are padded to a multiple of 4 bytes, so 3 pixels of 8 bits take 4 bytes.
  const uint32_t stride = static_cast<uint32_t>(ImageStrideFor(width, bits));
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(table.size());
  // The whole buffer starts as fill, headers included. That is why the header fields that are zero
  // must also be written out below.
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

// 256 grey entries with equal blue, green and red and a zero fourth byte. Entry 40 is level 40
// when darkFirst is set and 215 otherwise.
std::vector<uint32_t> Ramp(bool darkFirst) {
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t v = darkFirst ? i : 255 - i;
    t.push_back(v | v << 8 | v << 16);
  }
  return t;
}

ListPtr LoadBytes(const TempDir& dir, const std::vector<uint8_t>& bytes, int* code) {
  // The name is fixed, so each call overwrites the previous file, and a test can load the same
  // bytes again from page.bmp.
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
  // In 0x0F the left four pixels are 0, which is black in this table. Black is held as set bits,
  // so the byte reads 0xF0.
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
  // The stored byte is an index, not a level. In the reversed table index 40 stands for 255 - 40 =
  // 215, and the loader converts it.
  EXPECT_EQ(ImageGetRow(ImageListGet(reversed.get(), 0), 0)[0], 215);
}

TEST(BmpFile, ColourPagesKeepTheirBytes) {
  TempDir dir;
  int code = 0;
  ::testing::internal::CaptureStderr();
  // Nothing may be written to stderr for a good file, which is why the output is captured and
  // compared.
  ListPtr pages = LoadBytes(dir, Bmp(2, 1, 24, {}, 0x33), &code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(pages);
  EXPECT_EQ(ImageGetType(ImageListGet(pages.get(), 0)), kPixelRgb);
  // Byte 5 is the last of the two pixels of 3 bytes; the row's padding follows it.
  EXPECT_EQ(ImageGetRow(ImageListGet(pages.get(), 0), 0)[5], 0x33);
}

TEST(BmpFile, BilevelLoadThresholdsAGreyPage) {
  TempDir dir;
  auto bytes = Bmp(8, 1, 8, Ramp(true), 250);
  // 54 header bytes and 256 entries of 4 bytes put the first pixel at 1078. With a single row, the
  // order of rows does not matter.
  bytes[54 + 1024] = 10;  // one dark pixel at the left
  const std::string path = dir.File("grey.bmp");
  WriteFile(path, bytes);
  int code = 0;
  ListPtr pages(LoadImageFileBilevel(path.c_str(), &code, 0));
  ASSERT_TRUE(pages);
  EXPECT_EQ(ImageGetType(ImageListGet(pages.get(), 0)), kPixelBilevel);
  // Only the leftmost bit is set: level 10 turns into ink and the pixels of level 250 stay clear.
  EXPECT_EQ(ImageGetRow(ImageListGet(pages.get(), 0), 0)[0], 0x80);
}

TEST(BmpFile, CompressedGivesNoImageAndCode1025) {
  TempDir dir;
  auto bytes = Bmp(8, 2, 8, Ramp(true), 0);
  // Byte 30 holds the compression field, where 0 means plain rows.
  Put32(bytes, 30, 1);
  int code = 0;
  EXPECT_FALSE(LoadBytes(dir, bytes, &code));
  EXPECT_EQ(code, kFormatBmpCompressed);
}

TEST(BmpFile, DamagedHeadersAndShortPixelsAreRefusedSayingWhere) {
  TempDir dir;
  // 16 x 4 pixels of 8 bits after 14 + 40 + 1024 bytes of headers and table:
  // the pixels start at byte 1078, a row every 16 bytes, 1142 bytes in all.
  const auto good = Bmp(16, 4, 8, Ramp(true), 0);
  ASSERT_EQ(good.size(), 1142u);
  // A value wrong in itself is reported at its own field, such as a negative width at 18. A size
  // that is merely too large for the data shows only when rows run out: four rows of 16 bytes end
  // at 1078 + 64 = 1142.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    // The field found wrong, or where the file breaks off.
    int64_t offset;
  } cases[] = {
      {"header too small", [](auto& b) { Put32(b, 14, 12); }, 14},
      {"header runs into the pixels", [](auto& b) { Put32(b, 14, 4000); }, 14},
      // Rows of 5000 bytes: not even the first is there.
      {"width beyond the data", [](auto& b) { Put32(b, 18, 5000); }, 1078},
      // The four rows there are whole; the fifth is wanted at the end.
      {"height beyond the data", [](auto& b) { Put32(b, 22, 5000); }, 1142},
      {"huge width", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }, 18},
      {"negative width", [](auto& b) { Put32(b, 18, 0xFFFFFFF0); }, 18},
      {"no height", [](auto& b) { Put32(b, 22, 0); }, 22},
      {"no bits a pixel", [](auto& b) { Put16(b, 28, 0); }, 28},
      // The last row lacks its last byte.
      {"pixels cut short", [](auto& b) { b.resize(b.size() - 1); Put32(b, 2, static_cast<uint32_t>(b.size())); }, 1126},
      {"offset past the end", [](auto& b) { Put32(b, 10, static_cast<uint32_t>(b.size())); }, 10},
      {"file shorter than bfSize", [](auto& b) { Put32(b, 2, static_cast<uint32_t>(b.size() + 1)); }, 1142},
      {"only the file header", [](auto& b) { b.resize(20); }, 20},
      // The pixel offset is the field the reading wanted and did not get.
      {"cut inside the file header", [](auto& b) { b.resize(12); }, 10},
      {"cut inside the info header", [](auto& b) { b.resize(40); Put32(b, 2, 40); Put32(b, 10, 39); }, 38},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so faults cannot add up. A cut inside a field reports where
    // that field starts: a file of 40 bytes ends within the four bytes beginning at 38.
    auto bytes = good;
    c.damage(bytes);
    int code = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadBytes(dir, bytes, &code)) << c.what;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kFormatBmpDamaged) << c.what;
    TImageList* list = nullptr;
    // Loads the file that LoadBytes left behind a second time, now through the call that also
    // returns a status and an offset. The list must stay null on failure, so there is nothing to
    // free.
    const TLoadResult result = LoadImageFileChecked(dir.File("page.bmp").c_str(), &list, &code);
    EXPECT_EQ(list, nullptr) << c.what;
    EXPECT_EQ(result.status, ELoadStatus::kCorrupted) << c.what;
    EXPECT_EQ(LoadResultMessage(result), "The bitmap file is damaged") << c.what;
    EXPECT_EQ(result.offset, c.offset) << c.what;
  }
}

TEST(BmpFile, ALoadSaysWhyAFileGivesNoPages) {
  TempDir dir;
  auto compressed = Bmp(8, 2, 8, Ramp(true), 0);
  // Compression sits at byte 30 and the bits per pixel at 28. These are the offsets expected
  // below, since an unsupported value is reported at its field just as a damaged one is.
  Put32(compressed, 30, 1);
  WriteFile(dir.File("packed.bmp"), compressed);
  auto threeBits = Bmp(8, 2, 8, Ramp(true), 0);
  Put16(threeBits, 28, 3);
  WriteFile(dir.File("three.bmp"), threeBits);
  WriteFile(dir.File("text.bmp"), {'h', 'e', 'l', 'l', 'o'});
  WriteFile(dir.File("page.bmp"), Bmp(8, 2, 1, {0x000000, 0xFFFFFF}, 0));
  // Tells apart files that are damaged, unsupported, of another format or unreadable. An empty
  // name stands for the folder itself, which can be opened but not read. The offset is -1 where no
  // place in the file is to blame.
  struct Case {
    std::string path;
    ELoadStatus status;
    std::string message;
    int64_t offset;
  } cases[] = {
      {dir.File("packed.bmp"), ELoadStatus::kUnsupported, "The bitmap file is compressed, which is not read", 30},
      {dir.File("three.bmp"), ELoadStatus::kUnsupported, "The bitmap file has pixels of a kind that is not read", 28},
      {dir.File("text.bmp"), ELoadStatus::kWrongFormat, "The file is neither a bitmap nor a TIFF file", 0},
      {dir.File("absent.bmp"), ELoadStatus::kCannotOpen, "The file cannot be opened: No such file or directory", -1},
      {dir.File(""), ELoadStatus::kCannotRead, "The file cannot be read: Is a directory", -1},
      {dir.File("page.bmp"), ELoadStatus::kLoaded, "", -1},
  };
  for (const Case& c : cases) {
    TImageList* list = nullptr;
    int code = 0;
    const TLoadResult result = LoadImageFileChecked(c.path.c_str(), &list, &code);
    // Takes ownership at once, so the list is freed even if a check below fails.
    ListPtr pages(list);
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(LoadResultMessage(result), c.message) << c.path;
    EXPECT_EQ(result.offset, c.offset) << c.path;
    EXPECT_EQ(pages != nullptr, result.Ok()) << c.path;
  }
}

TEST(BmpFile, SaveWritesOnlyTheFirstPageAndReadsBack) {
  TempDir dir;
  RecordPtr first = MakePattern(13, 5);
  RecordPtr other = MakePattern(8, 8, 3);
  const TImageRec* records[] = {first.get(), other.get(), other.get()};
  const std::string path = dir.File("out.bmp");
  // Three pages go in and the call still succeeds, although the file read back holds only the
  // first.
  ASSERT_EQ(SaveImages(path.c_str(), records, 3, kFormatBmp), kImageOk);
  int code = 0;
  ListPtr pages(LoadImageFile(path.c_str(), &code));
  ASSERT_TRUE(pages);
  EXPECT_EQ(code, kFormatBmp);
  ASSERT_EQ(pages->count, 1);
  EXPECT_TRUE(SameBilevel(ImageListGet(pages.get(), 0), first.get()));
  // Two palette entries take 8 bytes, and 13 pixels of one bit need 2 bytes, padded to 4, in each
  // of the 5 rows: 82 bytes in all.
  EXPECT_EQ(ReadFile(path).size(), 14u + 40 + 8 + 4 * 5);
}

TEST(BmpFile, SaveIntoAMissingFolderFailsWithMinus2) {
  TempDir dir;
  RecordPtr page = MakePattern(8, 8);
  const TImageRec* records[] = {page.get()};
  // Saving does not create folders, so the file cannot be opened for writing and the BMP write
  // error comes back.
  EXPECT_EQ(SaveImages(dir.File("no/such/folder.bmp").c_str(), records, 1, kFormatBmp), kImageErrBmpWrite);
}
