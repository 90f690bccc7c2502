#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRegion.h"

using namespace fixtures;

namespace {

// A page of mostly white paper with a little ink, ink as set bits (as in files).
RecordPtr InkPage(int width, int height, int seed) {
  // Ink fills the left half of every seventh row, starting at row seed. Seeds 1 and 4 give rows 1,
  // 8, 15 and 4, 11, 18, so the two pages share no inked row and cannot be confused.
  RecordPtr page = MakeRecord(width, height, kPixelBilevel, 0);
  for (int y = seed; y < height; y += 7) EXPECT_EQ(ImageFillBits(page.get(), 0, y, width / 2, 1, 1), 0);
  return page;
}

// Hands back both pages through the references with ink as set bits, so that callers can compare
// them with what is read. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
std::string TwoPageTiff(const TempDir& dir, RecordPtr& first, RecordPtr& second) {
  first = InkPage(40, 30, 1);
  second = InkPage(40, 30, 4);
  const TImageRec* records[] = {first.get(), second.get()};
  const std::string path = dir.File("two.tif");
  EXPECT_EQ(SaveImages(path.c_str(), records, 2, kFormatTiffGroup4), kImageOk);
  return path;
}

int PageCount(const std::string& path) {
  // Starts at -1 so that a count that was never filled in cannot pass for a real one.
  int count = -1;
  EXPECT_EQ(CountImagePages(path.c_str(), &count), kImageOk);
  return count;
}

struct FixedWindow : IGearWindow {
  TGearRect client;
  explicit FixedWindow(TGearRect r) : client(r) {}
  TGearRect GetClientRect() const override { return client; }
};

// Counts the drawing calls and keeps the last copied width and the last stretched source, which
// tells whether the reduced copy or the full page was painted. The clip box of 400 by 300 bounds
// what needs drawing.
struct RecordingCanvas : IGearCanvas {
  TGearRect clip{0, 0, 400, 300};
  const IGearWindow* window = nullptr;
  int copies = 0, stretches = 0, fills = 0;
  int copiedWidth = 0;
  TGearRect stretchedSource;

  TGearRect GetClipBox() const override { return clip; }
  const IGearWindow* GetWindow() const override { return window; }
  void GetViewportOrigin(int32_t& x, int32_t& y) const override { x = y = 0; }
  void SetBitsToDevice(int32_t, int32_t, int32_t, int32_t, const TImageRec& record, int32_t, int32_t) override {
    ++copies;
    copiedWidth = ImageGetWidth(&record);
  }
  void StretchBits(const TGearRect&, const TImageRec&, const TGearRect& source, uint32_t) override {
    ++stretches;
    stretchedSource = source;
  }
  void FillBlack(const TGearRect&) override { ++fills; }
};

}  // namespace

TEST(Gear, LoadPageTellsMissingFilesPagesAndUnreadableFilesApart) {
  TempDir dir;
  RecordPtr first, second;
  const std::string path = TwoPageTiff(dir, first, second);
  const std::string text = dir.File("notes.txt");
  WriteFile(text, {'n', 'o', 't', 'e', 's'});

  CGear gear;
  // Pages are numbered from 1, so both 0 and 3 fall outside a file of two pages.
  EXPECT_EQ(gear.LoadPage(path.c_str(), 3, 0), kImageErrPageMissing);
  EXPECT_EQ(gear.LoadPage(path.c_str(), 0, 0), kImageErrPageMissing);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gear.LoadPage(text.c_str(), 1, 0), kImageErrNotPages);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(gear.LoadPage(dir.File("missing.tif").c_str(), 1, 0), kImageErrGeneral);
  EXPECT_EQ(gear.LoadPage(nullptr, 1, 0), kImageErrGeneral);

  ASSERT_EQ(gear.LoadPage(path.c_str(), 2, 0), 0);
  // Held with the paper as set bits: the file's page, inverted.
  ASSERT_EQ(ImageInvertNoStatus(second.get()), 0);
  EXPECT_TRUE(SameBilevel(gear.GetImage(), second.get()));
  EXPECT_EQ(gear.GetImageRect(), (TGearRect{0, 0, 40, 30}));
  EXPECT_EQ(gear.GetReduced(), nullptr);
}

TEST(Gear, NormalisedPagesKeepPaperAsSetBits) {
  RecordPtr page = MakeRecord(80, 10, kPixelBilevel, 0);
  ASSERT_EQ(ImageFillBits(page.get(), 0, 0, 8, 10, 1), 0);  // 10 per cent set
  // Entry 0 is made black beforehand, so the white found there afterwards must come from the call.
  ImageGetPalette(page.get())[0] = {0, 0, 0, 0};
  ASSERT_EQ(GearNormalizeBilevel(&page, nullptr), 0);
  EXPECT_DOUBLE_EQ(ImageSetBitRatio(page.get()), 0.9);
  EXPECT_EQ(ImageGetPalette(page.get())[0].rgbRed, 255);
  EXPECT_EQ(ImageGetPalette(page.get())[1].rgbRed, 0);
  // A page already mostly set stays.
  ASSERT_EQ(GearNormalizeBilevel(&page, nullptr), 0);
  EXPECT_DOUBLE_EQ(ImageSetBitRatio(page.get()), 0.9);

  // Binarising a grey page normalises it too.
  RecordPtr grey = MakeRecord(80, 10, kPixelGrey, 250);
  // Eight dark pixels in each row of 80 fall below the threshold of 128, which leaves 90 percent
  // of the bits set as paper.
  for (int y = 0; y < 10; ++y) std::memset(ImageGetRow(grey.get(), y), 5, 8);
  ASSERT_EQ(GearImageToBilevel(&grey, 128), 0);
  EXPECT_DOUBLE_EQ(ImageSetBitRatio(grey.get()), 0.9);
}

TEST(Gear, FitToWindowCentresAlongTheLooserSide) {
  RecordPtr page = MakeRecord(1000, 2000, kPixelBilevel, 0xFF);
  CGear gear;
  ASSERT_EQ(gear.SetImageFromHandle(&page), 0);
  gear.RecalcRects();
  TGearRect rect;
  int zoom = 0;
  // The height decides: 400 / 2000 is 20 percent, which makes the page 200 wide and leaves 100
  // free on each side.
  ASSERT_EQ(gear.FitToWindow(FixedWindow({0, 0, 400, 400}), &rect, &zoom), 0);
  EXPECT_EQ(rect, (TGearRect{100, 0, 300, 400}));
  EXPECT_EQ(zoom, 20);
  ASSERT_TRUE(gear.GetReduced());
  EXPECT_EQ(ImageGetWidth(gear.GetReduced()), 200);

  // Now the width decides: 400 / 1000 is 40 percent, the height becomes 800, and (2000 - 800) / 2
  // puts the top at 600.
  ASSERT_EQ(gear.FitToWindow(FixedWindow({0, 0, 400, 2000}), &rect, &zoom), 0);
  EXPECT_EQ(rect, (TGearRect{0, 600, 400, 1400}));
  EXPECT_EQ(zoom, 40);
  EXPECT_EQ(gear.FitToWindow(FixedWindow({0, 0, 0, 400}), &rect, &zoom), kImageErrGeneral);
}

TEST(Gear, DisplayRectSetsTheZoomAndThePaintMakesAFittingCopy) {
  RecordPtr page = MakeRecord(2000, 100, kPixelBilevel, 0xFF);
  CGear gear;
  ASSERT_EQ(gear.SetImageFromHandle(&page), 0);
  gear.RecalcRects();
  gear.SetZoom(50);
  ASSERT_TRUE(gear.GetReduced());
  EXPECT_EQ(ImageGetWidth(gear.GetReduced()), 1000);

  // The zoom follows from the rectangle: 500 of 2000 pixels is 25 percent. The reduced copy made
  // for 50 percent is 1000 wide and no longer fits.
  ASSERT_EQ(gear.SetDisplayRect({0, 0, 500, 25}, 0, 0), 0);
  EXPECT_EQ(gear.GetZoom(), 25);
  RecordingCanvas canvas;
  ASSERT_EQ(gear.Paint(canvas, -1, false), 0);
  EXPECT_EQ(canvas.copies, 1);
  // A width of 500 shows that the paint made a new reduced copy instead of using the one of 1000.
  EXPECT_EQ(canvas.copiedWidth, 500);
  EXPECT_EQ(canvas.fills, 2);
  // Left equals right, so there is no width to derive a zoom from.
  EXPECT_EQ(gear.SetDisplayRect({10, 0, 10, 25}, 0, 0), kImageErrGeneral);

  // At full size no reduced copy is kept, and the paint below stretches straight from the whole
  // page.
  gear.SetZoom(100);
  EXPECT_EQ(gear.GetReduced(), nullptr);
  RecordingCanvas full;
  ASSERT_EQ(gear.Paint(full, 100, false), 0);
  EXPECT_EQ(full.stretches, 1);
  EXPECT_EQ(full.stretchedSource, (TGearRect{0, 0, 2000, 100}));
}

TEST(Gear, ADetachedPageLeavesTheObjectEmptyAndComesBackWhole) {
  RecordPtr page = InkPage(2000, 100, 3);
  CGear gear;
  ASSERT_EQ(gear.SetImageFromHandle(&page), 0);
  gear.SetZoom(50);
  ASSERT_TRUE(gear.GetReduced());

  // The caller now owns the page. The reduced copy and the bits pointer must go with it, since
  // both belong to a page the object no longer holds; a second detach finds nothing and returns
  // null.
  TImageRecPtr detached = gear.DetachImage();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(gear.GetImage(), nullptr);
  EXPECT_EQ(gear.GetReduced(), nullptr);
  EXPECT_EQ(gear.GetBits(), nullptr);
  EXPECT_EQ(gear.DetachImage(), nullptr);
  EXPECT_TRUE(SameBilevel(detached.get(), page.get()));

  const TImageRec* back = detached.get();
  // TakeImage adopts the very same record without copying, empties the caller's pointer, and sets
  // the image rectangle without a separate RecalcRects.
  gear.TakeImage(&detached);
  EXPECT_EQ(gear.GetImage(), back);
  EXPECT_EQ(detached, nullptr);
  EXPECT_EQ(gear.GetImageRect(), (TGearRect{0, 0, 2000, 100}));
}

TEST(Gear, SaveWritesInkAsSetBitsAndAppends) {
  TempDir dir;
  RecordPtr first, second;
  const std::string source = TwoPageTiff(dir, first, second);
  CGear gear;
  ASSERT_EQ(gear.LoadPage(source.c_str(), 1, 0), 0);

  const std::string target = dir.File("out.tif");
  ASSERT_EQ(gear.Save(target.c_str(), kFormatTiffGroup4, 1), 0);  // missing file: one page
  EXPECT_EQ(PageCount(target), 1);
  // The last argument 1 appends. Pages of one file may use different compressions, LZW after Group
  // 4 here.
  ASSERT_EQ(gear.Save(target.c_str(), kFormatTiffLzw, 1), 0);
  EXPECT_EQ(PageCount(target), 2);
  ListPtr pages(LoadImageFile(target.c_str(), nullptr));
  ASSERT_TRUE(pages);
  // The object holds paper as set bits, yet the page read back equals the original with ink set,
  // so saving turns the bits for the file.
  EXPECT_TRUE(SameBilevel(ImageListGet(pages.get(), 1), first.get()));
  // The page in memory is as it was.
  ASSERT_EQ(ImageInvertNoStatus(first.get()), 0);
  EXPECT_TRUE(SameBilevel(gear.GetImage(), first.get()));

  // With 0 as the last argument the file is replaced, which brings the count back to one.
  ASSERT_EQ(gear.Save(target.c_str(), kFormatTiffNone, 0), 0);
  EXPECT_EQ(PageCount(target), 1);
}

TEST(Gear, FailedAppendReportsFailureAndKeepsTheFile) {
  TempDir dir;
  RecordPtr first, second;
  const std::string path = TwoPageTiff(dir, first, second);
  const auto before = ReadFile(path);
  // A grey page cannot go into a Group 4 file.
  RecordPtr grey = MakeRecord(40, 30, kPixelGrey, 128);
  CGear gear;
  ASSERT_EQ(gear.SetImageFromHandle(&grey), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gear.Save(path.c_str(), kFormatTiffGroup4, 1), kImageErrGeneral);
  // Replacing must fail as cleanly as appending: the old file may not be emptied before the new
  // page is known to be writable, or the byte comparison below would break.
  EXPECT_EQ(gear.Save(path.c_str(), kFormatTiffGroup4, 0), kImageErrGeneral);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(gear.Save(nullptr, kFormatTiffGroup4, 0), kImageErrGeneral);
}

TEST(Gear, ExactRotationTurnsByWholeDegreesAndKeepsThePalette) {
  RecordPtr page = MakeRecord(300, 200, kPixelBilevel, 0xFF);
  CGear gear;
  ASSERT_EQ(gear.SetImageFromHandle(&page), 0);
  // An unusual colour marks the palette, so a rotation that built a fresh one would show.
  ImageGetPalette(gear.GetImage())[1] = {1, 2, 3, 0};
  // The angle is cut to 2 degrees. The width becomes 300 * cos 2 + 200 * sin 2, about 306.8, and
  // the height about 210.4.
  ASSERT_EQ(gear.Rotate(2.7, 1), 0);
  EXPECT_EQ(ImageGetWidth(gear.GetImage()), 307);  // 2 degrees; 3 would give 310
  EXPECT_EQ(ImageGetHeight(gear.GetImage()), 210);
  EXPECT_EQ(ImageGetPalette(gear.GetImage())[1].rgbGreen, 2);
  EXPECT_EQ(gear.GetImageRect().right, 307);
  // The uncovered corners are paper, like the rest.
  EXPECT_TRUE(Bit(gear.GetImage(), 0, 0));
  EXPECT_TRUE(Bit(gear.GetImage(), 306, 209));

  ASSERT_EQ(gear.Rotate(90, 1), 0);
  // After a quarter turn the width is the former height, 210.
  EXPECT_EQ(ImageGetWidth(gear.GetImage()), 210);
  ASSERT_EQ(gear.Rotate(1.5, 0), 0);  // the shear keeps the size
  EXPECT_EQ(ImageGetWidth(gear.GetImage()), 210);
}

TEST(Gear, ResolutionInDotsPerInch) {
  RecordPtr page = MakeRecord(8, 8, kPixelBilevel, 0);
  int x = 0, y = 0;
  ASSERT_EQ(GearGetDpi(&x, &y, &page), 0);
  // 7795 dots per metre divided by 39.37 is 197.99, rounded to 198.
  EXPECT_EQ(x, 198);
  EXPECT_EQ(page->header->biXPelsPerMeter, 7795);

  ImageSetXPpm(page.get(), 0);
  ASSERT_EQ(GearGetDpi(&x, &y, &page), 0);
  // A resolution of 0 is reported as 200 dpi, so callers get a usable number.
  EXPECT_EQ(x, 200);

  // Each resolution is a fraction followed at the end by one unit code: 300 / 1 and 600 / 2 are
  // both 300 per inch, or 11811 per metre.
  ASSERT_EQ(GearSetResolution(&page, 300, 1, 600, 2, 3), 0);
  EXPECT_EQ(page->header->biXPelsPerMeter, 11811);
  EXPECT_EQ(page->header->biYPelsPerMeter, 11811);
  // A zero denominator falls back to 200 dpi, which is 7874 per metre. Unit 2 takes the value as
  // dots per metre, so 5000 is stored unchanged.
  ASSERT_EQ(GearSetResolution(&page, 300, 0, 5000, 1, 2), 0);
  EXPECT_EQ(page->header->biXPelsPerMeter, 7874);
  EXPECT_EQ(page->header->biYPelsPerMeter, 5000);
  // An unknown unit code succeeds but leaves the stored resolution alone.
  ASSERT_EQ(GearSetResolution(&page, 1, 1, 1, 1, 7), 0);
  EXPECT_EQ(page->header->biYPelsPerMeter, 5000);

  TImageRecPtr none;
  ASSERT_EQ(GearGetDpi(&x, &y, &none), 0);
  EXPECT_EQ(x, 0);
}

TEST(Gear, HandlesFromPackedBitmapsAndPageCounts) {
  // A packed bitmap is the 40-byte header, two palette entries of 4 bytes, then ten rows; 10 bits
  // a row are padded to 4 bytes. The zero pixels select entry 0.
  std::vector<uint8_t> packed(40 + 8 + 4 * 10, 0);
  TBitmapInfoHeader h{};
  h.biSize = 40;
  h.biWidth = 10;
  h.biHeight = 10;
  h.biPlanes = 1;
  h.biBitCount = 1;
  h.biClrUsed = 2;
  std::memcpy(packed.data(), &h, sizeof h);
  const uint8_t white[4] = {255, 255, 255, 0};
  std::memcpy(packed.data() + 40, white, 4);  // entry 0 white, entry 1 black
  TImageHandle handle = nullptr;
  ASSERT_EQ(GearNew(10, 10, reinterpret_cast<const TBitmapInfoHeader*>(packed.data()), &handle), 0);
  ASSERT_TRUE(GearHasImage(handle));
  EXPECT_TRUE(GearIsBlank(handle));
  EXPECT_TRUE(Bit(handle->get(), 3, 3));  // an all-white page is held as set bits
  ASSERT_EQ(GearFree(&handle), 0);
  EXPECT_EQ(handle, nullptr);
  // The first call cleared the handle, so freeing again is reported as an error instead of
  // releasing twice.
  EXPECT_EQ(GearFree(&handle), kImageErrGeneral);

  TempDir dir;
  RecordPtr first, second;
  EXPECT_EQ(PageCount(TwoPageTiff(dir, first, second)), 2);
  std::vector<uint8_t> bmp(14 + 40 + 16, 0);
  // Fields are little-endian and the buffer is zeroed, so writing the low byte alone sets each
  // small value. The pixels start at 14 + 40 = 54.
  bmp[0] = 'B', bmp[1] = 'M', bmp[2] = static_cast<uint8_t>(bmp.size()), bmp[10] = 54, bmp[14] = 40;
  bmp[18] = 2, bmp[22] = 2, bmp[26] = 1, bmp[28] = 8, bmp[30] = 1;  // biCompression 1
  const std::string compressed = dir.File("rle.bmp");
  WriteFile(compressed, bmp);
  int count = 0;
  EXPECT_EQ(CountImagePages(compressed.c_str(), &count), kImageErrCompressedBmp);
  EXPECT_EQ(CountImagePages(dir.File("missing.bmp").c_str(), &count), kImageErrGeneral);
}
