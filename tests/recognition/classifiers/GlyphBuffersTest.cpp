#include <gtest/gtest.h>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/GlyphBuffers.h"
#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/Vector.h"

namespace {

// A 65 x 65 image scaled plainly lands on the raster point for point.
struct RasterGlyph {
  RasterGlyph() : image(65, 65) {
    image.Fill(0);
    buffers.SetPicture(&picture);
  }
  void Ink(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) image.SetPixel(x, y, 1);
  }
  CVector Features(int count = 183) {
    picture.SetImage(&image);
    buffers.Compute();
    CVector features(183);
    for (int i = 0; i < 183; ++i) features[i] = -7;
    int width = 0, height = 0;
    buffers.GetFeatures(count, features, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    EXPECT_TRUE(picture.IsNormalised());
    return features;
  }
  CImage image;
  CNormalizedPictureInterfaceOld picture;
  CGlyphBuffers buffers;
};

TEST(GlyphBuffersTest, ABlankRasterHasNoRunsAndFullEdgeProfiles) {
  RasterGlyph glyph;
  // Scaled plainly, an image's last row and column lie outside the raster's
  // window, so a blank 65 x 65 image gives a blank raster.
  const CVector features = glyph.Features();
  EXPECT_EQ(features[0], 10);
  for (int i = 1; i <= 118; ++i) EXPECT_EQ(features[i], 0) << i;
  for (int i = 119; i <= 150; ++i) EXPECT_EQ(features[i], 64) << i;
  for (int i = 151; i <= 182; ++i) EXPECT_EQ(features[i], 0) << i;
}

TEST(GlyphBuffersTest, AVerticalBarMeasuresAsOneUprightStroke) {
  RasterGlyph glyph;
  glyph.Ink(10, 5, 14, 45);  // columns 10 to 13, rows 5 to 44
  const CVector f = glyph.Features();
  EXPECT_EQ(f[1], 40);  // longest runs: vertical, horizontal, both diagonals
  EXPECT_EQ(f[2], 4);
  EXPECT_EQ(f[3], 4);
  EXPECT_EQ(f[4], 4);
  // Zone of columns 0-15, rows 0-15: 44 points of vertical run 40 average
  // 6.875 (7), of horizontal run 4 0.6875 (1); next row band 160 and 16.
  EXPECT_EQ(f[5], 7);
  EXPECT_EQ(f[6], 1);
  EXPECT_EQ(f[9], 10);
  EXPECT_EQ(f[10], 1);
  EXPECT_EQ(f[21], 0);  // column band 1
  // Every ink point runs upright: 100 % in row bands 0 to 2 and column band 0.
  for (int band = 0; band < 3; ++band) {
    EXPECT_EQ(f[69 + 4 * band], 100) << band;
    EXPECT_EQ(f[70 + 4 * band], 0) << band;
  }
  EXPECT_EQ(f[81], 0);
  EXPECT_EQ(f[85], 100);
  EXPECT_EQ(f[89], 0);
  // Densities: 44, 64 and 52 points of 256 in zones 0, 4 and 8.
  EXPECT_EQ(f[101], 17);
  EXPECT_EQ(f[105], 25);
  EXPECT_EQ(f[109], 20);
  EXPECT_EQ(f[102], 0);
  EXPECT_EQ(f[117], 40);  // one run in each of 40 rows
  EXPECT_EQ(f[118], 4);
  EXPECT_EQ(f[119], 64);  // top profile
  EXPECT_EQ(f[120], 5);
  EXPECT_EQ(f[128], 19);  // bottom
  EXPECT_EQ(f[135], 10);  // left, rows 0-7
  EXPECT_EQ(f[142], 64);
  EXPECT_EQ(f[143], 50);  // right
  EXPECT_EQ(f[153], 20);  // column means: columns 8-11 and 12-15
  EXPECT_EQ(f[154], 20);
  EXPECT_EQ(f[152], 0);
  EXPECT_EQ(f[168], 3);  // row means: rows 4-7, 8-11, 44-47
  EXPECT_EQ(f[169], 4);
  EXPECT_EQ(f[178], 1);
  EXPECT_EQ(f[179], 0);
}

TEST(GlyphBuffersTest, AspectIsTakenFromTheWindowAndCapped) {
  struct Case {
    int width, height;
    double expected;
  };
  // The window's width and height are one less than its columns and rows.
  for (Case c : {Case{4, 41, 99}, Case{41, 4, 0}, Case{21, 41, 20}}) {
    CImage image(c.width, c.height);
    image.Fill(1);
    CNormalizedPictureInterfaceOld picture;
    picture.SetImage(&image);
    CGlyphBuffers buffers;
    buffers.SetPicture(&picture);
    buffers.Compute();
    CVector features(183);
    int width = 0, height = 0;
    buffers.GetFeatures(183, features, width, height);
    EXPECT_EQ(width, c.width - 1);
    EXPECT_EQ(features[0], c.expected) << c.width << "x" << c.height;
  }
}

TEST(GlyphBuffersTest, ABandIsZeroWhenAnyOfItsLinesStartsWithInk) {
  RasterGlyph glyph;
  glyph.Ink(8, 0, 9, 2);  // first column of top band 1
  glyph.Ink(20, 30, 21, 31);
  const CVector f = glyph.Features();
  EXPECT_EQ(f[120], 0);
  EXPECT_EQ(f[121], 30);  // columns 16-23: column 20's white run
  EXPECT_EQ(f[122], 64);
  EXPECT_EQ(f[128], 62);  // bottom band 1: column 8 from row 63 up to row 2
}

TEST(GlyphBuffersTest, ACountBelowTheLastWritesFeaturesUpToItOnly) {
  RasterGlyph glyph;
  glyph.Ink(10, 5, 14, 45);
  const CVector f = glyph.Features(10);
  EXPECT_EQ(f[1], 40);
  EXPECT_EQ(f[10], 1);
  EXPECT_EQ(f[11], -7);
  EXPECT_EQ(f[182], -7);
  // A vector shorter than the features is filled as far as it reaches.
  CVector shortVector(5);
  int width = 0, height = 0;
  glyph.buffers.GetFeatures(183, shortVector, width, height);
  EXPECT_EQ(shortVector[4], 4);
}

}  // namespace
