#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "recognition/page/ColumnInkSums.h"
#include "recognition/page/LocSegment.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RunTable.h"
#include "tests/recognition/pipeline/TestPage.h"

namespace {

// Runs of varied length across the whole padded row, so that ink in the
// padding beyond the width is there to be left out.
void FillRuns(CTestPage& page, unsigned seed) {
  std::mt19937 random(seed);
  const int paddedWidth = page.Bitmap().stride * 8;
  for (int y = 0; y < page.Height(); ++y) {
    bool black = false;
    for (int x = 0; x < paddedWidth; ++x) {
      if (random() % 4 == 0) black = !black;
      page.SetBlack(x, y, black);
    }
  }
}

int BruteColumnCount(const CTestPage& page, int x, int from, int to) {
  int black = 0;
  for (int y = from; y < to; ++y) black += page.IsBlack(x, y);
  return black;
}

}  // namespace

TEST(ColumnInkSums, CountEverySpanOfEveryColumnAsTheBitmapHoldsIt) {
  for (uint16_t polarity : {uint16_t{1}, uint16_t{0}}) {
    CTestPage page(61, 37, polarity);
    FillRuns(page, 40 + polarity);
    const CRleImage& image = page.Build();
    ASSERT_TRUE(page.Built());
    CColumnInkSums sums;
    ASSERT_TRUE(sums.Build(image.GetRowTable(), page.Width(), page.Height()));
    for (int x = 0; x < page.Width(); ++x) {
      for (int from = 0; from <= page.Height(); ++from) {
        for (int to = from; to <= page.Height(); ++to) {
          ASSERT_EQ(sums.Count(x, from, to), BruteColumnCount(page, x, from, to)) << x << " " << from << ".." << to;
        }
      }
    }
  }
}

TEST(ColumnInkSums, AreNotKeptForAPageWithoutRunsOrTooLarge) {
  CTestPage page(40, 30);
  page.FillRect(5, 5, 9, 20);
  const CRleImage& image = page.Build();
  CColumnInkSums sums;
  EXPECT_FALSE(sums.Build(TRunTable{}, page.Width(), page.Height()));
  EXPECT_FALSE(sums.IsBuilt());
  EXPECT_FALSE(sums.Build(image.GetRowTable(), 0, page.Height()));
  // A width whose sums would pass the limit: refused before any is made.
  EXPECT_FALSE(sums.Build(image.GetRowTable(), static_cast<int>(CColumnInkSums::kMaxEntries / 31 + 1), 30));
  EXPECT_FALSE(sums.IsBuilt());
  EXPECT_TRUE(sums.Build(image.GetRowTable(), page.Width(), page.Height()));
  EXPECT_EQ(sums.Count(6, 0, 30), 15);
}

// One table of sums serves page after page in the room it was first given:
// a later page, smaller or larger, wider or narrower, counts its own ink
// only, never what an earlier page left in the room.
TEST(ColumnInkSums, APageBuiltInTheRoomOfEarlierOnesCountsItsOwnInk) {
  struct TPageCase {
    int width;
    int height;
    unsigned seed;
  };
  const TPageCase pages[] = {{70, 50, 1}, {33, 21, 2}, {70, 50, 3}, {90, 12, 4}, {25, 64, 5}};
  CColumnInkSums sums;
  for (const TPageCase& c : pages) {
    CTestPage page(c.width, c.height);
    FillRuns(page, c.seed);
    const CRleImage& image = page.Build();
    ASSERT_TRUE(page.Built());
    ASSERT_TRUE(sums.Build(image.GetRowTable(), page.Width(), page.Height())) << c.seed;
    for (int x = 0; x < page.Width(); ++x) {
      ASSERT_EQ(sums.Count(x, 0, 0), 0) << c.seed << " column " << x;
      for (int from = 0; from <= page.Height(); from += 3) {
        ASSERT_EQ(sums.Count(x, from, page.Height()), BruteColumnCount(page, x, from, page.Height()))
            << c.seed << " column " << x << " from " << from;
      }
    }
  }
}

// The profiles and the segment bands that read the sums answer as the
// column runs do, at the page's edges too.
TEST(ColumnInkSums, ProfilesAndSegmentBandsMatchTheColumnRuns) {
  CTestPage page(150, 90);
  FillRuns(page, 9);
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());
  std::mt19937 random(3);
  std::vector<uint16_t> buffer(200);
  for (int i = 0; i < 400; ++i) {
    TLocSegment segment;
    const int x0 = static_cast<int>(random() % 170) - 10;
    const int x1 = x0 + static_cast<int>(random() % 40);
    const int y0 = static_cast<int>(random() % 100) - 5;
    const int y1 = y0 + static_cast<int>(random() % 21) - 10;
    const int thickness = 1 + static_cast<int>(random() % 8);
    segment.Set(x0, y0, x1, y1, thickness);
    const int total = image.CountBlackAlongSegment(segment, buffer.data());
    std::vector<int32_t> ys(static_cast<size_t>(x1 - x0 + 1));
    RasterizeLine(x0, y0, x1, y1, ys, x0);
    int expected = 0;
    for (int k = 0; k <= x1 - x0; ++k) {
      const int x = x0 + k, top = ys[static_cast<size_t>(k)], bottom = top + thickness;
      const bool inside = x >= 0 && x < page.Width() && top >= 0 && bottom <= page.Height();
      const uint16_t* column = image.FindColumnRecord(x);
      const int black = inside ? CountBlackInSpan(top, bottom, column) : 0;
      ASSERT_EQ(buffer[static_cast<size_t>(k)], black) << i << " column " << x;
      expected += black;
    }
    ASSERT_EQ(total, expected) << i;
  }
  TRleRect rect;
  rect.Set(3, 7, 140, 80);
  int min = 0, max = 0, mean = 0, sum = 0;
  image.GetColumnProfile(rect, min, max, mean, buffer.data(), &sum);
  int expected = 0;
  for (int x = 3; x < 140; ++x) {
    const int black = BruteColumnCount(page, x, 7, 80);
    ASSERT_EQ(buffer[static_cast<size_t>(x - 3)], black) << x;
    expected += black;
  }
  EXPECT_EQ(sum, expected);
}
