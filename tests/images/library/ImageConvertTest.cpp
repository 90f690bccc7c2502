/*
 * Runs the pixel conversions over small pages drawn in memory and compares pixels or bytes with
 * values worked out by hand. In a bilevel record a set bit is ink and the top bit of a byte is its
 * leftmost pixel; in a grey one 0 is black and 255 white. Some calls fill a record the test makes
 * first with ImageNew, some change the record they are given, and others hand back a new one or
 * null. Where pixels are read afterwards, the result is asserted first, so a refused call ends the
 * test before an unfilled record is read.
 */
#include <gtest/gtest.h>

// Has to come before CImg.h: with 0 the library leaves out its window code, so the test needs no
// display libraries.
#define cimg_display 0
#include <CImg.h>

#include <memory>

#include "images/ImageFixtures.h"
#include "images/library/ImageCImg.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageReduce.h"
#include "images/library/ImageRegion.h"

using namespace fixtures;

// A pixel becomes ink when it is below the threshold, so 20 leaves a flat page of 255 empty, and
// 70 parts the two levels of the second page: 50 turns to ink and 200 stays paper.
TEST(ImageConvert, AutoThresholdOfFlatAndTwoLevelPages) {
  RecordPtr white = MakeRecord(10, 10, kPixelGrey, 255);
  EXPECT_EQ(ImageAutoThreshold(white.get()), 20);

  RecordPtr two = MakeRecord(10, 10, kPixelGrey, 200);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 10; ++x) Grey(two.get(), x, y) = 50;
  }
  EXPECT_EQ(ImageAutoThreshold(two.get()), 70);
}

// Nine pixels take two bytes a row: pixel 0 is bit 0x80 of the first byte and pixel 8 is bit 0x80
// of the second. In row 1 pixel 3 gives 0x80 >> 3 = 0x10. The resolution has to come along with
// the pixels.
TEST(ImageConvert, ThresholdPacksPixelsFromTheTopBit) {
  RecordPtr grey = MakeRecord(9, 2, kPixelGrey, 200);
  Grey(grey.get(), 0, 0) = 10;
  Grey(grey.get(), 8, 0) = 10;
  Grey(grey.get(), 3, 1) = 99;
  Grey(grey.get(), 4, 1) = 100;  // not below the threshold: stays white
  ImageSetXDpi(grey.get(), 300);
  RecordPtr bits(ImageNew());
  ASSERT_EQ(ImageThreshold(bits.get(), grey.get(), 100), kImageOk);
  EXPECT_EQ(ImageGetRow(bits.get(), 0)[0], 0x80);
  EXPECT_EQ(ImageGetRow(bits.get(), 0)[1], 0x80);
  EXPECT_EQ(ImageGetRow(bits.get(), 1)[0], 0x10);
  EXPECT_EQ(ImageGetRow(bits.get(), 1)[1], 0x00);
  EXPECT_EQ(ImageGetXDpi(bits.get()), 300);
}

// One record goes from colour to bilevel to grey, each step working on the result of the one
// before. Rows are fetched again after each conversion, because the new type lays its pixels out
// differently and px no longer applies.
TEST(ImageConvert, InPlaceConversionsByType) {
  RecordPtr rgb = MakeRecord(2, 1, kPixelRgb, 0);
  uint8_t* px = ImageGetRow(rgb.get(), 0);
  px[0] = 30, px[1] = 60, px[2] = 91;     // mean 60
  px[3] = 200, px[4] = 210, px[5] = 220;  // mean 210
  rgb->tag = 9;
  ASSERT_EQ(ImageToBilevel(rgb.get(), 100), kImageOk);
  EXPECT_EQ(ImageGetType(rgb.get()), kPixelBilevel);
  EXPECT_EQ(ImageGetRow(rgb.get(), 0)[0], 0x80);
  // Converting in place resets the tag, whereas a crop keeps it.
  EXPECT_EQ(rgb->tag, 0);

  ASSERT_EQ(ImageToGrey(rgb.get()), kImageOk);
  EXPECT_EQ(ImageGetRow(rgb.get(), 0)[0], 0);
  EXPECT_EQ(ImageGetRow(rgb.get(), 0)[1], 255);

  RecordPtr twoByte = MakeRecord(1, 1, kPixelTwoByte, 0);
  ImageGetRow(twoByte.get(), 0)[0] = 77;
  ASSERT_EQ(ImageToGrey(twoByte.get()), kImageOk);
  EXPECT_EQ(ImageGetRow(twoByte.get(), 0)[0], 77);

  // A refused type must leave the record as it was: still four bits a pixel.
  RecordPtr nibbles = MakeRecord(4, 4, kPixelGrey16, 0);
  EXPECT_EQ(ImageToGrey(nibbles.get()), kImageErrGeneral);
  EXPECT_EQ(ImageToBilevel(nibbles.get(), 128), kImageErrGeneral);
  EXPECT_EQ(ImageGetBitCount(nibbles.get()), 4);
}

// Every set bit becomes ink (0) and every clear bit paper (255), in whole
// bytes and in the bits left over past the last of them.
TEST(ImageConvert, BilevelToGreyMapsEachBitToItsPixel) {
  // 21 pixels are two whole bytes and five bits over. The pattern repeats every 5 pixels, which
  // does not divide 8, so neighbouring bytes differ (row 0 starts 0x94, 0xA5) and a byte taken
  // from the wrong place shows.
  RecordPtr page = MakeRecord(21, 3, kPixelBilevel, 0);
  const auto ink = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; };
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 21; ++x) {
      if (ink(x, y)) SetBit(page.get(), x, y);
    }
  }
  const TImageRecPtr grey(ImageNew());
  ASSERT_EQ(ImageBilevelToGrey(grey.get(), page.get()), kImageOk);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 21; ++x) EXPECT_EQ(ImageGetRow(grey.get(), y)[x], ink(x, y) ? 0 : 255) << x << "," << y;
  }
}

// Bilevel rows are flipped over their whole stride: nine pixels use two of the four bytes, and
// byte 3 still turns to 0xFF. A grey level v becomes 255 - v. Colour is refused with a message and
// keeps its pixels.
TEST(ImageConvert, InvertFlipsBilevelAndGreyOnly) {
  RecordPtr bits = MakeRecord(9, 1, kPixelBilevel, 0x00);
  ASSERT_EQ(Invert(bits.get()), kImageOk);
  EXPECT_EQ(ImageGetRow(bits.get(), 0)[3], 0xFF);  // padding too
  RecordPtr grey = MakeRecord(3, 1, kPixelGrey, 10);
  ASSERT_EQ(Invert(grey.get()), kImageOk);
  EXPECT_EQ(Grey(grey.get(), 2, 0), 245);
  RecordPtr rgb = MakeRecord(3, 1, kPixelRgb, 10);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Invert(rgb.get()), kImageErrBadArgument);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "**** Invert: Image type not handled.\n");
  EXPECT_EQ(ImageGetRow(rgb.get(), 0)[0], 10);
}

// ImageCrop cuts the rectangle to the page (100 - 90 = 10 pixels remain of 50) and gives null when
// nothing is left. ImageExtract cuts nothing: an empty size, a negative start or an end past the
// edge (96 + 5 = 101) is an error.
TEST(ImageRegion, CropIsCutAtTheEdgesAndKnowsItsOrigin) {
  RecordPtr page = MakePattern(100, 100);
  page->tag = 5;
  RecordPtr crop(ImageCrop(page.get(), 90, 90, 50, 50));
  ASSERT_TRUE(crop);
  EXPECT_EQ(ImageGetWidth(crop.get()), 10);
  EXPECT_EQ(ImageGetHeight(crop.get()), 10);
  EXPECT_EQ(crop->originX, -90);
  EXPECT_EQ(crop->originY, -90);
  EXPECT_EQ(crop->tag, 5);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Bit(crop.get(), x, y), Bit(page.get(), 90 + x, 90 + y));
  }
  TImageRec out{};
  EXPECT_EQ(ImageExtract(&out, page.get(), 0, 0, 0, 5), kImageErrBadArgument);
  EXPECT_EQ(ImageExtract(&out, page.get(), -1, 0, 5, 5), kImageErrBadArgument);
  EXPECT_EQ(ImageExtract(&out, page.get(), 96, 0, 5, 5), kImageErrBadArgument);
  EXPECT_EQ(ImageCrop(page.get(), 100, 0, 5, 5), nullptr);
}

TEST(ImageRegion, ExtractGreyAndColourBytewise) {
  RecordPtr rgb = MakeRecord(4, 3, kPixelRgb, 0);
  // Three bytes a pixel: pixel 2 starts at byte 2 * 3 = 6. Extracting from (2, 1) makes it the
  // first byte of the first row.
  ImageGetRow(rgb.get(), 1)[6] = 123;  // pixel (2, 1), first byte
  TImageRec out{};
  // Given the address of out, so it is declared after it: locals are destroyed in reverse order,
  // and the guard must go while out still exists.
  const TImageBlockGuard outBlock(&out);
  ASSERT_EQ(ImageExtract(&out, rgb.get(), 2, 1, 2, 2), kImageOk);
  EXPECT_EQ(ImageGetType(&out), kPixelRgb);
  EXPECT_EQ(ImageGetRow(&out, 0)[0], 123);
}

TEST(ImageRegion, UniformAndSetShare) {
  RecordPtr page = MakeRecord(20, 4, kPixelBilevel, 0);
  EXPECT_EQ(ImageIsUniform(page.get()), 1);
  // The filled block is 8 columns wide and 4 rows high, exactly the first byte of each row. The
  // last 4 of the 20 columns do not fill a byte and stay out of the ratio.
  ASSERT_EQ(ImageFillBits(page.get(), 0, 0, 8, 4, 1), 0);
  EXPECT_EQ(ImageIsUniform(page.get()), 0);
  // Two whole bytes a row are counted: one of them is set.
  EXPECT_DOUBLE_EQ(ImageSetBitRatio(page.get()), 0.5);
  RecordPtr grey = MakeRecord(3, 3, kPixelGrey, 9);
  EXPECT_EQ(ImageIsUniform(grey.get()), 1);
  // The very last pixel differs, so the comparison has to run to the end of the page to notice.
  Grey(grey.get(), 2, 2) = 8;
  EXPECT_EQ(ImageIsUniform(grey.get()), 0);
  EXPECT_EQ(ImageFillBits(grey.get(), 0, 0, 1, 1, 1), kImageErrGeneral);
}

// One black pixel in a block of four leaves three white ones: 3 * 255 >> 2 = 191. The odd last
// column of a 45 pixel wide page has no partner and is dropped, which gives 22 columns.
TEST(ImageReduce, HalvingCountsWhitePixelsOfEachBlock) {
  RecordPtr page = MakeRecord(2, 2, kPixelBilevel, 0);
  SetBit(page.get(), 1, 1);
  RecordPtr grey(ImageNew());
  ASSERT_EQ(ImageHalveToGrey(grey.get(), page.get()), kImageOk);
  EXPECT_EQ(Grey(grey.get(), 0, 0), 191);

  // Whole bytes through the table and the right end computed directly agree.
  RecordPtr wide = MakePattern(45, 6);
  RecordPtr halved(ImageNew());
  ASSERT_EQ(ImageHalveToGrey(halved.get(), wide.get()), kImageOk);
  ASSERT_EQ(ImageGetWidth(halved.get()), 22);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 22; ++j) {
      const int black = Bit(wide.get(), 2 * j, 2 * i) + Bit(wide.get(), 2 * j + 1, 2 * i) +
                        Bit(wide.get(), 2 * j, 2 * i + 1) + Bit(wide.get(), 2 * j + 1, 2 * i + 1);
      EXPECT_EQ(Grey(halved.get(), j, i), ((4 - black) * 255) >> 2) << j << "," << i;
    }
  }
}

// From 6 x 3 to 3 x 1 each new pixel stands for a block of 2 x 3, wholly black or wholly white
// here, so the results are exactly 0 and 255. From 6 x 3 to 12 x 6 each pixel is doubled, and the
// two black columns become four.
TEST(ImageReduce, ReduceAveragesBlocksAndEnlargingRepeatsPixels) {
  RecordPtr page = MakeRecord(6, 3, kPixelBilevel, 0);
  ASSERT_EQ(ImageFillBits(page.get(), 0, 0, 2, 3, 1), 0);  // the left third black
  RecordPtr third(ImageNew());
  ASSERT_EQ(ImageReduceToGrey(third.get(), page.get(), 3, 1), kImageOk);
  EXPECT_EQ(Grey(third.get(), 0, 0), 0);
  EXPECT_EQ(Grey(third.get(), 1, 0), 255);

  RecordPtr big(ImageNew());
  ASSERT_EQ(ImageReduceToGrey(big.get(), page.get(), 12, 6), kImageOk);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(Grey(big.get(), x, 5), x < 4 ? 0 : 255) << x;

  RecordPtr scaled(ImageScaleBilevel(page.get(), 3, 1, 20));
  ASSERT_TRUE(scaled);
  EXPECT_TRUE(Bit(scaled.get(), 0, 0));
  EXPECT_FALSE(Bit(scaled.get(), 1, 0));
}

// Records store the bottom row first and CImg the top one, so the 17 in the top row arrives at (2,
// 0) only if the rows are turned over on the way.
TEST(ImageCImg, GreyPageArrivesTopRowFirst) {
  RecordPtr grey = MakeRecord(3, 2, kPixelGrey, 0);
  Grey(grey.get(), 2, 0) = 17;
  cimg_library::CImg<unsigned char>* image = nullptr;
  ASSERT_EQ(ImageToCImg(&image, grey.get()), kImageOk);
  // The caller owns the image handed back; it is taken over at once so that a failing check
  // further down cannot leak it.
  std::unique_ptr<cimg_library::CImg<unsigned char>> owned(image);
  EXPECT_EQ(owned->width(), 3);
  EXPECT_EQ(owned->height(), 2);
  EXPECT_EQ(owned->spectrum(), 1);
  EXPECT_EQ((*owned)(2, 0), 17);
  RecordPtr bits = MakeRecord(3, 2, kPixelBilevel, 0);
  EXPECT_EQ(ImageToCImg(&image, bits.get()), kImageErrBadArgument);
}
