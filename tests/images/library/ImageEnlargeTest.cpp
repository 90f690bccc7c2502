/*
 * Checks ImageEnlargeGrey, which hands back a new grey record of the size asked for, or null when
 * it refuses. The expected levels are worked out from linear blending between neighbouring pixels.
 */
#include "images/library/ImageEnlarge.h"

#include <gtest/gtest.h>

#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"

using namespace fixtures;

TEST(ImageEnlarge, TwiceTheSizeKeepsLevelsAndSmoothsEdges) {
  RecordPtr page = MakeRecord(4, 2, kPixelGrey, 255);
  // Both rows get the same dark pixel, so blending between rows changes nothing and one list of
  // eight values serves all four rows. Across, 3/4 of 0 and 1/4 of 255 give 64, and the reverse
  // gives 191.
  Grey(page.get(), 1, 0) = 0;
  Grey(page.get(), 1, 1) = 0;
  // The paper keeps its size while the pixels double, so 150 dpi has to become 300.
  ImageSetXDpi(page.get(), 150);
  ImageSetYDpi(page.get(), 150);
  RecordPtr larger(ImageEnlargeGrey(page.get(), 8, 4));
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(ImageGetWidth(larger.get()), 8);
  EXPECT_EQ(ImageGetHeight(larger.get()), 4);
  EXPECT_EQ(ImageGetXDpi(larger.get()), 300);
  EXPECT_EQ(ImageGetYDpi(larger.get()), 300);
  // Each new pixel a quarter of the way to its neighbour: the dark column
  // of the source becomes two columns of 64 with 191 beside them.
  const uint8_t expected[] = {255, 191, 64, 64, 191, 255, 255, 255};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Grey(larger.get(), x, y), expected[x]) << x << "," << y;
  }
}

// One side smaller than the source is enough for a refusal, even when the other grows; an equal
// size is accepted. Each result is wrapped in a RecordPtr, so a record returned against
// expectation is still freed.
TEST(ImageEnlarge, OnlyLargerSizesOfGreyPages) {
  RecordPtr page = MakeRecord(4, 4, kPixelGrey, 255);
  EXPECT_EQ(RecordPtr(ImageEnlargeGrey(page.get(), 3, 8)), nullptr);
  EXPECT_EQ(RecordPtr(ImageEnlargeGrey(page.get(), 8, 3)), nullptr);
  RecordPtr same(ImageEnlargeGrey(page.get(), 4, 4));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(Grey(same.get(), 2, 2), 255);
  RecordPtr bilevel = MakeRecord(4, 4, kPixelBilevel, 0);
  EXPECT_EQ(RecordPtr(ImageEnlargeGrey(bilevel.get(), 8, 8)), nullptr);
  EXPECT_EQ(RecordPtr(ImageEnlargeGrey(nullptr, 8, 8)), nullptr);
}
