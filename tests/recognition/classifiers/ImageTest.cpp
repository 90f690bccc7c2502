#include <gtest/gtest.h>

#include "recognition/classifiers/Image.h"

namespace {

TEST(ImageTest, RowsAreStoredBottomUpWithMostSignificantBitLeftmost) {
  CImage image(13, 3);
  image.Fill(0);
  image.SetPixel(0, 0, 1);
  image.SetPixel(9, 2, 1);
  EXPECT_EQ(image.GetRow(0)[0], 0x80);
  EXPECT_EQ(image.GetRow(2)[1], 0x40);
  // Rows of 13 bits take 4 bytes; going down a row goes back in memory.
  EXPECT_EQ(image.GetStride(), -4);
  EXPECT_EQ(image.GetRow(1), image.GetRow(0) + image.GetStride());
  EXPECT_EQ(image.GetPixel(9, 2), 1);
  image.SetPixel(9, 2, 0);
  EXPECT_EQ(image.GetPixel(9, 2), 0);
  image.Fill(7);
  EXPECT_EQ(image.GetPixel(12, 1), 1);
}

TEST(ImageTest, PasteCopiesClearBitsTooAndSkipsWhatFallsOutside) {
  CImage target(10, 10);
  target.Fill(1);
  CImage source(4, 3);
  source.Fill(0);
  source.SetPixel(3, 2, 1);
  target.Paste(8, 8, source);
  EXPECT_EQ(target.GetPixel(8, 8), 0);  // clear bit of the source
  EXPECT_EQ(target.GetPixel(9, 9), 0);
  EXPECT_EQ(target.GetPixel(7, 8), 1);  // untouched
  target.Paste(6, 7, source);
  EXPECT_EQ(target.GetPixel(9, 9), 1);  // the source's set bit at (3, 2)
}

}  // namespace
