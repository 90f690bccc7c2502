#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/PictureInterface.h"
#include "recognition/classifiers/text/TwoStepRound.h"

namespace {

void Ink(CImage& image, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) image.SetPixel(x, y, 1);
}

int RasterInk(const CRasterPicture& picture) {
  int ink = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ink += picture.GetPixel(x, y);
  return ink;
}

TEST(TwoStepRoundTest, HundredthsRoundIntoTenthsThenUnitsAndNegativesTruncate) {
  const struct {
    double x;
    int expected;
  } cases[] = {{2.56, 3}, {2.55, 2}, {2.6, 3},  {2.5, 2}, {-2.7, -2}, {0.56, 1},    {0.55, 0},
               {4.64, 5}, {4.5, 4},  {5.75, 6}, {0, 0},   {-0.9, 0},  {17.1875, 17}};
  for (const auto& c : cases) EXPECT_EQ(TwoStepRound(c.x), c.expected) << c.x;
  EXPECT_EQ(TwoStepRound(std::nan("")), 0);
  EXPECT_EQ(TwoStepRound(1e300), INT_MAX);
  EXPECT_EQ(TwoStepRound(-1e300), INT_MIN);
}

TEST(PictureInterfaceTest, WindowQueriesAndRunsStopAtTheWindowEdge) {
  CImage image(12, 8);
  image.Fill(0);
  Ink(image, 2, 3, 9, 4);  // a row of ink, columns 2 to 8
  CPictureInterface picture;
  EXPECT_EQ(picture.GetPixel(0, 0), -1);  // no image
  picture.SetWindow(&image, 1, 1, 6, 5);
  EXPECT_EQ(picture.GetWidth(), 5);
  EXPECT_EQ(picture.GetHeight(), 4);
  EXPECT_EQ(picture.GetPixel(1, 2), 1);
  EXPECT_EQ(picture.GetPixel(0, 2), 0);
  EXPECT_EQ(picture.GetPixel(6, 2), -1);
  EXPECT_EQ(picture.GetPixel(-1, 2), -1);
  // The run of ink ends at the window's right column, 6 of the image.
  TPictureRun run = picture.FindRowRun({3, 2});
  EXPECT_EQ(run.value, 1);
  EXPECT_EQ(run.start, (TPicturePoint{1, 2}));
  EXPECT_EQ(run.end, (TPicturePoint{6, 2}));
  EXPECT_EQ(run.length, 5);
  run = picture.FindColumnRun({2, 0});
  EXPECT_EQ(run.value, 0);
  EXPECT_EQ(run.end, (TPicturePoint{2, 2}));
  EXPECT_EQ(run.length, 2);
  run = picture.FindDiagonalRun({1, 1});
  EXPECT_EQ(run.start, (TPicturePoint{0, 0}));
  EXPECT_EQ(run.length, 2);
  run = picture.FindAntiDiagonalRun({2, 2});
  EXPECT_EQ(run.value, 1);
  EXPECT_EQ(run.length, 1);
  run = picture.FindColumnRun({9, 9});
  EXPECT_EQ(run.value, -1);
  EXPECT_EQ(run.length, 0);
  EXPECT_EQ(run.start, run.end);
  // One column: width 1, not 0. A window past the image's edge reads
  // background there, never the memory beyond.
  picture.SetWindow(&image, 4, 0, 4, 7);
  EXPECT_EQ(picture.GetWidth(), 1);
  picture.SetWindow(&image, 10, 0, 20, 7);
  EXPECT_EQ(picture.GetPixel(5, 3), 0);
  EXPECT_EQ(picture.FindRowRun({0, 0}).length, 11);
}

TEST(NormalizedPictureTest, MomentsCentreTheGlyphAndScaleItsFarthestInkToTheRaster) {
  CImage image(20, 20);
  image.Fill(0);
  Ink(image, 5, 5, 16, 16);  // 11 x 11 about (10, 10), farthest ink 7.07 away
  CNormalizedPictureInterface picture;
  picture.SetImage(&image, TPictureBox{0, 0, 20, 20}, 0, 0);
  EXPECT_TRUE(picture.IsNormalised());
  EXPECT_EQ(picture.GetWidth(), 64);
  // Scale 16 / 64: raster x reads image column 10 + R((x - 32) / 4), ink
  // for offsets -5 to 5. R(-5.75) truncates to -5 but R(5.75) is 6.
  EXPECT_EQ(picture.GetPixel(9, 32), 1);
  EXPECT_EQ(picture.GetPixel(8, 32), 0);
  EXPECT_EQ(picture.GetPixel(54, 32), 1);
  EXPECT_EQ(picture.GetPixel(55, 32), 0);
  // Trimming keeps rows 5 to 15, of which the moments see 5 to 14 (the
  // height is one less than the rows): centre row 5 + R(4.5) = 9, so rows
  // R(-4.75) = -4 to R(6.5) = 6 about it are ink.
  EXPECT_EQ(picture.GetTop(), 5);
  EXPECT_EQ(picture.GetPixel(32, 12), 0);
  EXPECT_EQ(picture.GetPixel(32, 13), 1);
  EXPECT_EQ(picture.GetPixel(32, 58), 1);
  EXPECT_EQ(picture.GetPixel(32, 59), 0);
  EXPECT_EQ(picture.GetPixel(64, 0), -1);
  EXPECT_EQ(RasterInk(picture), 46 * 46);
  picture.SetNormalised(false);
  EXPECT_EQ(picture.GetWidth(), 19);
  EXPECT_EQ(picture.GetPixel(5, 5), 1);
}

TEST(NormalizedPictureTest, TrimmingDropsLightRowsAtTopAndBottom) {
  CImage image(30, 20);
  image.Fill(0);
  Ink(image, 3, 0, 5, 1);     // two points: light
  Ink(image, 10, 4, 20, 16);  // the glyph
  Ink(image, 0, 18, 3, 19);   // three points: light, the limit being 3
  CNormalizedPictureInterface picture;
  picture.SetImage(&image, TPictureBox{100, 50, 130, 70}, 0, 0);
  EXPECT_EQ(picture.GetTop(), 4);
  EXPECT_EQ(picture.GetBottom(), 15);
  EXPECT_EQ(picture.GetLeft(), 0);
  EXPECT_EQ(picture.GetRight(), 29);
  // Without ink every row is light: the window empties and reads nothing.
  image.Fill(0);
  picture.SetImage(&image, TPictureBox{0, 0, 10, 10}, 0, 0);
  EXPECT_GT(picture.GetTop(), picture.GetBottom());
  EXPECT_EQ(RasterInk(picture), 0);
  picture.SetNormalised(false);
  EXPECT_EQ(picture.GetHeight(), 1);
  EXPECT_EQ(picture.GetPixel(0, 0), -1);
}

TEST(NormalizedPictureTest, PlainScalingStretchesTheWindowAndCountsItsOutsideAsInk) {
  CImage image(10, 10);
  image.Fill(0);
  Ink(image, 5, 0, 10, 10);
  CNormalizedPictureInterface picture;
  picture.SetImageScaled(&image, TPictureBox{0, 0, 10, 10}, 0, 0);
  // Column x reads image column R(x * 9 / 64): R(4.5) = 4, R(4.64) = 5.
  EXPECT_EQ(picture.GetPixel(32, 10), 0);
  EXPECT_EQ(picture.GetPixel(33, 10), 1);
  EXPECT_EQ(picture.GetPixel(63, 63), 1);
  // No image: plainly all ink, by moments all background.
  picture.SetImageScaled(nullptr, TPictureBox{0, 0, 10, 10}, 0, 0);
  EXPECT_EQ(RasterInk(picture), 64 * 64);
  picture.SetImage(nullptr, TPictureBox{0, 0, 10, 10}, 0, 0);
  EXPECT_EQ(RasterInk(picture), 0);
  EXPECT_TRUE(picture.Renormalise());
  EXPECT_EQ(RasterInk(picture), 0);

  CNormalizedPictureInterfaceOld old;
  old.SetImage(&image);
  EXPECT_EQ(old.GetPixel(32, 0), 0);
  EXPECT_EQ(old.GetPixel(33, 0), 1);
  old.SetNormalised(false);
  EXPECT_EQ(old.GetWidth(), 9);
  old.SetNormalised(true);
  old.SetImage(nullptr);
  EXPECT_EQ(RasterInk(old), 64 * 64);
}

}  // namespace
