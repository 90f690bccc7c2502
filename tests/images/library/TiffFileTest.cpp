#include <gtest/gtest.h>
#include <tiffio.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/BmpFile.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/PageFileLimits.h"
#include "images/library/ThresholdAsk.h"
#include "images/library/TiffFile.h"

using namespace fixtures;

namespace {

// Writes a one-page TIFF of width x height with the given rows; extra sets more tags.
void WriteRawTiff(const std::string& path, uint32_t width, uint32_t height, uint16_t bits, uint16_t photometric,
                  const std::vector<std::vector<uint8_t>>& rows, const std::function<void(TIFF*)>& extra = {}) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG});
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  if (extra) extra(tif);
  for (uint32_t i = 0; i < height; ++i) {
    std::vector<uint8_t> row = rows[i];
    ASSERT_GE(TIFFWriteScanline(tif, row.data(), i, 0), 0);
  }
  TIFFClose(tif);
}

// A bilevel TIFF of 8 x 2 pixels: top row 0x80, bottom row 0x01.
void WriteSmallBilevel(const std::string& path, uint16_t photometric, const std::function<void(TIFF*)>& extra = {}) {
  WriteRawTiff(path, 8, 2, 1, photometric, {{0x80}, {0x01}}, extra);
}

ListPtr Load(const std::string& path, int* code = nullptr) {
  int ignored = 0;
  return ListPtr(LoadImageFile(path.c_str(), code ? code : &ignored));
}

uint16_t TagOf(const std::string& path, uint32_t tag, int page = 0) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  EXPECT_NE(tif, nullptr);
  if (!tif) return 0;
  TIFFSetDirectory(tif, static_cast<tdir_t>(page));
  uint16_t value = 0;
  TIFFGetField(tif, tag, &value);
  TIFFClose(tif);
  return value;
}

}  // namespace

TEST(TiffFile, ResolutionFollowsItsUnitAndDefaultsTo200) {
  TempDir dir;
  struct Case {
    const char* name;
    float x, y;
    int unit;  // 0: tag absent
    int xdpi, ydpi;
  } cases[] = {
      {"none", 0, 0, 0, 200, 200},
      {"inch", 300, 600, 2, 300, 600},
      {"cm", 100, 100, 3, 254, 254},
      // No absolute unit: the vertical resolution comes from the width (8 / 4).
      {"aspect", 4, 2, 1, 4, 2},
      // No absolute unit and no vertical resolution: unknown, not a division by zero.
      {"aspectNoY", 4, 0, 1, 200, 200},
      {"zero", 0, 300, 2, 200, 300},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(std::string(c.name) + ".tif");
    WriteSmallBilevel(path, PHOTOMETRIC_MINISWHITE, [&](TIFF* tif) {
      if (c.x > 0) TIFFSetField(tif, TIFFTAG_XRESOLUTION, double{c.x});
      if (c.y > 0) TIFFSetField(tif, TIFFTAG_YRESOLUTION, double{c.y});
      if (c.unit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(c.unit));
    });
    ListPtr pages = Load(path);
    ASSERT_TRUE(pages) << c.name;
    EXPECT_EQ(ImageGetXDpi(ImageListGet(pages.get(), 0)), c.xdpi) << c.name;
    EXPECT_EQ(ImageGetYDpi(ImageListGet(pages.get(), 0)), c.ydpi) << c.name;
  }
}

TEST(TiffFile, PixelLayoutsTheRecordCannotHoldAreRefused) {
  TempDir dir;
  const std::string deep = dir.File("16bit.tif");
  WriteRawTiff(deep, 2, 1, 16, PHOTOMETRIC_MINISBLACK, {{1, 2, 3, 4}});
  EXPECT_FALSE(Load(deep));

  // No BitsPerSample at all reads as bilevel.
  const std::string plain = dir.File("nobits.tif");
  WriteSmallBilevel(plain, PHOTOMETRIC_MINISWHITE, [](TIFF* tif) { TIFFUnsetField(tif, TIFFTAG_BITSPERSAMPLE); });
  ListPtr pages = Load(plain);
  ASSERT_TRUE(pages);
  EXPECT_EQ(ImageGetType(ImageListGet(pages.get(), 0)), kPixelBilevel);
}

TEST(TiffFile, BottomLeftOrientationIsReadUpright) {
  TempDir dir;
  const std::string path = dir.File("flipped.tif");
  WriteSmallBilevel(path, PHOTOMETRIC_MINISWHITE,
                    [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t{ORIENTATION_BOTLEFT}); });
  ListPtr pages = Load(path);
  ASSERT_TRUE(pages);
  const TImageRec* page = ImageListGet(pages.get(), 0);
  // The first stored row is the bottom one.
  EXPECT_EQ(ImageGetRow(page, 0)[0], 0x01);
  EXPECT_EQ(ImageGetRow(page, 1)[0], 0x80);
}

TEST(TiffFile, MinIsBlackBilevelReadsWithSetBitsBlackAndIsWrittenMinIsWhite) {
  TempDir dir;
  const std::string path = dir.File("minisblack.tif");
  WriteSmallBilevel(path, PHOTOMETRIC_MINISBLACK);
  ListPtr pages = Load(path);
  ASSERT_TRUE(pages);
  // Stored 1 = white there, so the one stored bit becomes the one white pixel.
  EXPECT_EQ(ImageGetRow(ImageListGet(pages.get(), 0), 0)[0], 0x7F);

  const std::string saved = dir.File("saved.tif");
  ASSERT_EQ(SaveImageList(saved.c_str(), pages.get(), kFormatTiffGroup4), kImageOk);
  EXPECT_EQ(TagOf(saved, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISWHITE);
  ListPtr again = Load(saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(ImageGetRow(ImageListGet(again.get(), 0), 0)[0], 0x7F);
}

TEST(TiffFile, MultiPageRoundTripInEveryCompression) {
  TempDir dir;
  struct Case {
    int format;
    int compression;
  } cases[] = {{kFormatTiffNone, COMPRESSION_NONE},
               {kFormatTiffGroup4, COMPRESSION_CCITTFAX4},
               {kFormatTiffLzw, COMPRESSION_LZW},
               {kFormatTiffPackBits, COMPRESSION_PACKBITS},
               {5, COMPRESSION_LZW}};
  RecordPtr first = MakePattern(37, 23, 1);
  RecordPtr second = MakePattern(64, 9, 5);
  ImageSetXDpi(first.get(), 300);
  ImageSetYDpi(first.get(), 600);
  const TImageRec* records[] = {first.get(), second.get()};
  for (const Case& c : cases) {
    const std::string path = dir.File("pages" + std::to_string(c.format) + ".tif");
    ASSERT_EQ(SaveImages(path.c_str(), records, 2, c.format), kImageOk) << c.format;
    int code = 0;
    ListPtr pages = Load(path, &code);
    ASSERT_TRUE(pages) << c.format;
    EXPECT_EQ(code, c.compression);
    ASSERT_EQ(pages->count, 2);
    EXPECT_TRUE(SameBilevel(ImageListGet(pages.get(), 0), first.get())) << c.format;
    EXPECT_TRUE(SameBilevel(ImageListGet(pages.get(), 1), second.get())) << c.format;
    EXPECT_EQ(ImageGetXDpi(ImageListGet(pages.get(), 0)), 300);
    EXPECT_EQ(ImageGetYDpi(ImageListGet(pages.get(), 0)), 600);
    EXPECT_EQ(TagOf(path, TIFFTAG_COMPRESSION, 1), c.compression);
  }
}

TEST(TiffFile, GreyPagesKeepTheirLevelsAndCarryTheSoftwareTag) {
  TempDir dir;
  RecordPtr grey = MakeRecord(5, 3, kPixelGrey, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) Grey(grey.get(), x, y) = static_cast<uint8_t>(x * 50 + y);
  }
  const std::string path = dir.File("grey.tif");
  const TImageRec* records[] = {grey.get()};
  ASSERT_EQ(SaveImages(path.c_str(), records, 1, kFormatTiffLzw), kImageOk);
  ListPtr pages = Load(path);
  ASSERT_TRUE(pages);
  const TImageRec* page = ImageListGet(pages.get(), 0);
  ASSERT_EQ(ImageGetType(page), kPixelGrey);
  EXPECT_EQ(std::memcmp(ImageGetRow(page, 2), ImageGetRow(grey.get(), 2), 5), 0);

  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  char* software = nullptr;
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_SOFTWARE, &software));
  EXPECT_STREQ(software, "KADRO");
  TIFFClose(tif);
}

TEST(TiffFile, AnInstalledSoftwareNameIsWrittenCutToTheTagLimitThenPutBack) {
  TempDir dir;
  RecordPtr page = MakeRecord(8, 2, kPixelBilevel, 0);
  const std::string path = dir.File("named.tif");
  const TImageRec* records[] = {page.get()};
  {
    CHookInstaller name(TiffSoftwareName(), "Sh" + std::string(300, 'o'));
    ASSERT_EQ(SaveImages(path.c_str(), records, 1, kFormatTiffGroup4), kImageOk);
  }
  EXPECT_EQ(TiffSoftwareName().Get(), "KADRO");

  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  char* software = nullptr;
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_SOFTWARE, &software));
  EXPECT_EQ(std::string(software), "Sh" + std::string(254, 'o'));
  TIFFClose(tif);
}

TEST(TiffFile, SinglePageSaveIsUncompressedOnlyForCode40) {
  TempDir dir;
  RecordPtr page = MakePattern(16, 4);
  const std::string plain = dir.File("plain.tif");
  const std::string g4 = dir.File("g4.tif");
  ASSERT_EQ(SaveImageTiff(plain.c_str(), page.get(), kFormatTiffNone), kImageOk);
  ASSERT_EQ(SaveImageTiff(g4.c_str(), page.get(), kFormatTiffLzw), kImageOk);
  EXPECT_EQ(TagOf(plain, TIFFTAG_COMPRESSION), COMPRESSION_NONE);
  EXPECT_EQ(TagOf(g4, TIFFTAG_COMPRESSION), COMPRESSION_CCITTFAX4);
}

TEST(TiffFile, FailedSaveReportsTheFirstFailureAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("kept.tif");
  RecordPtr good = MakePattern(16, 4);
  const TImageRec* one[] = {good.get()};
  ASSERT_EQ(SaveImages(path.c_str(), one, 1, kFormatTiffGroup4), kImageOk);
  const auto before = ReadFile(path);

  // A colour page cannot be written; a grey one cannot be Group 4.
  RecordPtr colour = MakeRecord(4, 4, kPixelRgb, 7);
  RecordPtr grey = MakeRecord(4, 4, kPixelGrey, 7);
  const TImageRec* withColour[] = {good.get(), colour.get()};
  const TImageRec* withGrey[] = {good.get(), grey.get()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SaveImages(path.c_str(), withColour, 2, kFormatTiffGroup4), kImageErrBadArgument);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Ne gere pas ce type d'image"), std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SaveImages(path.c_str(), withGrey, 2, kFormatTiffGroup4), kImageErrGeneral);
  EXPECT_EQ(SaveImageTiff(path.c_str(), colour.get(), kFormatTiffNone), kImageErrBadArgument);
  ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(TiffFile, UnknownFormatCodeWritesNothing) {
  TempDir dir;
  RecordPtr page = MakePattern(8, 8);
  const TImageRec* records[] = {page.get()};
  const std::string path = dir.File("none.tif");
  EXPECT_EQ(SaveImages(path.c_str(), records, 1, 3), kImageErrBadArgument);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(SaveImages(nullptr, records, 1, kFormatTiffNone), kImageErrBadArgument);
}

TEST(TiffFile, FilesThatAreNotPagesGiveNoList) {
  TempDir dir;
  const std::string text = dir.File("notes.txt");
  WriteFile(text, {'h', 'e', 'l', 'l', 'o', '\n'});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(text));
  EXPECT_FALSE(Load(dir.File("missing.tif")));
  // A TIFF cut short before its directory.
  const std::string cut = dir.File("cut.tif");
  RecordPtr page = MakePattern(64, 64);
  ASSERT_EQ(SaveImageTiff(cut.c_str(), page.get(), kFormatTiffNone), kImageOk);
  auto bytes = ReadFile(cut);
  bytes.resize(200);
  WriteFile(cut, bytes);
  EXPECT_FALSE(Load(cut));
  // A TIFF header whose directory lies past the end.
  const std::string headless = dir.File("headless.tif");
  WriteFile(headless, {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0});
  EXPECT_FALSE(Load(headless));
  // libtiff's complaints are the result's, at the byte where the damage is:
  // the directory the header points at.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  struct Case {
    std::string path;
    int64_t offset;
    const char* says;
  } cases[] = {{headless, 0xFFFF, "TIFFFetchDirectory"}, {cut, 520, "TIFFFetchDirectory"}};
  for (const Case& c : cases) {
    TImageList* list = nullptr;
    const TLoadResult result = LoadImageFileChecked(c.path.c_str(), &list, nullptr);
    ListPtr owned(list);
    EXPECT_EQ(result.status, ELoadStatus::kCorrupted) << c.path;
    EXPECT_EQ(result.stringId, kStringTiffDamaged) << c.path;
    EXPECT_EQ(result.offset, c.offset) << c.path;
    EXPECT_NE(result.detail.find(c.says), std::string::npos) << result.detail;
  }
}

TEST(TiffFile, BilevelLoadThresholdsGreyPagesAtTheLevelAskedFor) {
  TempDir dir;
  const std::string path = dir.File("grey.tif");
  WriteRawTiff(path, 4, 1, 8, PHOTOMETRIC_MINISBLACK, {{100, 100, 150, 150}});
  ListPtr automatic(LoadTiffFileBilevel(path.c_str(), 1));
  ASSERT_TRUE(automatic);
  EXPECT_EQ(ImageGetRow(ImageListGet(automatic.get(), 0), 0)[0], 0xC0);  // level 120

  static int offered = 0;
  AskThresholdHook = [](int initial) {
    offered = initial;
    return 200;
  };
  ListPtr asked(LoadTiffFileBilevel(path.c_str(), 1));
  ListPtr notAsked(LoadTiffFileBilevel(path.c_str(), 0));
  AskThresholdHook = nullptr;
  ASSERT_TRUE(asked);
  EXPECT_EQ(offered, 120);
  EXPECT_EQ(ImageGetRow(ImageListGet(asked.get(), 0), 0)[0], 0xF0);
  EXPECT_EQ(ImageGetRow(ImageListGet(notAsked.get(), 0), 0)[0], 0xC0);
}

// Pages that declare more than any scanned page (or more than their file
// holds) are refused from their tags, before their pixels are allocated: the
// refusal is the reader's own, not a failed allocation or a short read.
TEST(TiffFile, PagesDeclaringMoreThanTheyHoldAreRefusedBeforeAllocation) {
  for (const char* name : {"two-billion-wide.tif", "group4-100000-square.tif"}) {
    const std::string path = std::string(TEST_DATA_DIR) + "/images/" + name;
    EXPECT_FALSE(Load(path)) << name;
    CGear gear;
    EXPECT_EQ(gear.LoadPage(path.c_str(), 1, 0), kImageErrNotPages) << name;
    EXPECT_EQ(gear.LastLoad().stringId, kStringPageTooLarge) << name;
    EXPECT_EQ(gear.LastLoad().detail.rfind("1 (", 0), 0u) << gear.LastLoad().detail;
  }
}

// A page is read alone: the other pages of its file are walked, not decoded,
// so pages declaring more than is read refuse only themselves. A whole-file
// load names the first refused page.
TEST(TiffFile, OnePageIsReadWithoutTheOthers) {
  TempDir dir;
  const std::string path = dir.File("mixed.tif");
  {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (int page = 0; page < 4; ++page) {
      const bool huge = page != 2;
      const uint32_t side = huge ? 32768 : 8;
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISBLACK});
      TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(huge ? COMPRESSION_LZW : COMPRESSION_NONE));
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
      std::vector<uint8_t> pixels(huge ? 16 : 64, 200);
      ASSERT_GE(TIFFWriteRawStrip(tif, 0, pixels.data(), static_cast<tmsize_t>(pixels.size())), 0);
      ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
  }
  TImageRecPtr page;
  int count = 0;
  int code = 0;
  const TLoadResult third = LoadImagePage(path.c_str(), 2, -1, page, &count, &code);
  ASSERT_TRUE(third.Ok()) << FormatLoadResult(path, third);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(ImageGetWidth(page.get()), 8);
  EXPECT_EQ(ImageGetRow(page.get(), 7)[7], 200);
  const TLoadResult second = LoadImagePage(path.c_str(), 1, 0, page, &count, &code);
  EXPECT_EQ(second.stringId, kStringPageTooLarge);
  EXPECT_EQ(second.detail, "2 (32768 x 32768 pixels)");
  EXPECT_FALSE(page);
  EXPECT_EQ(LoadImagePage(path.c_str(), 4, -1, page, &count, &code).stringId, kStringNoSuchPage);
  CGear gear;
  EXPECT_EQ(gear.LoadPage(path.c_str(), 3, 0), 0);
  EXPECT_EQ(gear.LoadPage(path.c_str(), 5, 0), kImageErrPageMissing);
  TImageList* list = nullptr;
  const TLoadResult whole = LoadImageFileChecked(path.c_str(), &list, &code);
  EXPECT_FALSE(list);
  EXPECT_EQ(whole.stringId, kStringPageTooLarge);
  EXPECT_EQ(whole.detail, "1 (32768 x 32768 pixels)");
}

// Only a regular file that starts as a TIFF file reaches the TIFF library, and
// a folder is never read as a page file.
TEST(TiffFile, OnlyFilesStartingAsTiffAreGivenToTheLibrary) {
  TempDir dir;
  const std::string text = dir.File("notes.txt");
  WriteFile(text, {'M', 'M', 0, 41, 0, 0, 0, 8});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(text));
  EXPECT_FALSE(Load(std::filesystem::path(text).parent_path().string()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Both byte orders of the magic number are TIFF files.
  RecordPtr page = MakePattern(16, 4);
  const std::string good = dir.File("good.tif");
  ASSERT_EQ(SaveImageTiff(good.c_str(), page.get(), kFormatTiffNone), kImageOk);
  EXPECT_TRUE(Load(good));
}

// Saving a page replaces the file a link names and keeps the link, keeps the
// file's permissions, refuses a read-only file, and never writes through a
// link planted where a temporary file could be.
TEST(TiffFile, SavesKeepPermissionsFollowLinksAndRefuseReadOnlyFiles) {
  namespace fs = std::filesystem;
  TempDir dir;
  RecordPtr page = MakePattern(16, 4);
  const TImageRec* one[] = {page.get()};
  const std::string target = dir.File("page.tif");
  ASSERT_EQ(SaveImages(target.c_str(), one, 1, kFormatTiffGroup4), kImageOk);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const std::string link = dir.File("link.tif");
  fs::create_symlink(target, link);
  const std::string victim = dir.File("victim");
  WriteFile(victim, {'v'});
  for (int i = 0; i < 4; ++i) {
    fs::create_symlink(victim, link + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(i));
  }

  for (int format : {kFormatTiffNone, kFormatBmp}) {
    ASSERT_EQ(SaveImages(link.c_str(), one, 1, format), kImageOk) << format;
    EXPECT_TRUE(fs::is_symlink(link)) << format;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << format;
  }
  EXPECT_EQ(ReadFile(victim), std::vector<uint8_t>{'v'});
  EXPECT_TRUE(Load(target));

  const auto before = ReadFile(target);
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_NE(SaveImages(target.c_str(), one, 1, kFormatTiffGroup4), kImageOk);
  EXPECT_NE(SaveImages(target.c_str(), one, 1, kFormatBmp), kImageOk);
  EXPECT_EQ(ReadFile(target), before);
}

namespace {

// A file of grey pages of the sides given whose strips hold a few bytes
// only: their tags declare what reading them would allocate.
void WriteLargeGreyPages(const std::string& path, const std::vector<uint32_t>& sides) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (const uint32_t side : sides) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISBLACK});
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_LZW});
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
    std::vector<uint8_t> strip(16, 200);
    ASSERT_GE(TIFFWriteRawStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size())), 0);
    ASSERT_TRUE(TIFFWriteDirectory(tif));
  }
  TIFFClose(tif);
}

}  // namespace

// The headers of a file's pages are read without their pixels: forty pages
// of 100 MB each (4 GB, far beyond what the whole file's pixels may take
// together) are listed and counted, each page read alone later; a page
// beyond the limit on one page is named.
TEST(TiffFile, PageHeadersAreListedWithoutThePixels) {
  TempDir dir;
  const std::string path = dir.File("scans.tif");
  WriteLargeGreyPages(path, std::vector<uint32_t>(40, 10000));
  std::vector<TImagePageInfo> pages;
  int code = 0;
  const TLoadResult listed = ListImagePages(path.c_str(), pages, &code);
  ASSERT_TRUE(listed.Ok()) << FormatLoadResult(path, listed);
  EXPECT_EQ(code, COMPRESSION_LZW);
  ASSERT_EQ(pages.size(), 40u);
  EXPECT_EQ(pages[39].width, 10000);
  EXPECT_EQ(pages[39].height, 10000);
  EXPECT_EQ(pages[39].bitCount, 8);
  EXPECT_EQ(pages[39].xPixelsPerMetre, 300 * 39);
  int count = 0;
  EXPECT_EQ(CountImagePages(path.c_str(), &count), kImageOk);
  EXPECT_EQ(count, 40);
  TImagePageInfo info;
  ASSERT_TRUE(CheckImagePage(path.c_str(), 39, info, &count, &code).Ok());
  EXPECT_EQ(info.width, 10000);
  EXPECT_EQ(CheckImagePage(path.c_str(), 40, info, &count, &code).stringId, kStringNoSuchPage);

  const std::string huge = dir.File("huge.tif");
  WriteLargeGreyPages(huge, {100, 100, 32768});
  const TLoadResult refused = ListImagePages(huge.c_str(), pages, &code);
  EXPECT_EQ(refused.stringId, kStringPageTooLarge);
  EXPECT_EQ(refused.detail, "3 (32768 x 32768 pixels)");
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(CheckImagePage(huge.c_str(), 1, info, &count, &code).Ok());
  EXPECT_EQ(CheckImagePage(huge.c_str(), 2, info, &count, &code).stringId, kStringPageTooLarge);

  // A bitmap's one page, from its header; a compressed one is refused as
  // reading it would refuse it.
  const std::string bmp = dir.File("page.bmp");
  RecordPtr page = MakePattern(40, 10);
  const TImageRec* records[] = {page.get()};
  ASSERT_EQ(SaveImages(bmp.c_str(), records, 1, kFormatBmp), kImageOk);
  ASSERT_TRUE(ListImagePages(bmp.c_str(), pages, &code).Ok());
  EXPECT_EQ(code, kFormatBmp);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].width, 40);
  EXPECT_EQ(pages[0].bitCount, 1);
  auto bytes = ReadFile(bmp);
  bytes[30] = 1;  // compressed
  WriteFile(bmp, bytes);
  EXPECT_EQ(ListImagePages(bmp.c_str(), pages, &code).status, ELoadStatus::kUnsupported);
  EXPECT_EQ(code, kFormatBmpCompressed);
}

namespace {

// One page of 8 x 1 pixels, each pixel's samples given in order; planes
// writes them as separate planes.
struct TStoredLayout {
  const char* name;
  uint16_t bits, samples, photometric;
  std::vector<uint16_t> extra;  // ExtraSamples kinds
  bool planes;
  std::vector<uint8_t> pixels;  // interleaved samples (or packed bits)
  int type;                     // as read
  std::vector<uint8_t> read;    // the first bytes of the row read
  uint8_t bilevel;              // the row made bilevel
};

void WriteLayout(const std::string& path, const TStoredLayout& c) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{8});
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{1});
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(c.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t{1});
  if (!c.extra.empty()) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(c.extra.size()), c.extra.data());
  if (c.photometric == PHOTOMETRIC_PALETTE) {
    // 8 bits: index 0 white, 1 black, 2 light grey (16-bit entries), the
    // rest white. 1 bit: index 0 black, so that set bits are the paper.
    std::vector<uint16_t> red(size_t{1} << c.bits, 0xFFFF), green(red.size(), 0xFFFF), blue(red.size(), 0xFFFF);
    const std::vector<uint16_t> levels = c.bits == 1 ? std::vector<uint16_t>{0, 0xFFFF}
                                                     : std::vector<uint16_t>{0xFFFF, 0, 0xC8C8};
    for (size_t i = 0; i < levels.size(); ++i) red[i] = green[i] = blue[i] = levels[i];
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  if (c.planes) {
    for (uint16_t s = 0; s < c.samples; ++s) {
      std::vector<uint8_t> plane;
      for (size_t x = s; x < c.pixels.size(); x += c.samples) plane.push_back(c.pixels[x]);
      ASSERT_GE(TIFFWriteScanline(tif, plane.data(), 0, s), 0);
    }
  } else {
    std::vector<uint8_t> row = c.pixels;
    ASSERT_GE(TIFFWriteScanline(tif, row.data(), 0, 0), 0);
  }
  TIFFClose(tif);
}

}  // namespace

// Pages with transparency are read laid on white paper, and pages whose
// levels are ink or go through a colour map as the grey they show: the
// window shows them and recognition thresholds them as any grey page.
// Each row: ink, transparent black paper, half-covered grey, then paper.
TEST(TiffFile, TransparentInvertedAndMappedPagesAreReadAsTheyShowOnPaper) {
  const uint16_t kAssoc = EXTRASAMPLE_ASSOCALPHA, kUnassoc = EXTRASAMPLE_UNASSALPHA;
  const std::vector<uint8_t> greyAlpha = {0, 255, 0, 0, 100, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> rgba = {0,   0, 0, 255, 0, 0, 0, 0, 100, 100, 100, 128, 0, 0, 0, 0,
                                     0,   0, 0, 0,   0, 0, 0, 0, 0,   0,   0,   0,   0, 0, 0, 0};
  const std::vector<TStoredLayout> cases = {
      {"grey and alpha", 8, 2, PHOTOMETRIC_MINISBLACK, {kUnassoc}, false, greyAlpha, kPixelGrey, {0, 255, 177, 255}, 0x80},
      {"grey and undeclared coverage", 8, 2, PHOTOMETRIC_MINISBLACK, {}, false, greyAlpha, kPixelGrey,
       {0, 255, 177, 255}, 0x80},
      {"grey and alpha in planes", 8, 2, PHOTOMETRIC_MINISBLACK, {kUnassoc}, true, greyAlpha, kPixelGrey,
       {0, 255, 177, 255}, 0x80},
      {"premultiplied grey", 8, 2, PHOTOMETRIC_MINISBLACK, {kAssoc}, false,
       {0, 255, 0, 0, 50, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kPixelGrey, {0, 255, 177, 255}, 0x80},
      {"colour and alpha", 8, 4, PHOTOMETRIC_RGB, {kUnassoc}, false, rgba, kPixelRgb,
       {0, 0, 0, 255, 255, 255, 177, 177, 177}, 0x80},
      {"grey of ink", 8, 1, PHOTOMETRIC_MINISWHITE, {}, false, {255, 0, 55, 0, 0, 0, 0, 0}, kPixelGrey,
       {0, 255, 200}, 0x80},
      {"colour map", 8, 1, PHOTOMETRIC_PALETTE, {}, false, {1, 0, 2, 0, 0, 0, 0, 3}, kPixelGrey, {0, 255, 200, 255},
       0x80},
      {"bilevel colour map", 1, 1, PHOTOMETRIC_PALETTE, {}, false, {0x7F}, kPixelBilevel, {0x80}, 0x80},
      {"ink separations", 8, 4, PHOTOMETRIC_SEPARATED, {}, false,
       {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       kPixelGrey, {0, 255, 200}, 0x80},
  };
  TempDir dir;
  for (const TStoredLayout& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("page.tif");
    WriteLayout(path, c);
    TImageRecPtr page;
    ASSERT_TRUE(LoadImagePage(path.c_str(), 0, -1, page, nullptr, nullptr).Ok());
    ASSERT_EQ(ImageGetType(page.get()), c.type);
    const uint8_t* row = ImageGetRow(page.get(), 0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + c.read.size()), c.read);
    TImagePageInfo info;
    ASSERT_TRUE(CheckImagePage(path.c_str(), 0, info, nullptr, nullptr).Ok());
    EXPECT_EQ(info.bitCount, ImageGetBitCount(page.get()));

    // As recognition reads it: only the ink is black.
    TImageRecPtr bilevel;
    ASSERT_TRUE(LoadImagePage(path.c_str(), 0, 0, bilevel, nullptr, nullptr).Ok());
    ASSERT_EQ(ImageGetType(bilevel.get()), kPixelBilevel);
    EXPECT_EQ(ImageGetRow(bilevel.get(), 0)[0], c.bilevel);
  }
}
