#include <gtest/gtest.h>

#include "images/ImageFixtures.h"
#include "images/scan/PreviewRules.h"

using namespace fixtures;

namespace {

TEST(PreviewRulesTest, PagesAreReducedByTheSmallestFactorThatFits) {
  struct Case {
    int w, h, cw, ch, factor, pw, ph;
  };
  for (const Case& c : {Case{3000, 4000, 300, 400, 10, 300, 400}, Case{3000, 4000, 299, 400, 11, 272, 363},
                        Case{100, 50, 300, 400, 1, 100, 50}, Case{4000, 10, 300, 400, 14, 285, 0},
                        Case{3000, 4000, 0, 400, 1, 0, 0}, Case{0, 4000, 300, 400, 1, 0, 0}}) {
    const TPreviewReduction r = ComputeReduction(c.w, c.h, c.cw, c.ch);
    EXPECT_EQ(r.factor, c.factor) << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
    EXPECT_EQ(r.width, c.pw);
    EXPECT_EQ(r.height, c.ph);
  }
}

TEST(PreviewRulesTest, DensityGreysDarkenTheDensestBlockMost) {
  // Bits as the page holds them: set = paper. 8 x 8, factor 4: the top-left
  // block is all ink, the top-right a quarter, the bottom two blank.
  RecordPtr page = MakeRecord(8, 8, kPixelBilevel, 0xFF);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) SetBit(page.get(), x, y, false);
  }
  for (int y = 0; y < 2; ++y) {
    for (int x = 4; x < 6; ++x) SetBit(page.get(), x, y, false);
  }
  const std::vector<uint8_t> greys = MakeDensityGreys(page->bits, 8, 8, ComputeReduction(8, 8, 2, 2));
  ASSERT_EQ(greys.size(), 4u);
  EXPECT_EQ(greys[0], 0);    // densest: black
  EXPECT_EQ(greys[1], 145);  // value 63 of 255: 255 - floor((1 - u * u) * 255)
  EXPECT_EQ(greys[2], 255);
  EXPECT_EQ(greys[3], 255);
  // A page without any ink is white.
  RecordPtr blank = MakeRecord(64, 64, kPixelBilevel, 0xFF);
  for (uint8_t grey : MakeDensityGreys(blank->bits, 64, 64, ComputeReduction(64, 64, 10, 10))) EXPECT_EQ(grey, 255);
}

// A 1-bit page (set = paper) with a printed block of text-like rows.
RecordPtr PrintedPage(int width, int height, int left, int top, int right, int bottom) {
  RecordPtr page = MakeRecord(width, height, kPixelBilevel, 0xFF);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if ((x + y) % 3 == 0) SetBit(page.get(), x, y, false);
    }
  }
  return page;
}

TEST(PreviewRulesTest, ThePrintedAreaIsFoundAndGrownByAMargin) {
  RecordPtr page = PrintedPage(320, 640, 64, 100, 255, 500);
  TPreviewRect rect;
  ASSERT_EQ(DetectContentRect(page.get(), 1, &rect), 1);
  // Margin 10: 320 / 32. The right edge is the start of the last printed
  // group of 8; top and bottom move in by the six rows a printed run needs on
  // each of the two passes.
  EXPECT_EQ(rect.left, 54);
  EXPECT_EQ(rect.right, 258);
  EXPECT_EQ(rect.top, 102);
  EXPECT_EQ(rect.bottom, 498);
  ASSERT_EQ(DetectContentRect(page.get(), 2, &rect), 1);
  EXPECT_EQ(rect.left, 27);
  EXPECT_EQ(rect.bottom, 249);
}

TEST(PreviewRulesTest, APrintedAreaAtTheBorderIsNotGrownPastThePage) {
  // Printed from the top-left corner, blank paper to the right and below.
  RecordPtr page = PrintedPage(640, 640, 0, 0, 199, 399);
  TPreviewRect rect;
  ASSERT_EQ(DetectContentRect(page.get(), 1, &rect), 1);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);  // 12 - 20
  EXPECT_EQ(rect.right, 192 + 20);
  EXPECT_EQ(rect.bottom, 387 + 20);
  // Not a 1-bit page, or no page: nothing.
  RecordPtr grey = MakeRecord(32, 32, kPixelGrey, 255);
  EXPECT_EQ(DetectContentRect(grey.get(), 1, &rect), 0);
  EXPECT_EQ(DetectContentRect(nullptr, 1, &rect), 0);
}

TEST(PreviewRulesTest, ContentBoundsLeaveBlankAndFullPagesAlone) {
  RecordPtr blank = MakeRecord(64, 64, kPixelBilevel, 0xFF);
  TPreviewRect rect{0, 0, 63, 63};
  EXPECT_EQ(FindContentBounds(rect, ImageGetRow(blank.get(), 0), ImageGetRowStep(blank.get())), 0);
  EXPECT_EQ(rect.right, 63);
  // A blank page still proposes the whole page.
  ASSERT_EQ(DetectContentRect(blank.get(), 1, &rect), 1);
  EXPECT_EQ(rect.right, 63);
  EXPECT_EQ(rect.bottom, 63);
}

}  // namespace
