#include "images/pdf/PdfToTiff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "tests/images/ImageFixtures.h"
#include "tests/images/document/FakeImageDocHost.h"
#include "tests/images/pdf/PdfFixtures.h"

namespace {

using fixtures::TempDir;

// The mean grey level of a rectangle of pixels (x, y from the top).
double MeanGrey(const TImageRec* page, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) sum += ImageGetRow(page, y)[x];
  }
  return sum / ((x1 - x0) * (y1 - y0));
}

TEST(PdfToTiff, TiffPathReplacesTheFileNamesLastExtension) {
  EXPECT_EQ(TiffPathForPdf("/scans/scan.PDF"), std::filesystem::path("/scans/scan.tif"));
  EXPECT_EQ(TiffPathForPdf("/scans/notes.final.pdf"), std::filesystem::path("/scans/notes.final.tif"));
  EXPECT_EQ(TiffPathForPdf("/a.b/c.pdf"), std::filesystem::path("/a.b/c.tif"));
  // Paths longer than the other platform's 260 characters are not cut.
  const std::string deep = "/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(100, 'f');
  EXPECT_EQ(TiffPathForPdf(deep + ".pdf"), std::filesystem::path(deep + ".tif"));
  EXPECT_TRUE(IsPdfPath("/x/scan.PDF"));
  EXPECT_TRUE(IsPdfPath("notes.final.Pdf"));
  EXPECT_FALSE(IsPdfPath("/x.pdf/scan"));
  EXPECT_FALSE(IsPdfPath("/x/.pdf"));
  EXPECT_FALSE(IsPdfPath("/x/scan.tif"));
}

TEST(PdfToTiff, TwoPagePdfBecomesTwoGreyPagesAt350Dpi) {
  TempDir dir;
  const std::string pdf = dir.File("two.pdf");
  // 2 x 1.5 inches; the box of page 1 at the left, that of page 2 at the right.
  ASSERT_TRUE(fixtures::WritePdf(pdf, 144, 108, {{18, 36, 36, 36}, {90, 36, 36, 36}}));
  CFakeImageDocHost host;
  std::filesystem::path tiff = dir.File("two.tif");
  ASSERT_TRUE(ConvertPdfToTiff(pdf, tiff, host));
  EXPECT_EQ(tiff, std::filesystem::path(dir.File("two.tif")));
  EXPECT_EQ(host.progressShown, 1);
  EXPECT_EQ(host.progressEnded, 1);
  EXPECT_TRUE(host.messages.empty());

  int format = 0;
  TImageListPtr pages(LoadImageFile(dir.File("two.tif").c_str(), &format));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->count, 2);
  EXPECT_EQ(format, 5);  // LZW
  const int boxLeft[] = {18, 90};
  for (int i = 0; i < 2; ++i) {
    const TImageRec* page = ImageListGet(pages.get(), i);
    EXPECT_EQ(ImageGetType(page), kPixelGrey);
    EXPECT_EQ(ImageGetWidth(page), 144 * 350 / 72);
    EXPECT_EQ(ImageGetHeight(page), 108 * 350 / 72);
    EXPECT_EQ(ImageGetXDpi(page), 350);
    // Inside the box black, beside it (where the other page's box is) white.
    const int x = boxLeft[i] * 350 / 72;
    const int y = 36 * 350 / 72;
    const int side = 36 * 350 / 72;
    EXPECT_LT(MeanGrey(page, x + 4, y + 4, x + side - 4, y + side - 4), 5) << "page " << i + 1;
    const int other = boxLeft[1 - i] * 350 / 72;
    EXPECT_GT(MeanGrey(page, other + 4, y + 4, other + side - 4, y + side - 4), 250) << "page " << i + 1;
    EXPECT_GT(MeanGrey(page, 0, 0, ImageGetWidth(page), 10), 250);
  }
}

TEST(PdfToTiff, ExistingTiffIsNeverReplacedConvertingAgainWritesANewFileBeside) {
  TempDir dir;
  const std::string pdf = dir.File("a.pdf");
  const std::string tif = dir.File("a.tif");
  ASSERT_TRUE(fixtures::WritePdf(pdf, 72, 72, {{0, 0, 10, 10}}));
  const std::vector<uint8_t> before = {'o', 'l', 'd'};

  fixtures::WriteFile(dir.File("a (2).tif"), before);
  struct Case {
    EExistingTiff answer;
    bool result;
    std::string usedName;
  };
  for (const Case& c : {Case{EExistingTiff::kUseExisting, true, "a.tif"}, Case{EExistingTiff::kCancel, false, "a.tif"},
                        Case{EExistingTiff::kConvertAgain, true, "a (3).tif"}}) {
    fixtures::WriteFile(tif, before);
    CFakeImageDocHost host;
    host.existingAnswer = c.answer;
    std::filesystem::path used = tif;
    EXPECT_EQ(ConvertPdfToTiff(pdf, used, host), c.result);
    ASSERT_EQ(host.existingQuestions.size(), 1u);
    EXPECT_EQ(host.existingQuestions[0], std::filesystem::path(tif));
    EXPECT_EQ(used, std::filesystem::path(dir.File(c.usedName)));
    EXPECT_EQ(fixtures::ReadFile(tif), before) << "the file of that name is kept";
    EXPECT_EQ(fixtures::ReadFile(dir.File("a (2).tif")), before);
    EXPECT_TRUE(host.messages.empty());
  }
  int format = 0;
  const TImageListPtr converted(LoadImageFile(dir.File("a (3).tif").c_str(), &format));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->count, 1);
}

TEST(PdfToTiff, DamagedOrMissingPdfReportsAndKeepsTheOldTiff) {
  TempDir dir;
  const std::string good = dir.File("good.pdf");
  ASSERT_TRUE(fixtures::WritePdf(good, 72, 72, {{0, 0, 10, 10}}));
  std::vector<uint8_t> bytes = fixtures::ReadFile(good);
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3));
  fixtures::WriteFile(dir.File("cut.pdf"), cut);
  fixtures::WriteFile(dir.File("junk.pdf"), {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 0xFF, 0x00, 'x'});
  fixtures::WriteFile(dir.File("empty.pdf"), {});
  const std::vector<uint8_t> old = {'k', 'e', 'e', 'p'};
  for (const char* name : {"cut.pdf", "junk.pdf", "empty.pdf", "missing.pdf"}) {
    const std::string tif = dir.File("a.tif");
    fixtures::WriteFile(tif, old);
    CFakeImageDocHost host;
    host.existingAnswer = EExistingTiff::kConvertAgain;
    std::filesystem::path used = tif;
    EXPECT_FALSE(ConvertPdfToTiff(dir.File(name), used, host)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.File("a (2).tif"))) << "a failed conversion leaves nothing";
    ASSERT_EQ(host.messages, std::vector<long>{63044}) << name;
    EXPECT_NE(host.errors[0].find(name), std::string::npos) << host.errors[0];
    EXPECT_EQ(host.progressEnded, host.progressShown);
    EXPECT_EQ(fixtures::ReadFile(tif), old) << name;
  }
}

// A page is measured before it is rendered: one beyond the pixel budget
// fails the conversion at once, saying which page and how large it is.
TEST(PdfToTiff, APageBeyondThePixelBudgetIsRefusedNamingItsSize) {
  TempDir dir;
  // 72 x 60 inches: each side within what a page may have, not the two together.
  ASSERT_TRUE(fixtures::WritePdf(dir.File("huge.pdf"), 72 * 72, 72 * 60, {{0, 0, 10, 10}}));
  CFakeImageDocHost host;
  std::filesystem::path tiff = dir.File("huge.tif");
  EXPECT_FALSE(ConvertPdfToTiff(dir.File("huge.pdf"), tiff, host));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("page 1: at 350 dpi it would take 25200 x 21000 pixels, more than the 48 million"),
            std::string::npos)
      << host.errors[0];
  EXPECT_FALSE(std::filesystem::exists(tiff));
}

// The conversion stops before the next page once its progress says so, and
// writes nothing; a file locked by a password is refused saying so.
TEST(PdfToTiff, ACancelledOrLockedConversionWritesNothing) {
  TempDir dir;
  const std::string pdf = dir.File("two.pdf");
  ASSERT_TRUE(fixtures::WritePdf(pdf, 72, 72, {{0, 0, 10, 10}, {10, 10, 10, 10}}));
  std::vector<int> asked;
  std::string error;
  EXPECT_FALSE(RenderPdfToTiff(pdf, dir.File("two.tif"), 72, &error, [&](int page, int count) {
    asked.push_back(page * 10 + count);
    return page == 0;
  }));
  EXPECT_EQ(asked, (std::vector<int>{0, 2, 12}));  // opening, then before each page
  EXPECT_EQ(error, kPdfCancelled);
  const auto entries = std::filesystem::directory_iterator(dir.File(""));
  EXPECT_EQ(std::distance(entries, std::filesystem::directory_iterator()), 1);  // the PDF alone

  CFakeImageDocHost host;
  std::filesystem::path tiff = dir.File("locked.tif");
  EXPECT_FALSE(ConvertPdfToTiff(std::string(TEST_DATA_DIR) + "/images/password-u.pdf", tiff, host));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("the file is protected by a password"), std::string::npos) << host.errors[0];
  EXPECT_FALSE(std::filesystem::exists(tiff));
}

// A page that draws forms of forms asks for millions of strokes from a file
// of 16 KB: its rendering is stopped at the page's limit, named, and leaves
// nothing; a small file gets less time a page than a large one.
TEST(PdfToTiff, APageThatTakesTooLongToDrawIsStoppedNamingIt) {
  EXPECT_EQ(PdfPageTimeLimit(16 * 1024), std::chrono::seconds(kMaxSmallPdfPageSeconds));
  EXPECT_EQ(PdfPageTimeLimit(kSmallPdfBytes), std::chrono::seconds(kMaxPdfPageSeconds));
  TempDir dir;
  std::string error;
  EXPECT_FALSE(RenderPdfToTiff(std::string(TEST_DATA_DIR) + "/images/nested-forms.pdf", dir.File("forms.tif"), 72,
                               &error, {}, std::chrono::milliseconds(250)));
  EXPECT_EQ(error, "page 1: takes more than 0.25 s to draw");
  const auto entries = std::filesystem::directory_iterator(dir.File(""));
  EXPECT_EQ(std::distance(entries, std::filesystem::directory_iterator()), 0);
}

}  // namespace
