/*
 * Drives CImageDoc as a user would, with a scripted host in place of the windows and a folder of
 * its own for each test. Pages are drawn from formulas or written to real TIFF, BMP and PDF files;
 * the tests then open, change, undo, save and reopen them and compare pixels. Expected pages are
 * copied before the document changes them, and saved files are checked through a second document
 * with its own host, so that pages still in memory cannot hide a bad file. The host's lists show
 * which messages and questions came up, and its wait depth must return to zero.
 */
#include "images/document/ImageDoc.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "platform/clipboard/Clipboard.h"
#include "tests/images/ImageFixtures.h"
#include "tests/images/document/FakeImageDocHost.h"
#include "tests/images/pdf/PdfFixtures.h"

namespace {

using fixtures::Bit;
using fixtures::Grey;
using fixtures::MakePattern;
using fixtures::MakeRecord;
using fixtures::SameBilevel;
using fixtures::SetBit;
using fixtures::TempDir;

// A grey page whose every pixel tells its place (and the page's seed).
TImageRecPtr MakeGreyPage(int width, int height, int seed = 0) {
  TImageRecPtr page = MakeRecord(width, height, kPixelGrey, 255);
  for (int y = 0; y < height; ++y) {
    // With seed 1 the pixel at 2,1 is 10 + 3 + 40 = 53. As 5 shares no factor with 256, no value
    // repeats within a row of up to 256 pixels.
    for (int x = 0; x < width; ++x) Grey(page.get(), x, y) = static_cast<uint8_t>((x * 5 + y * 3 + seed * 40) % 256);
  }
  return page;
}

::testing::AssertionResult SamePixels(const TImageRec* a, const TImageRec* b) {
  // Tested first, since a page that cannot be read comes back as null.
  if (!a || !b) return ::testing::AssertionFailure() << "a page is missing";
  if (ImageGetType(a) != ImageGetType(b)) return ::testing::AssertionFailure() << "types differ";
  // Bilevel rows pack eight pixels to a byte, so they need the comparison by bit.
  if (ImageGetType(a) == kPixelBilevel) return SameBilevel(a, b);
  if (ImageGetWidth(a) != ImageGetWidth(b) || ImageGetHeight(a) != ImageGetHeight(b)) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (int y = 0; y < ImageGetHeight(a); ++y) {
    for (int x = 0; x < ImageGetWidth(a); ++x) {
      // Compares one byte for each pixel, which covers a grey row without its padding.
      if (ImageGetRow(a, y)[x] != ImageGetRow(b, y)[x]) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// Gives the test a record of its own to compare with after the document has changed, replaced or
// dropped its page.
TImageRecPtr CopyOf(const TImageRec* page) {
  TImageRecPtr copy(ImageNew());
  EXPECT_EQ(ImageCopy(copy.get(), page), kImageOk);
  return copy;
}

// Writes the pages with the project's writer in the format given.
void WritePages(const std::string& path, const std::vector<TImageRecPtr>& pages, int format) {
  // Borrowed pointers: the records stay with the caller's vector, which must outlive the save.
  std::vector<const TImageRec*> records;
  for (const TImageRecPtr& page : pages) records.push_back(page.get());
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(SaveImages(path.c_str(), records.data(), static_cast<int>(records.size()), format), kImageOk);
}

// A file whose first page is a real grey page of the side given and whose
// other pages declare their sides over a strip of a few bytes that is not
// what their compression makes.
void WriteDeclaredPages(const std::string& path, const std::vector<uint32_t>& sides) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (size_t page = 0; page < sides.size(); ++page) {
    const uint32_t side = sides[page];
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISBLACK});
    // Page 1 is stored plainly and can be read. The others claim LZW over bytes that were never
    // compressed.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(page == 0 ? COMPRESSION_NONE : COMPRESSION_LZW));
    // One strip holds the whole page, so writing strip 0 is enough.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    // For sides 100 and 32768 this makes strips of 10000 and 16 bytes: the second page is huge
    // only in its header.
    std::vector<uint8_t> strip(page == 0 ? size_t{side} * side : 16, 200);
    // The raw call skips the encoder, so the bytes land in the file as they are, whatever the
    // compression tag says.
    ASSERT_GE(TIFFWriteRawStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size())), 0);
    // Ends this page; the tags set after it belong to the next one.
    ASSERT_TRUE(TIFFWriteDirectory(tif));
  }
  TIFFClose(tif);
}

// Gives each test an empty document, its scripted host and a folder. The host is declared before
// the document, which is built on it, and so also outlives it, because members are destroyed in
// reverse order.
class ImageDocTest : public ::testing::Test {
 protected:
  CFakeImageDocHost host;
  CImageDoc doc{host, TImageDocSettings{}};
  TempDir dir;

  template <typename... Pages>
  void AddPages(Pages... pages) {
    // A braced list is evaluated from left to right, so the pages are added in the order of the
    // arguments. The arguments of a plain function call would not promise that.
    const bool added[] = {doc.AddPage(std::move(pages))...};
    for (bool taken : added) EXPECT_TRUE(taken);
  }
  // Where the black pixels of a bilevel page lie on average.
  static std::pair<double, double> InkCentre(const TImageRec* page) {
    // Averages pixel indexes: a mark over columns 1 to 3 gives 2. A page without ink gives -1 for
    // both, which no real mark can.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < ImageGetHeight(page); ++y) {
      for (int x = 0; x < ImageGetWidth(page); ++x) {
        // Ink is a set bit on a bilevel page and a value below 128 on a grey one.
        const bool ink = ImageGetType(page) == kPixelBilevel ? Bit(page, x, y) : ImageGetRow(page, y)[x] < 128;
        if (ink) sx += x, sy += y, ++n;
      }
    }
    return {n ? sx / n : -1, n ? sy / n : -1};
  }
};

// Every page of a file opens, each read when it is shown: the document holds
// the page shown and the few shown before it, and reads the others again.
TEST_F(ImageDocTest, AFileOfManyPagesOpensWithEveryPageAndHoldsOnlyThoseShown) {
  std::vector<TImageRecPtr> pages;
  for (int i = 0; i < 40; ++i) pages.push_back(MakePattern(24, 8, i));
  const std::string path = dir.File("forty.tif");
  WritePages(path, pages, kDocFormatTiffG4);
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.GetPageCount(), 40);
  EXPECT_EQ(doc.GetFileFormat(), kDocFormatTiffG4);
  EXPECT_TRUE(host.messages.empty());
  // Asks IsPageHeld and not GetPage, because GetPage would read a missing page and change what is
  // being counted.
  const auto held = [this] {
    int count = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) count += doc.IsPageHeld(i) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(held(), 1);
  // The save format's check answers from the pages' headers.
  EXPECT_TRUE(doc.AreAllPagesBilevel());
  // Still one page: the check above must not have read any pixels.
  EXPECT_EQ(held(), 1);
  // 39 steps lead from index 0 to the last page, index 39.
  for (int i = 0; i < 39; ++i) doc.NextPage();
  EXPECT_EQ(doc.GetCurrentIndex(), 39);
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), pages[39].get()));
  EXPECT_EQ(held(), 1 + kImageDocKeptPages);
  EXPECT_FALSE(doc.IsPageHeld(5));
  // GetPage reads a page again that is no longer held.
  EXPECT_TRUE(SamePixels(doc.GetPage(5), pages[5].get()));
  // Index 40 is one past the last page. It gives null and, as the next line shows, no message.
  EXPECT_EQ(doc.GetPage(40), nullptr);
  EXPECT_TRUE(host.messages.empty());
  // Pages are added (scanned) only while fewer than 32 are there.
  EXPECT_FALSE(doc.AddPage(MakePattern(8, 8)));
}

// Saved over its own file, a document writes every page, the changed ones
// as they were changed, and reads its pages from the saved file afterwards.
TEST_F(ImageDocTest, SavingOverItsFileWritesEveryPageWithTheChangedOnes) {
  std::vector<TImageRecPtr> pages;
  for (int i = 0; i < 36; ++i) pages.push_back(MakeGreyPage(20, 10, i));
  const std::string path = dir.File("grey.tif");
  WritePages(path, pages, kDocFormatTiffPackBits);
  ASSERT_TRUE(doc.OnOpenDocument(path));
  // Two steps make index 2 the current page, the one that is inverted.
  doc.NextPage();
  doc.NextPage();
  ASSERT_TRUE(doc.Invert());
  const TImageRecPtr inverted = CopyOf(doc.GetCurrentPage());
  // 33 steps, from index 2 to the last page, 35. They push the unchanged pages out of memory.
  for (int i = 2; i < 35; ++i) doc.NextPage();
  // The changed page stays held while the others go.
  EXPECT_TRUE(doc.IsPageHeld(2));
  EXPECT_FALSE(doc.IsPageHeld(20));
  // The host has no dialog answer queued, so this succeeds only if the save goes straight to the
  // file without asking.
  ASSERT_TRUE(doc.DoSave(path, true));
  EXPECT_FALSE(doc.IsModified());
  CFakeImageDocHost host2;
  CImageDoc reopened(host2, TImageDocSettings{});
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  ASSERT_EQ(reopened.GetPageCount(), 36);
  // The inverted page must come from the file; pages 20 and 35 show that unchanged ones were
  // carried over, whether held at the time or not.
  EXPECT_TRUE(SamePixels(reopened.GetPage(2), inverted.get()));
  EXPECT_TRUE(SamePixels(reopened.GetPage(35), pages[35].get()));
  EXPECT_TRUE(SamePixels(reopened.GetPage(20), pages[20].get()));
  // 33 steps back from index 35 return to the changed page, 2.
  for (int i = 0; i < 33; ++i) doc.PreviousPage();
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), inverted.get()));
  // 28 other pages have been shown since page 30, so it has to be read anew, now from the
  // rewritten file.
  EXPECT_TRUE(SamePixels(doc.GetPage(30), pages[30].get()));
}

TEST_F(ImageDocTest, UnreadableFilesShowWhyAndLeaveNoPages) {
  // Seven bytes, one short of a complete TIFF header.
  fixtures::WriteFile(dir.File("junk.tif"), {'I', 'I', 42, 0, 1, 2, 3});
  // A run-length compressed 8-bit bitmap of 4 x 4 pixels, which the loader
  // refuses as format 1025.
  std::vector<uint8_t> rle(14 + 40 + 1024 + 16, 0);
  const auto put32 = [&rle](size_t at, uint32_t v) {
    // Lowest byte first, as BMP files store numbers, whatever the machine's own order: 1078
    // becomes 0x36, 0x04, 0, 0.
    for (int i = 0; i < 4; ++i) rle[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  rle[0] = 'B', rle[1] = 'M';
  put32(2, static_cast<uint32_t>(rle.size()));
  // The pixels start at 1078, behind the 14-byte file header, the 40-byte info header and 256
  // palette entries of 4 bytes.
  put32(10, 14 + 40 + 1024);
  put32(14, 40), put32(18, 4), put32(22, 4);
  rle[26] = 1, rle[28] = 8;
  // Compression 1 is the 8-bit run-length coding.
  put32(30, 1);
  fixtures::WriteFile(dir.File("rle.bmp"), rle);
  // The first page is sound, so the refusal must come from looking at the second page's header
  // when the file is opened.
  WriteDeclaredPages(dir.File("huge.tif"), {100, 32768});
  struct Case {
    const char* name;
    long message;
    const char* reason;
  };
  for (const Case& c : {Case{"junk.tif", 9271, "TIFF file"}, Case{"missing.tif", 9271, "cannot be opened"},
                        Case{"rle.bmp", 63057, ""}, Case{"huge.tif", 9271, "Page 2 (32768 x 32768 pixels) is larger than is read"}}) {
    // The host keeps adding to its lists, so they are emptied for each case.
    host.messages.clear();
    host.errors.clear();
    EXPECT_FALSE(doc.OnOpenDocument(dir.File(c.name))) << c.name;
    EXPECT_EQ(host.messages, std::vector<long>{c.message}) << c.name;
    // An empty reason marks a case whose message is checked by its number alone.
    if (*c.reason) {
      ASSERT_EQ(host.errors.size(), 1u) << c.name;
      // rfind from position 0 finds the text only at the very start: the detail must begin with
      // the file's path.
      EXPECT_EQ(host.errors[0].rfind(dir.File(c.name), 0), 0u) << host.errors[0];
      EXPECT_NE(host.errors[0].find(c.reason), std::string::npos) << host.errors[0];
    }
    EXPECT_EQ(doc.GetPageCount(), 0);
    EXPECT_EQ(doc.GetCurrentPage(), nullptr);
  }
}

// Pages whose pixels together are far more than any one page opens (only
// the page shown is read); a page that cannot be read says why when it is
// shown, once.
TEST_F(ImageDocTest, PagesLargeTogetherOpenAndADamagedPageSaysWhyWhenShown) {
  const std::string path = dir.File("scans.tif");
  // Each of the last three pages declares 12000 x 12000 = 144 million pixels, 432 million
  // together, yet has only 16 bytes of data behind it.
  WriteDeclaredPages(path, {16, 12000, 12000, 12000});
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.GetPageCount(), 4);
  EXPECT_TRUE(host.messages.empty());
  // Shows page 2, whose strip is not valid LZW data; the failure comes up here and not on opening.
  doc.NextPage();
  EXPECT_EQ(doc.GetCurrentPage(), nullptr);
  EXPECT_EQ(host.messages, std::vector<long>{9272});
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("scans.tif, page 2"), std::string::npos) << host.errors[0];
  // The wait cursor must be taken back although the read failed.
  EXPECT_EQ(host.waitDepth, 0);
  doc.PreviousPage();
  doc.NextPage();
  // Leaving the damaged page and coming back adds no second message.
  EXPECT_EQ(host.messages.size(), 1u);
  // With no pixels to work on, an edit is refused.
  EXPECT_FALSE(doc.Invert());
}

// A PDF file opens with its first page rendered and the others rendered when
// shown; no TIFF file is written until the pages are saved, which renders
// the rest with the progress shown.
TEST_F(ImageDocTest, APdfFileOpensWithItsPagesRenderedWhenShown) {
  const std::string pdf = dir.File("notes.final.pdf");
  ASSERT_TRUE(fixtures::WritePdf(pdf, 72, 72, {{10, 10, 20, 20}, {40, 40, 20, 20}, {10, 40, 20, 20}}));
  ASSERT_TRUE(doc.OnOpenDocument(pdf));
  EXPECT_EQ(doc.GetPageCount(), 3);
  EXPECT_TRUE(doc.IsPageHeld(0));
  EXPECT_FALSE(doc.IsPageHeld(1));
  // 72 points are one inch, so 350 pixels across mean 350 dots per inch.
  EXPECT_EQ(ImageGetWidth(doc.GetPage(0)), 350);
  EXPECT_EQ(ImageBitCountOf(doc.GetPage(0)), 8);
  EXPECT_EQ(doc.GetPathName(), std::filesystem::path(pdf));
  EXPECT_FALSE(std::filesystem::exists(dir.File("notes.final.tif")));
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(host.waitDepth, 0);
  doc.NextPage();
  EXPECT_TRUE(doc.IsPageHeld(1));
  // Kept to compare with the page that is later read back from the saved TIFF file.
  const TImageRecPtr second = CopyOf(doc.GetCurrentPage());
  // 50 * 350 / 72 is 243 in whole numbers, the middle of a box that runs from 40 to 60 points,
  // about pixels 194 to 291.
  EXPECT_LT(ImageGetRow(second.get(), 50 * 350 / 72)[50 * 350 / 72], 20);  // inside the box
  // Save asks for a file type; the pages not rendered are rendered for it.
  // Cancelled while they render, it writes nothing and says nothing more.
  const std::filesystem::path tiff = dir.File("notes.final.tif");
  // The first progress report already answers Cancel.
  host.cancelAfter = 0;
  host.saveAnswers = {TSaveDialogAnswer{tiff, 1}};
  EXPECT_FALSE(doc.DoSave(doc.GetPathName(), true));
  EXPECT_TRUE(host.messages.empty());
  // The progress window must be closed after a cancel as well.
  EXPECT_EQ(host.progressEnded, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("notes.final.TIF")));
  EXPECT_EQ(doc.GetPathName(), std::filesystem::path(pdf));
  // Save again asks again: the PDF file is never written over.
  const std::vector<uint8_t> pdfBytes = fixtures::ReadFile(pdf);
  host.cancelAfter = -1;
  // Set back so that the checks below count this save alone. The count of reports may stay, as -1
  // ignores it.
  host.progressShown = host.progressEnded = 0;
  host.saveAnswers = {TSaveDialogAnswer{tiff, 1}};
  ASSERT_TRUE(doc.DoSave(doc.GetPathName(), true));
  // The list was not cleared: one request from the cancelled save, one from this one.
  EXPECT_EQ(host.saveRequests.size(), 2u);
  EXPECT_EQ(fixtures::ReadFile(pdf), pdfBytes);
  EXPECT_EQ(host.progressShown, 1);
  EXPECT_EQ(host.progressEnded, 1);
  // The answer named notes.final.tif; the document puts its own extension .TIF there and moves on
  // to the new file.
  EXPECT_EQ(doc.GetPathName(), std::filesystem::path(dir.File("notes.final.TIF")));
  CFakeImageDocHost host2;
  CImageDoc reopened(host2, TImageDocSettings{});
  ASSERT_TRUE(reopened.OnOpenDocument(doc.GetPathName()));
  ASSERT_EQ(reopened.GetPageCount(), 3);
  // PackBits loses nothing, so the page must equal the one rendered for display.
  EXPECT_TRUE(SamePixels(reopened.GetPage(1), second.get()));
  // Row 243 and column 72 lie inside the third box, 10 to 30 points across and 40 to 60 down.
  EXPECT_LT(ImageGetRow(reopened.GetPage(2), 50 * 350 / 72)[15 * 350 / 72], 20);

  // With the TIFF file there, the question comes first: "just use this
  // file" opens it instead, Cancel opens nothing.
  const std::filesystem::path besides = dir.File("notes.final.tif");
  // The save wrote .TIF, while the question is about the lower-case name beside the PDF file, so a
  // copy is put there.
  std::filesystem::copy_file(doc.GetPathName(), besides);
  CFakeImageDocHost host3;
  CImageDoc third(host3, TImageDocSettings{});
  host3.existingAnswer = EExistingTiff::kUseExisting;
  // False although the user made a choice: the host is told to open the TIFF file, and this
  // document takes no pages.
  EXPECT_FALSE(third.OnOpenDocument(pdf));
  EXPECT_EQ(host3.opened, std::vector<std::filesystem::path>{besides});
  host3.existingAnswer = EExistingTiff::kCancel;
  EXPECT_FALSE(third.OnOpenDocument(pdf));
  EXPECT_EQ(host3.existingQuestions.size(), 2u);

  // A damaged PDF gives the conversion's message and no pages.
  fixtures::WriteFile(pdf, {'%', 'P', 'D', 'F'});
  // The TIFF copy is still there, so the question comes again. Only this answer gets as far as
  // reading the damaged PDF file.
  host3.existingAnswer = EExistingTiff::kConvertAgain;
  EXPECT_FALSE(third.OnOpenDocument(pdf));
  // The list holds everything this host was told, so the two earlier attempts said nothing.
  EXPECT_EQ(host3.messages, std::vector<long>{63044});
  EXPECT_EQ(third.GetPageCount(), 0);
}

TEST_F(ImageDocTest, SaveRefusesFormatsThePagesCannotTakeAndOffersTheDialogAgain) {
  AddPages(MakeGreyPage(20, 10, 1), MakeGreyPage(20, 10, 2));
  // Sets a format that grey pages cannot take, so saving to a known path fails before any dialog.
  doc.SetFileFormat(kDocFormatTiffG4);
  const std::filesystem::path target = dir.File("pages.tif");
  // G4 for grey pages, then a bitmap for two pages, then PackBits.
  host.saveAnswers = {TSaveDialogAnswer{target, 2}, TSaveDialogAnswer{target, 3}, TSaveDialogAnswer{target, 1}};
  ASSERT_TRUE(doc.DoSave(target, true));
  // The first 63058 is for the document's own G4 format, the second for G4 chosen in the dialog,
  // and 63059 for a bitmap of two pages. The third answer, PackBits, is taken silently.
  EXPECT_EQ(host.messages, (std::vector<long>{63058, 63058, 63059}));
  EXPECT_EQ(host.saveRequests.size(), 3u);
  EXPECT_EQ(doc.GetFileFormat(), kDocFormatTiffPackBits);
  EXPECT_FALSE(doc.IsModified());

  CFakeImageDocHost host2;
  CImageDoc reopened(host2, TImageDocSettings{});
  EXPECT_EQ(doc.GetPathName(), std::filesystem::path(dir.File("pages.TIF")));
  ASSERT_TRUE(reopened.OnOpenDocument(doc.GetPathName()));
  ASSERT_EQ(reopened.GetPageCount(), 2);
  EXPECT_TRUE(SamePixels(reopened.GetPage(1), doc.GetPage(1)));
}

TEST_F(ImageDocTest, SaveOfAnLzwFileAsksWithTheUsualFormatPreselected) {
  struct Case {
    bool bilevel;
    int entry;
    const char* filter;
  };
  for (const Case& c : {Case{false, 1, "Tiff Packbits (*.tif)"}, Case{true, 2, "Tiff CCITT G4 (*.tif)"}}) {
    const std::string path = dir.File(c.bilevel ? "bw.tif" : "grey.tif");
    std::vector<TImageRecPtr> pages;
    pages.push_back(c.bilevel ? MakePattern(30, 12) : MakeGreyPage(30, 12));
    WritePages(path, pages, kDocFormatTiffLzw);
    // A fresh host for each case, so the request looked at is the only one.
    CFakeImageDocHost local;
    CImageDoc lzw(local, TImageDocSettings{});
    ASSERT_TRUE(lzw.OnOpenDocument(path));
    EXPECT_EQ(lzw.GetFileFormat(), kDocFormatTiffLzw);
    EXPECT_FALSE(lzw.DoSave(path, true));  // the dialog is cancelled
    ASSERT_EQ(local.saveRequests.size(), 1u);
    const TSaveDialogRequest& request = local.saveRequests[0];
    EXPECT_EQ(request.selectedEntry, c.entry);
    EXPECT_EQ(request.proposedName, c.bilevel ? "bw" : "grey");
    // The entry's text in the filter list.
    std::vector<std::string> parts;
    size_t start = 0;
    // Cuts the list at each bar; text behind the last bar is not kept.
    for (size_t bar; (bar = request.filters.find('|', start)) != std::string::npos; start = bar + 1) {
      parts.push_back(request.filters.substr(start, bar - start));
    }
    // Guards the index below: entry 2 needs at least five parts.
    ASSERT_GT(parts.size(), static_cast<size_t>(2 * c.entry));
    // An entry takes two parts, its text and its pattern, and entries count from 0, so the text of
    // entry 2 is part 4.
    EXPECT_EQ(parts[2 * c.entry], c.filter);
    EXPECT_TRUE(local.messages.empty());
  }
}

TEST_F(ImageDocTest, SaveAsChangesOnlyTheFileNamesExtensionAndAsksBeforeReplacingAnother) {
  AddPages(MakePattern(16, 16));
  // Scanned pages have no file: the dialog proposes the document's title.
  doc.SetTitle("Scan 1");
  // Without a path the dialog must come up; with no answer queued it is cancelled.
  EXPECT_FALSE(doc.DoSave({}, true));
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].proposedName, "Scan 1");
  EXPECT_EQ(host.saveRequests[0].selectedEntry, 2);
  // The dot in the folder's name is the point: replacing everything after the last dot of
  // "a.b/page" would give "a.BMP".
  std::filesystem::create_directories(dir.File("a.b"));
  const std::filesystem::path typed = dir.File("a.b") + "/page";
  host.saveAnswers = {TSaveDialogAnswer{typed, 3}};
  ASSERT_TRUE(doc.DoSave({}, true));
  EXPECT_EQ(doc.GetPathName(), std::filesystem::path(dir.File("a.b") + "/page.BMP"));
  EXPECT_TRUE(std::filesystem::exists(doc.GetPathName()));
  // The folder of a finished save is remembered in the settings.
  EXPECT_EQ(doc.GetSettings().saveFolder, dir.File("a.b"));

  // The user types "page.png" over an existing "page.TIF": the dialog asked
  // about page.png only, so the document asks about page.TIF.
  fixtures::WriteFile(dir.File("a.b") + "/page.TIF", {'x'});
  host.saveAnswers = {TSaveDialogAnswer{dir.File("a.b") + "/page.png", 2}};
  // The host declines to overwrite by default, so the save ends without writing.
  EXPECT_FALSE(doc.DoSave({}, true));
  // Exactly one question in all: the earlier save to page.BMP, a new file, asked nothing.
  ASSERT_EQ(host.overwriteQuestions.size(), 1u);
  EXPECT_EQ(host.overwriteQuestions[0], std::filesystem::path(dir.File("a.b") + "/page.TIF"));
  EXPECT_EQ(fixtures::ReadFile(dir.File("a.b") + "/page.TIF"), std::vector<uint8_t>{'x'});
}

TEST_F(ImageDocTest, DeletingPagesKeepsAFirstPageCurrentAndForgetsTheirUndo) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(doc.AddPage(MakePattern(8, 8, i)));
  // The neighbour of the page about to go. It must still be at index 3 afterwards, unchanged.
  const TImageRecPtr fourth = CopyOf(doc.GetPage(3));
  ASSERT_TRUE(doc.SetCurrentPage(4));
  // Leaves an undo step that belongs to the page deleted next.
  ASSERT_TRUE(doc.Invert());
  ASSERT_TRUE(doc.CanUndo());
  doc.DeletePage();
  EXPECT_EQ(doc.GetPageCount(), 4);
  EXPECT_EQ(doc.GetCurrentIndex(), 0);
  EXPECT_TRUE(doc.IsModified());
  // Undo would have put the deleted page's image on page 1.
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_TRUE(SamePixels(doc.GetPage(3), fourth.get()));
  for (int i = 0; i < 3; ++i) doc.DeletePage();
  EXPECT_EQ(doc.GetPageCount(), 1);
  EXPECT_FALSE(doc.CanDeletePage());
  // Deleting the last remaining page is quietly ignored.
  doc.DeletePage();
  EXPECT_EQ(doc.GetPageCount(), 1);
}

TEST_F(ImageDocTest, UndoAndRedoBelongToTheCurrentPage) {
  AddPages(MakePattern(12, 12, 1), MakePattern(12, 12, 2));
  const TImageRecPtr before = CopyOf(doc.GetCurrentPage());
  ASSERT_TRUE(doc.Invert());
  const TImageRecPtr inverted = CopyOf(doc.GetCurrentPage());
  doc.Undo();
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), before.get()));
  EXPECT_TRUE(doc.CanRedo());
  doc.Redo();
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), inverted.get()));
  // Leaves a redo step waiting, so that the check after the page change has something to lose.
  doc.Undo();
  doc.NextPage();
  EXPECT_FALSE(doc.CanUndo());
  // Redo would put page 1's image on page 2.
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(ImageDocTest, RotationsTurnThePagesTheWayTheUserSeesThemAndUndoGivesThemBack) {
  // A mark near the top-left corner of a wide page.
  TImageRecPtr bilevel = MakeRecord(40, 20, kPixelBilevel, 0);
  TImageRecPtr grey = MakeRecord(40, 20, kPixelGrey, 255);
  for (int y = 1; y < 4; ++y) {
    for (int x = 1; x < 4; ++x) SetBit(bilevel.get(), x, y), Grey(grey.get(), x, y) = 0;
  }
  // Copies go in, so the drawn records stay with the test.
  AddPages(CopyOf(bilevel.get()), CopyOf(grey.get()));
  struct Case {
    int page;
    bool left;
    bool markAtBottom;  // counter-clockwise moves the top-left corner down
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, true}, Case{0, false, false}, Case{1, false, false}}) {
    ASSERT_TRUE(doc.SetCurrentPage(c.page));
    const TImageRecPtr before = CopyOf(doc.GetCurrentPage());
    ASSERT_TRUE(c.left ? doc.RotateLeft() : doc.RotateRight());
    // Fetched after the turn, because the page's size has changed with it.
    const TImageRec* turned = doc.GetCurrentPage();
    EXPECT_EQ(ImageGetWidth(turned), 20);
    EXPECT_EQ(ImageGetHeight(turned), 40);
    // The mark's centre is 2,2 on a page 40 wide and 20 high. A left turn takes it to 2,37 and a
    // right turn to 17,2, well clear of the limits 20 and 10.
    const auto [x, y] = InkCentre(turned);
    EXPECT_EQ(y > 20, c.markAtBottom) << "page " << c.page << (c.left ? " left" : " right");
    EXPECT_EQ(x > 10, !c.markAtBottom) << "page " << c.page << (c.left ? " left" : " right");
    // Also gives the next case an unturned page.
    doc.Undo();
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), before.get()));
  }

  // The dialog: 90 Expand turns a bilevel page counter-clockwise and a grey
  // one clockwise; 0.5 does nothing.
  ASSERT_TRUE(doc.SetCurrentPage(0));
  ASSERT_TRUE(doc.RotateByDialog(90, 1));
  EXPECT_GT(InkCentre(doc.GetCurrentPage()).second, 20);
  doc.Undo();
  ASSERT_TRUE(doc.SetCurrentPage(1));
  ASSERT_TRUE(doc.RotateByDialog(90, 1));
  // Ink on the right and, by the next line, near the top is where a clockwise turn puts the mark.
  EXPECT_GT(InkCentre(doc.GetCurrentPage()).first, 10);
  EXPECT_LT(InkCentre(doc.GetCurrentPage()).second, 20);
  doc.Undo();
  const TImageRecPtr unturned = CopyOf(doc.GetCurrentPage());
  EXPECT_FALSE(doc.RotateByDialog(0.5, 1));
  // The angle would do, but only modes 0 (Clip) and 1 (Expand) are used elsewhere here; mode 2 is
  // refused.
  EXPECT_FALSE(doc.RotateByDialog(30, 2));
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), unturned.get()));
  EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(ImageDocTest, FortyFiveDegreesTurnBothKindsCounterClockwise) {
  // A mark right of the centre rises when the page turns counter-clockwise.
  TImageRecPtr bilevel = MakeRecord(41, 41, kPixelBilevel, 0);
  TImageRecPtr grey = MakeRecord(41, 41, kPixelGrey, 255);
  // The mark's centre is 34.5,20, which is 14.5 pixels right of the page's centre.
  for (int y = 18; y < 23; ++y) {
    for (int x = 32; x < 38; ++x) SetBit(bilevel.get(), x, y), Grey(grey.get(), x, y) = 0;
  }
  AddPages(std::move(bilevel), std::move(grey));
  for (int page = 0; page < 2; ++page) {
    for (int mode = 0; mode < 2; ++mode) {
      ASSERT_TRUE(doc.SetCurrentPage(page));
      ASSERT_TRUE(doc.RotateByDialog(45.9, mode)) << page << " " << mode;
      const TImageRec* turned = doc.GetCurrentPage();
      const auto [x, y] = InkCentre(turned);
      // At 45 degrees the mark ends about 14.5 * 0.71 = 10 pixels above and right of the centre.
      // In Clip mode that is near 30,10, against limits of 25.5 and 15.5.
      EXPECT_LT(y, ImageGetHeight(turned) / 2.0 - 5) << "page " << page << " mode " << mode;
      EXPECT_GT(x, ImageGetWidth(turned) / 2.0 + 5) << "page " << page << " mode " << mode;
      if (mode == 0) {
        // Clip keeps the size.
        EXPECT_EQ(ImageGetWidth(turned), 41);
        EXPECT_EQ(ImageGetHeight(turned), 41);
      }
      // The next mode must start from the original page and not turn a turned one.
      doc.Undo();
      EXPECT_EQ(ImageGetWidth(doc.GetCurrentPage()), 41);
    }
  }
}

TEST_F(ImageDocTest, DeskewLineAlongAnAxisChangesNothing) {
  AddPages(MakePattern(20, 20));
  const TImageRecPtr before = CopyOf(doc.GetCurrentPage());
  // A vertical line, then a horizontal one: neither has a slant to correct, so no undo step or
  // change mark may be left behind.
  EXPECT_FALSE(doc.DeskewByLine(5, 2, 5, 18));
  EXPECT_FALSE(doc.DeskewByLine(2, 5, 18, 5));
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), before.get()));
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.IsModified());
  // A slant of 2 in 20, just under 6 degrees, is corrected, and the page keeps its width.
  EXPECT_TRUE(doc.DeskewByLine(0, 0, 20, 2));
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_EQ(ImageGetWidth(doc.GetCurrentPage()), 20);
}

TEST_F(ImageDocTest, ConvertToBlackAndWhiteOnAllPagesAndUndoOfTheCurrentOne) {
  AddPages(MakeGreyPage(16, 8, 0), MakePattern(16, 8), MakeGreyPage(16, 8, 2));
  ASSERT_TRUE(doc.SetCurrentPage(2));
  // Taken before the preview, which replaces what GetCurrentPage returns.
  const TImageRecPtr current = CopyOf(doc.GetCurrentPage());
  const TImageRecPtr first = CopyOf(doc.GetPage(0));
  const TImageRecPtr bilevel = CopyOf(doc.GetPage(1));
  // A preview stands in for the page until the dialog ends.
  ASSERT_TRUE(doc.ShowThresholdPreview(100));
  EXPECT_EQ(ImageBitCountOf(doc.GetCurrentPage()), 1);
  ASSERT_TRUE(doc.ConvertToBilevel(100, true));
  EXPECT_EQ(doc.GetCurrentIndex(), 2);
  EXPECT_TRUE(doc.AreAllPagesBilevel());
  EXPECT_TRUE(doc.IsModified());
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Ink is strictly below the threshold. On page 2 the seed adds 80, so 3,1 with 98 turns
      // black while 4,0 with exactly 100 stays white.
      EXPECT_EQ(Bit(doc.GetPage(0), x, y), Grey(first.get(), x, y) < 100) << x << "," << y;
      EXPECT_EQ(Bit(doc.GetPage(2), x, y), Grey(current.get(), x, y) < 100) << x << "," << y;
    }
  }
  // A page that is bilevel already is passed over.
  EXPECT_TRUE(SamePixels(doc.GetPage(1), bilevel.get()));
  doc.Undo();
  // Undo must give back the grey page itself, not the preview shown before the conversion.
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), current.get()));
  // Undo reaches the current page only; the first page stays converted.
  EXPECT_EQ(ImageBitCountOf(doc.GetPage(0)), 1);
  EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(ImageDocTest, SelectionsReachTheLastColumnAndRowAndCropToThem) {
  AddPages(MakePattern(21, 13));
  const TImageRecPtr page = CopyOf(doc.GetCurrentPage());
  // The right and bottom edges are exclusive, so 21 and 13 take in the last column and row.
  ASSERT_TRUE(doc.CreateSelection(0, 0, 21, 13));
  ASSERT_NE(doc.GetSelectionImage(), nullptr);
  EXPECT_TRUE(SamePixels(doc.GetSelectionImage(), page.get()));
  ASSERT_TRUE(doc.DropSelection());
  // With no selection left there is nothing to drop.
  EXPECT_FALSE(doc.DropSelection());

  // A rectangle dragged past the edges is cut at them.
  ASSERT_TRUE(doc.CropToRect(30, 20, 15, 9, true));
  const TImageRec* cropped = doc.GetCurrentPage();
  // The corners came in reverse order and reach past the page of 21 x 13. Sorted and cut they span
  // 15 to 21 and 9 to 13, which is 6 x 4.
  ASSERT_EQ(ImageGetWidth(cropped), 6);
  ASSERT_EQ(ImageGetHeight(cropped), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Bit(cropped, x, y), Bit(page.get(), 15 + x, 9 + y));
  }
  // Both x values are 3, so the rectangle has no width and is refused.
  EXPECT_FALSE(doc.CropToRect(3, 3, 3, 9, true));
  // A single undo restores the full page, so the refused crop left no step of its own.
  doc.Undo();
  EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), page.get()));
}

TEST_F(ImageDocTest, DrawnSurfaceReplacesThePageOnlyWhenItCanBeRead) {
  AddPages(MakeRecord(30, 20, kPixelBilevel, 0), MakeGreyPage(30, 20));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 20);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Edges on whole pixels keep the stroke free of grey borders: columns 5 to 14 and rows 4 to 6
  // are pure black.
  cairo_rectangle(cr, 5, 4, 10, 3);  // a brush stroke
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(doc.BitmapToPage(0, surface, 11811, 11811));
  const TImageRec* page = doc.GetPage(0);
  EXPECT_EQ(ImageGetType(page), kPixelBilevel);
  EXPECT_EQ(ImageGetXDpi(page), 302);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) EXPECT_EQ(Bit(page, x, y), x >= 5 && x < 15 && y >= 4 && y < 7) << x << "," << y;
  }
  // The same surface now goes to a grey page: the page's type, not the surface's, decides the
  // result.
  ASSERT_TRUE(doc.BitmapToPage(1, surface, 7800, 7800));
  EXPECT_EQ(ImageGetType(doc.GetPage(1)), kPixelGrey);
  EXPECT_EQ(ImageGetRow(doc.GetPage(1), 5)[6], 0);
  EXPECT_EQ(ImageGetRow(doc.GetPage(1), 0)[0], 255);
  cairo_surface_destroy(surface);

  // A surface that cannot be read keeps the page.
  const TImageRecPtr kept = CopyOf(doc.GetPage(0));
  // A surface with alpha only has no colours to make a page from.
  cairo_surface_t* alphaOnly = cairo_image_surface_create(CAIRO_FORMAT_A8, 30, 20);
  EXPECT_FALSE(doc.BitmapToPage(0, alphaOnly, 7800, 7800));
  EXPECT_FALSE(doc.BitmapToPage(0, nullptr, 7800, 7800));
  cairo_surface_destroy(alphaOnly);
  EXPECT_TRUE(SamePixels(doc.GetPage(0), kept.get()));
  EXPECT_FALSE(doc.BitmapToPage(2, surface, 7800, 7800));
}

TEST_F(ImageDocTest, PdfPageCleanedUpAndSavedReopensAlike) {
  const std::string pdf = dir.File("scan.PDF");
  // 72 x 36 points give a page of 350 x 175 pixels, which the left turn makes 175 x 350.
  ASSERT_TRUE(fixtures::WritePdf(pdf, 72, 36, {{9, 9, 18, 9}}));
  ASSERT_TRUE(doc.OnOpenDocument(pdf));
  ASSERT_TRUE(doc.ConvertToBilevel(doc.AutoThresholdOfCurrentPage(), false));
  ASSERT_TRUE(doc.RotateLeft());
  const TImageRec* page = doc.GetCurrentPage();
  EXPECT_EQ(ImageGetWidth(page), 175);
  EXPECT_EQ(ImageGetHeight(page), 350);
  // The box, once at the top-left, is now at the bottom-left.
  const auto [x, y] = InkCentre(page);
  // The box's centre is 18,13.5 points. After the left turn its old y is the new x, about 65, and
  // its old x counts up from the bottom, about 262. The 0.5 is taken off because averages of pixel
  // indexes lie half a pixel below positions measured from the edge.
  EXPECT_NEAR(x, 13.5 * 350 / 72.0 - 0.5, 3);
  EXPECT_NEAR(y, 350 - 18 * 350 / 72.0 - 0.5, 3);
  // Saved with Save (a PDF file's pages ask for a TIFF file, G4 for a
  // bilevel page).
  const std::filesystem::path tiff = dir.File("scan.tif");
  host.saveAnswers = {TSaveDialogAnswer{tiff, 2}};
  ASSERT_TRUE(doc.DoSave(doc.GetPathName(), true));
  CFakeImageDocHost host2;
  CImageDoc reopened(host2, TImageDocSettings{});
  ASSERT_TRUE(reopened.OnOpenDocument(doc.GetPathName()));
  EXPECT_EQ(reopened.GetFileFormat(), kDocFormatTiffG4);
  EXPECT_TRUE(SamePixels(reopened.GetCurrentPage(), page));
}

}  // namespace

namespace {

// Keeps one copied image in memory in place of the desktop's clipboard. It is empty until the
// first copy, each copy replaces the one before, and text is neither given nor taken.
class CMemoryClipboard : public IClipboard {
 public:
  std::optional<std::vector<uint8_t>> dib;
  std::optional<std::string> ReadText() override { return std::nullopt; }
  bool WriteText(const std::string& text) override {
    (void)text;
    return false;
  }
  std::optional<std::vector<uint8_t>> ReadDib() override { return dib; }
  bool WriteDib(const std::vector<uint8_t>& bytes, size_t headerLength) override {
    (void)headerLength;
    dib = bytes;
    return true;
  }
};

TEST_F(ImageDocTest, CopiedRectanglePastesBackAsTheSameSelectionOfThePagesKind) {
  CMemoryClipboard clipboard;
  // The program holds the address of a local object from here on, so it must be given up before
  // the test returns.
  SetProgramClipboard(&clipboard);
  AddPages(MakePattern(40, 30, 3), MakeGreyPage(40, 30));
  const TImageRecPtr page = CopyOf(doc.GetCurrentPage());
  EXPECT_FALSE(doc.PasteFromClipboard());  // nothing on the clipboard yet
  // The piece is 35 x 26. Starting at column 5, it does not begin on a byte boundary, so its bits
  // have to be shifted when copied.
  ASSERT_TRUE(doc.CopyToClipboard(5, 4, 40, 30));
  // Any tool but the selection, so that the check below shows that pasting switches to it.
  doc.SetTool(kToolLine);
  ASSERT_TRUE(doc.PasteFromClipboard());
  EXPECT_EQ(doc.GetTool(), kToolSelection);
  const TImageRec* pasted = doc.GetSelectionImage();
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(ImageGetType(pasted), kPixelBilevel);
  ASSERT_EQ(ImageGetWidth(pasted), 35);
  ASSERT_EQ(ImageGetHeight(pasted), 26);
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 35; ++x) ASSERT_EQ(Bit(pasted, x, y), Bit(page.get(), 5 + x, 4 + y)) << x << "," << y;
  }
  // On a grey page the piece becomes grey: black stays black.
  doc.NextPage();
  ASSERT_TRUE(doc.PasteFromClipboard());
  // Fetched again, since the paste has made a new selection.
  pasted = doc.GetSelectionImage();
  ASSERT_EQ(ImageGetType(pasted), kPixelGrey);
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 35; ++x) ASSERT_EQ(ImageGetRow(pasted, y)[x] == 0, Bit(page.get(), 5 + x, 4 + y));
  }
  SetProgramClipboard(nullptr);
}

}  // namespace

namespace {

TEST_F(ImageDocTest, ConvertingAllPagesThatStopsPartWayLeavesTheDocumentModified) {
  // The colour page cannot be thresholded: the grey page before it already was.
  AddPages(MakeGreyPage(8, 8), MakeRecord(8, 8, kPixelRgb, 200), MakeGreyPage(8, 8, 1));
  // Stops at the second page: the first is already 1 bit deep, the second keeps its 24 and the
  // third its 8.
  EXPECT_FALSE(doc.ConvertToBilevel(128, true));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ImageBitCountOf(doc.GetPage(0)), 1);
  EXPECT_EQ(ImageBitCountOf(doc.GetPage(1)), 24);
  EXPECT_EQ(ImageBitCountOf(doc.GetPage(2)), 8);
  // The current page must not move to where the work stopped.
  EXPECT_EQ(doc.GetCurrentIndex(), 0);
  EXPECT_EQ(host.waitDepth, 0);
}

}  // namespace

namespace {

TEST_F(ImageDocTest, NormalizedScannedPagesHaveInkAsTheirMinority) {
  TImageRecPtr normal = MakeRecord(32, 16, kPixelBilevel, 0);
  for (int x = 0; x < 32; ++x) SetBit(normal.get(), x, 8);  // one line of ink
  // The line is 32 of 512 pixels; in the negative 480 are set, so there the majority is ink and
  // the page has to be turned over.
  TImageRecPtr negative = CopyOf(normal.get());
  ASSERT_EQ(Invert(negative.get()), kImageOk);
  // Taken before the pages are moved into the document, which leaves both pointers empty.
  const TImageRecPtr expected = CopyOf(normal.get());
  AddPages(std::move(normal), std::move(negative), MakeGreyPage(8, 8));
  const TImageRecPtr grey = CopyOf(doc.GetPage(2));
  ASSERT_TRUE(doc.NormalizePages());
  // This page had its ink in the minority already and must come through untouched.
  EXPECT_TRUE(SamePixels(doc.GetPage(0), expected.get()));
  EXPECT_TRUE(SamePixels(doc.GetPage(1), expected.get()));
  EXPECT_TRUE(SamePixels(doc.GetPage(2), grey.get()));
}

}  // namespace
