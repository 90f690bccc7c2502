/*
 * Checks that a one-bit image record can be described as a page bitmap and built into a run-length
 * image whose black runs are the ink, and that other records are refused.
 */
#include "recognition/pipeline/PageBitmapImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "images/library/ImageRec.h"
#include "recognition/page/RleImage.h"

namespace {

struct Page {
  explicit Page(TImageRec* r) : owner(r), rec(r) {}
  // Owns the record; rec is the same pointer and is valid only while this lives.
  TImageRecPtr owner;
  TImageRec* rec;
};

}  // namespace

TEST(PageBitmapImage, AnImagePageIsReadWithPaperAsSetBits) {
  Page page(ImageNewBilevel(20, 40));
  ASSERT_NE(page.rec, nullptr);
  // All paper, then ink at x 8..15 of the top row (the last row in memory).
  std::memset(page.rec->bits, 0xFF, static_cast<size_t>(page.rec->stride) * 20);
  page.rec->topRow[1] = 0x00;
  ImageSetXPpm(page.rec, 11811);  // 300 dpi
  ImageSetYPpm(page.rec, 11811);

  TPageBitmap bitmap;
  std::span<const uint8_t> bits;
  ASSERT_TRUE(DescribeImagePage(*page.rec, bitmap, bits));
  EXPECT_EQ(bitmap.width, 40);
  EXPECT_EQ(bitmap.height, 20);
  EXPECT_EQ(bitmap.polarity, 1);
  EXPECT_EQ(bits.size(), bitmap.size);

  // 11811 pixels per metre times 0.0254 is 299.9994, so the dpi has to be rounded, not cut, to
  // give 300.
  TPageLengths lengths = ImagePageLengths(*page.rec);
  EXPECT_EQ(lengths.dpi, 300);
  CRleImage rle;
  rle.Init(bitmap, lengths.sixth, lengths.unit);
  ASSERT_TRUE(rle.Build(bitmap, bits));
  int x = 10, end = 0;
  // x goes in as a pixel inside the run, 10, and comes back as the run's first, 8, so it is set
  // again before the next call.
  EXPECT_EQ(rle.GetRowRun(x, end, 0), kBlackRun);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(end, 16);  // one past the run's last pixel
  x = 10;
  EXPECT_EQ(rle.GetRowRun(x, end, 1), kWhiteRun);
}

TEST(PageBitmapImage, OnlyBilevelPagesAreDescribed) {
  Page grey(ImageNew());
  ASSERT_EQ(ImageCreate(grey.rec, 10, 10, kPixelGrey), 0);
  TPageBitmap bitmap;
  std::span<const uint8_t> bits;
  EXPECT_FALSE(DescribeImagePage(*grey.rec, bitmap, bits));
  EXPECT_TRUE(bits.empty());
  // No ImageCreate follows here, so the record has no size or pixel format set.
  Page empty(ImageNew());
  EXPECT_FALSE(DescribeImagePage(*empty.rec, bitmap, bits));
}
