/*
 * Checks the path from a bilevel page image to text blobs: the iterator that reads and writes its
 * pixels, the search that cuts connected ink into blobs, and the copying and merging of those
 * blobs. Two polarities meet here: a set bit is ink in the page image, while a clear bit is ink in
 * a blob's own image. The search consumes its input, leaving no set bits behind, so each test
 * draws a fresh image.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/TextBlob.h"
#include "recognition/classifiers/TextImageDrawing.h"
#include "recognition/pipeline/ImageIterator.h"

namespace {

TEST(BilevelImageIteratorTest, WalksAcrossBytesAndRowsAndReadsSetBitsAsBlack) {
  auto image = BlankTextImage(20, 4);
  image->SetPixel(8, 2, 1);
  CBilevelImageIterator it(*image);
  it.SetXY(7, 1);
  EXPECT_EQ(it.GetValue(), 255);
  it.NextX();  // into the next byte
  it.NextY();
  EXPECT_EQ(it.GetX(), 8);
  EXPECT_EQ(it.GetY(), 2);
  EXPECT_EQ(it.GetValue(), 0);
  EXPECT_FLOAT_EQ(it.GetValueF(), 0.0f);
  it.PrevX();  // back over the byte border
  EXPECT_EQ(it.GetValue(), 255);
  // Values below 127 write black, which sets the bit; 126 is the last of them.
  it.SetValue(126);
  EXPECT_EQ(image->GetPixel(7, 2), 1);
  it.PrevY();
  it.SetX(16);
  it.SetValue(0);
  EXPECT_EQ(image->GetPixel(16, 1), 1);
  it.SetY(2);
  it.SetX(7);
  it.SetValue(127);  // 127 and above are white
  EXPECT_EQ(image->GetPixel(7, 2), 0);
  float r = -1, g = -1, b = -1;
  it.GetRGB(r, g, b);
  EXPECT_FLOAT_EQ(r, 255.0f);
  EXPECT_FLOAT_EQ(g, 255.0f);
  EXPECT_FLOAT_EQ(b, 255.0f);
}

TEST(ConnectedComponentsTest, BlankImageGivesNoBlobs) {
  auto image = BlankTextImage(30, 20);
  EXPECT_TRUE(FindConnectedComponents(*image).empty());
}

// Besides the box and the count, this pins the values a fresh blob starts with, before any later
// step fills them in.
TEST(ConnectedComponentsTest, SinglePixelIsOneByOneBlobWithClearBit) {
  auto image = BlankTextImage(30, 20);
  image->SetPixel(5, 3, 1);
  const auto blobs = FindConnectedComponents(*image);
  ASSERT_EQ(blobs.size(), 1u);
  const TTextBlob& blob = blobs[0];
  EXPECT_EQ(blob.x, 5);
  EXPECT_EQ(blob.y, 3);
  EXPECT_EQ(blob.width, 1);
  EXPECT_EQ(blob.height, 1);
  EXPECT_EQ(blob.pixelCount, 1);
  ASSERT_TRUE(blob.image);
  EXPECT_EQ(blob.image->GetPixel(0, 0), 0);
  EXPECT_EQ(blob.leftGap, 2147483647);
  EXPECT_EQ(blob.dotState, -1);
  EXPECT_EQ(blob.markOffset, -1);
  EXPECT_EQ(blob.resultText, "~");
  EXPECT_EQ(CountSetBits(*image), 0);
}

// Pixels touching only at a corner belong together, so the search uses all eight neighbours. One
// blank column or row is enough to part them, as (2, 2) and (4, 3) show.
TEST(ConnectedComponentsTest, DiagonalNeighboursJoinAndABlankColumnSeparates) {
  struct Case {
    std::vector<std::pair<int, int>> pixels;
    size_t components;
  };
  const Case cases[] = {
      {{{2, 2}, {3, 3}}, 1},
      {{{3, 2}, {2, 3}}, 1},
      {{{2, 2}, {4, 2}}, 2},
      {{{2, 2}, {4, 3}}, 2},
      {{{2, 2}, {2, 4}}, 2},
  };
  for (const Case& c : cases) {
    auto image = BlankTextImage(10, 10);
    for (auto [x, y] : c.pixels) image->SetPixel(x, y, 1);
    // The second pixel differs in every case, so printing it names the case that failed.
    EXPECT_EQ(FindConnectedComponents(*image).size(), c.components) << c.pixels[1].first << "," << c.pixels[1].second;
  }
}

// Blobs come in the order in which a scan by rows first meets them: (0, 0), then (10, 5), then (0,
// 9). The pixel at (10, 5) lies inside the first blob's box but does not touch its ink, so it
// stays a blob of its own.
TEST(ConnectedComponentsTest, ComponentsAtTheBorderComeWholeInRasterOrder) {
  auto image = BlankTextImage(20, 10);
  InkRect(*image, 0, 0, 20, 1);   // first row
  InkRect(*image, 19, 0, 20, 10);  // last column
  image->SetPixel(0, 9, 1);       // bottom-left corner
  image->SetPixel(10, 5, 1);
  const auto blobs = FindConnectedComponents(*image);
  ASSERT_EQ(blobs.size(), 3u);
  EXPECT_EQ(std::make_pair(blobs[0].width, blobs[0].height), std::make_pair(20, 10));
  // The row's 20 pixels and the column's 10 share the corner (19, 0), which counts once.
  EXPECT_EQ(blobs[0].pixelCount, 29);
  EXPECT_EQ(blobs[0].image->GetPixel(19, 9), 0);  // ink
  EXPECT_EQ(blobs[0].image->GetPixel(5, 5), 1);   // background
  EXPECT_EQ(std::make_pair(blobs[1].x, blobs[1].y), std::make_pair(10, 5));
  EXPECT_EQ(std::make_pair(blobs[2].x, blobs[2].y), std::make_pair(0, 9));
  EXPECT_EQ(CountSetBits(*image), 0);
}

// The limits are 350 wide and 250 high, both inclusive, and passing either one drops the component
// even when its other side is 3. A dropped component is still erased from the page.
TEST(ConnectedComponentsTest, OversizedComponentsAreDroppedAndLeaveNoInk) {
  struct Case {
    int width, height;
    bool kept;
  };
  for (const Case& c : {Case{351, 3, false}, Case{3, 251, false}, Case{350, 250, true}}) {
    auto image = BlankTextImage(360, 260);
    InkRect(*image, 2, 2, 2 + c.width, 2 + c.height);
    // A separate speck shows that the search goes on after dropping a component; it starts lower
    // than the rectangle and so comes last.
    image->SetPixel(357, 257, 1);
    const auto blobs = FindConnectedComponents(*image);
    ASSERT_EQ(blobs.size(), c.kept ? 2u : 1u) << c.width << "x" << c.height;
    if (c.kept) {
      EXPECT_EQ(std::make_pair(blobs[0].width, blobs[0].height), std::make_pair(350, 250));
      EXPECT_EQ(blobs[0].pixelCount, 350 * 250);
    }
    EXPECT_EQ(blobs.back().x, 357);
    EXPECT_EQ(CountSetBits(*image), 0);
  }
}

TEST(TextBlobTest, CopiesShareTheImageAndTheLastCopyFreesIt) {
  auto image = BlankTextImage(8, 8);
  InkRect(*image, 1, 1, 4, 3);
  std::weak_ptr<CImage> watch;
  {
    auto blobs = FindConnectedComponents(*image);
    ASSERT_EQ(blobs.size(), 1u);
    // A heap copy can be destroyed before the second copy, and clearing the vector removes its
    // share, leaving these two as the owners.
    auto* original = new TTextBlob(blobs[0]);
    blobs.clear();
    TTextBlob copy = *original;
    // A weak pointer sees whether the image lives without keeping it alive.
    watch = copy.image;
    EXPECT_EQ(copy.image.get(), original->image.get());
    delete original;
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(copy.image->GetPixel(2, 1), 0);
    EXPECT_EQ(copy.image->GetPixel(0, 0), 0);
    EXPECT_EQ(copy.width, 3);
  }
  EXPECT_TRUE(watch.expired());
}

TEST(TextBlobTest, MergeOfApartBlobsHoldsBothShapesAndSummedCount) {
  auto image = BlankTextImage(20, 20);
  InkRect(*image, 2, 3, 5, 5);      // 3 x 2 at (2, 3)
  InkRect(*image, 10, 8, 12, 12);   // 2 x 4 at (10, 8)
  auto blobs = FindConnectedComponents(*image);
  ASSERT_EQ(blobs.size(), 2u);
  blobs[0].leftGap = 7;
  blobs[0].Merge(blobs[1]);
  const TTextBlob& merged = blobs[0];
  EXPECT_EQ(merged.x, 2);
  EXPECT_EQ(merged.y, 3);
  // The merged box spans both: x from 2 to 12 and y from 3 to 12, ends excluded, hence 10 by 9.
  EXPECT_EQ(merged.width, 10);
  EXPECT_EQ(merged.height, 9);
  EXPECT_EQ(merged.pixelCount, 6 + 8);
  EXPECT_EQ(merged.leftGap, 7);
  int ink = 0;
  for (int y = 0; y < merged.height; ++y) {
    for (int x = 0; x < merged.width; ++x) {
      const bool inFirst = x < 3 && y < 2;
      // The second blob's offset in the merged box is (10 - 2, 8 - 3) = (8, 5).
      const bool inSecond = x >= 8 && y >= 5;
      EXPECT_EQ(merged.image->GetPixel(x, y), (inFirst || inSecond) ? 0 : 1) << x << "," << y;
      ink += merged.image->GetPixel(x, y) == 0;
    }
  }
  EXPECT_EQ(ink, 14);
  // Adding the counts here would give 28, so a blob merged with itself must be left as it is.
  blobs[0].Merge(blobs[0]);  // with itself: nothing
  EXPECT_EQ(blobs[0].pixelCount, 14);
}

}  // namespace
