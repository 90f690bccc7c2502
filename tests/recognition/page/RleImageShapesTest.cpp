#include <gtest/gtest.h>

#include "recognition/page/RleImage.h"
#include "recognition/page/WinRect.h"
#include "tests/recognition/pipeline/TestPage.h"

namespace {

TRleRect ShapeRle(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

}  // namespace

TEST(RleImageShapes, GrowingStopsAtWhiteLinesAroundABlob) {
  CTestPage page(200, 60);
  page.FillRect(20, 10, 30, 18);   // blob, columns 20-29, rows 10-17
  page.FillRect(0, 40, 200, 42);   // long line, rows 40-41
  const CRleImage& image = page.Build();

  TRleRect blob = ShapeRle(24, 12, 25, 13);
  EXPECT_TRUE(image.GrowRectToWhiteBorder(blob, 30));
  EXPECT_EQ(blob, ShapeRle(20, 10, 29, 17));

  TRleRect line = ShapeRle(100, 40, 101, 41);
  EXPECT_FALSE(image.GrowRectToWhiteBorder(line, 50));
  EXPECT_EQ(line, ShapeRle(100, 40, 150, 41));
}

TEST(RleImageShapes, WideningStopsBeforeWhiteColumns) {
  CTestPage page(40, 20);
  page.FillRect(8, 6, 14, 8);  // ink in part of the rows only still stops nothing
  const CRleImage& image = page.Build();
  TRleRect rect = ShapeRle(10, 5, 10, 8);
  EXPECT_EQ(image.WidenRectToWhiteColumns(rect), 1);
  EXPECT_EQ(rect, ShapeRle(8, 5, 13, 8));
}

TEST(RleImageShapes, ExtendingDownFollowsInkUnderTheRectangle) {
  CTestPage page(40, 30);
  page.FillRect(12, 1, 15, 2);  // short run, but more ink follows inside the rectangle
  page.FillRect(17, 1, 19, 2);
  page.FillRect(8, 2, 26, 3);   // long run starting left of the rectangle
  page.FillRect(15, 3, 17, 4);  // short run with only white after it: the end
  page.FillRect(0, 5, 40, 6);
  const CRleImage& image = page.Build();
  TRleRect rect = ShapeRle(10, 0, 19, 0);
  EXPECT_EQ(image.ExtendRectDown(rect, 5), 1);
  EXPECT_EQ(rect.bottom, 2);

  TRleRect white = ShapeRle(10, 3, 19, 3);  // the row below is white across the rectangle
  image.ExtendRectDown(white, 5);
  EXPECT_EQ(white.bottom, 3);
}

TEST(RleImageShapes, VerticalLinesAreTracedOverGapsAndNeighbouringColumns) {
  CTestPage page(60, 200);
  page.FillRect(30, 50, 31, 100);   // the seed
  page.FillRect(30, 103, 31, 130);  // beyond a gap of 3 rows
  page.FillRect(31, 20, 32, 61);    // the stroke goes on up one column to the right
  CRleImage& image = page.Build(16, 4);  // M = 12

  POINT top, bottom;
  EXPECT_EQ(image.TraceVerticalLine(ShapeRle(25, 60, 36, 90), 5, top, bottom), 1);
  EXPECT_EQ(top, (POINT{31, 20}));
  EXPECT_EQ(bottom, (POINT{30, 130}));

  EXPECT_EQ(image.TraceVerticalLine(ShapeRle(25, 60, 36, 90), 0, top, bottom), 1);
  EXPECT_EQ(bottom, (POINT{30, 100}));
}

TEST(RleImageShapes, TracingPrefersTheFartherColumnWhenItReachesMuchHigher) {
  CTestPage page(60, 200);
  page.FillRect(30, 100, 31, 150);
  page.FillRect(29, 95, 30, 106);   // short piece next to the seed
  page.FillRect(28, 40, 29, 111);   // long stroke two columns left
  CRleImage& image = page.Build(16, 4);
  POINT top, bottom;
  image.TraceVerticalLine(ShapeRle(25, 110, 36, 140), 0, top, bottom);
  EXPECT_EQ(top, (POINT{28, 40}));
  EXPECT_EQ(bottom, (POINT{30, 150}));
}

TEST(RleImageShapes, TracingARectangleBelowThePageEnds) {
  CTestPage page(20, 50);
  page.FillRect(5, 0, 6, 50);
  CRleImage& image = page.Build(16, 4);
  POINT top{-1, -1}, bottom{-1, -1};
  EXPECT_EQ(image.TraceVerticalLine(ShapeRle(0, 60, 10, 90), 3, top, bottom), 1);
  EXPECT_EQ(top, (POINT{0, 0}));  // no seed
}
