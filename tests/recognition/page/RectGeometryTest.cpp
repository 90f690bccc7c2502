/*
 * Pins the arithmetic of the page rectangle and segment helpers with small hand-computed cases.
 * Two rectangle forms are involved: TLocRect holds an origin and a size, while RECT and TRleRect
 * hold four edges with right and bottom one past the last pixel. The conversion test ties the
 * forms together, and the clipping test sets a page bitmap in the run state before calling it.
 * Overlap, gap and clip results all depend on those exclusive edges.
 */
#include <gtest/gtest.h>

#include "recognition/classifiers/text/DigitClass.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/LocSegment.h"
#include "recognition/page/RleRect.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"

namespace {

TRleRect RectRle(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

}  // namespace

TEST(LocRectGeometry, TouchingRectanglesDoNotOverlapAndHaveGapOne) {
  const TLocRect a{0, 0, 10, 10};
  const TLocRect below{0, 10, 10, 5};
  const TLocRect right{10, 0, 5, 10};
  EXPECT_FALSE(RectsOverlap(a, below));
  EXPECT_EQ(RectOverlapHeight(a, below), 0);
  // A gap is the distance from the last row of one rectangle to the first row of the other. Here a
  // ends at row 9 and below starts at row 10, so touching gives 1, and the order of the arguments
  // does not matter.
  EXPECT_EQ(RectGapY(a, below), 1);
  EXPECT_EQ(RectGapY(below, a), 1);
  EXPECT_FALSE(RectsOverlap(a, right));
  EXPECT_EQ(RectGapX(a, right), 1);
  EXPECT_EQ(RectIntersectionArea(a, right), 0);

  const TLocRect far{0, 50, 10, 10};
  // Rows 10 to 14 against a first row of 50 give 50 - 14 = 36.
  EXPECT_EQ(RectGapY(far, below), 36);

  const TLocRect crossing{5, 5, 10, 10};
  EXPECT_TRUE(RectsOverlap(a, crossing));
  EXPECT_EQ(RectIntersectionArea(a, crossing), 25);
  EXPECT_EQ(RectGapX(a, crossing), 0);

  const TLocRect inner{3, 5, 2, 4};
  EXPECT_EQ(RectOverlapHeight(TLocRect{0, 0, 10, 20}, inner), 4);
  EXPECT_FALSE(RectsOverlap(TLocRect{5, 5, 0, 0}, TLocRect{0, 0, 10, 10}));  // empty
}

TEST(LocRectGeometry, ConversionsBetweenRectangleForms) {
  const TLocRect r = RectToOriginSize(3, 4, 13, 24);
  EXPECT_EQ(r, (TLocRect{3, 4, 10, 20}));
  EXPECT_EQ(RectFromOriginSize(r), (RECT{3, 4, 13, 24}));
  RECT out;
  SetRectFromLocRect(r, out);
  EXPECT_EQ(out, (RECT{3, 4, 13, 24}));
  EXPECT_EQ(LocRectToRleRect(r), RectRle(3, 4, 13, 24));
  // 16-bit edges: callers keep page coordinates below 32768.
  EXPECT_EQ(LocRectToRleRect(TLocRect{32760, 0, 10, 5}).right, -32766);
  // The negative left edge must survive the widening from 16 bits, so -1 may not come back as
  // 65535.
  SetRectFromRleRect(out, RectRle(-1, 2, 3, 4));
  EXPECT_EQ(out, (RECT{-1, 2, 3, 4}));
}

TEST(LocSegmentGeometry, BoundingRectangleCoversTheThickness) {
  TLocSegment s;
  s.Set(10, 20, 30, 15, 3);
  EXPECT_EQ(s.GetMinY(), 15);
  EXPECT_EQ(s.GetMaxY(), 20);
  // Both end columns count, so the width is 30 - 10 + 1 = 21. The height is the y range plus the
  // thickness, 5 + 3 = 8, and falls to 5 + 1 = 6 when the copy below has thickness 1.
  EXPECT_EQ(s.GetBoundingRect(), (TLocRect{10, 15, 21, 8}));
  TLocSegment t;
  t.SetWithThickness(s, 1);
  EXPECT_EQ(t.GetBoundingRect(), (TLocRect{10, 15, 21, 6}));
}

TEST(LocSegmentGeometry, SegmentIntersections) {
  struct Case {
    POINT a0, a1, b0, b1;
    bool meets;
    bool collinear;
    POINT point;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, false, {5, 5}},      // crossing diagonals
      {{10, 10}, {0, 0}, {10, 0}, {0, 10}, true, false, {5, 5}},      // ends in any order
      {{5, 0}, {5, 10}, {0, 0}, {10, 10}, true, false, {5, 5}},       // vertical and sloped
      {{0, 0}, {10, 10}, {5, 10}, {5, 0}, true, false, {5, 5}},       // sloped and vertical
      {{5, 0}, {5, 4}, {0, 0}, {10, 10}, false, false, {}},           // vertical ends first
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}, true, true, {}},            // touching collinear
      {{0, 0}, {4, 0}, {6, 0}, {10, 0}, false, false, {}},            // collinear apart
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false, {}},           // parallel rows
      {{0, 0}, {10, 5}, {0, 2}, {10, 7}, false, true, {}},            // parallel, other line
      {{0, 0}, {10, 0}, {2, 0}, {5, 0}, false, true, {}},             // first strictly contains
      {{2, 0}, {5, 0}, {0, 0}, {10, 0}, true, true, {}},
      {{3, 0}, {3, 10}, {3, 4}, {3, 20}, true, true, {}},             // vertical overlap
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails the
    // check below.
    bool collinear = !c.collinear;
    POINT point{-1, -1};
    EXPECT_EQ(SegmentsIntersect(c.a0, c.a1, c.b0, c.b1, &collinear, &point), c.meets)
        << c.a0.x << "," << c.a0.y << "-" << c.a1.x << "," << c.a1.y;
    // The flag is compared only when the segments meet or are expected to be collinear; for the
    // other rows of the table its value is left open.
    if (c.meets || c.collinear) {
      EXPECT_EQ(collinear, c.collinear) << c.a0.x << "," << c.a0.y;
    }
    // Collinear segments have no single crossing point, which is why their table rows leave the
    // point empty.
    if (c.meets && !c.collinear) {
      EXPECT_EQ(point, c.point) << c.a0.x << "," << c.a0.y;
    }
  }
  POINT p{1, 2}, q{3, 4};
  SwapPoints(p, q);
  EXPECT_EQ(p, (POINT{3, 4}));
  // Swapping a point with itself must keep its value.
  SwapPoints(p, p);
  EXPECT_EQ(p, (POINT{3, 4}));
}

TEST(LocSegmentGeometry, SegmentsMeetTheRectangleEdgesOnly) {
  const TLocRect r{10, 10, 10, 10};
  EXPECT_TRUE(r.IntersectsSegment(5, 15, 25, 15));
  EXPECT_TRUE(r.IntersectsSegment(15, 0, 15, 12));   // through the top edge only
  EXPECT_FALSE(r.IntersectsSegment(12, 12, 17, 17));  // wholly inside
  // The segment ends at x = 5, left of the rectangle's first column 10, although its rows pass the
  // rectangle's.
  EXPECT_FALSE(r.IntersectsSegment(0, 0, 5, 30));
}

TEST(RleRectGeometry, IntersectionUnionAndHorizontalOverlap) {
  TRleRect out;
  EXPECT_TRUE(IntersectRleRects(out, RectRle(0, 0, 10, 10), RectRle(5, 3, 20, 8)));
  EXPECT_EQ(out, RectRle(5, 3, 10, 8));
  EXPECT_FALSE(IntersectRleRects(out, RectRle(0, 0, 10, 10), RectRle(10, 0, 20, 10)));  // touching
  EXPECT_FALSE(IntersectRleRects(out, RectRle(0, 0, 0, 10), RectRle(0, 0, 20, 10)));
  EXPECT_TRUE(UnionRleRects(out, RectRle(0, 5, 10, 10), RectRle(5, 0, 20, 8)));
  EXPECT_EQ(out, RectRle(0, 0, 20, 10));
  // The second rectangle has equal left and right edges, and an empty operand makes the union
  // report false.
  EXPECT_FALSE(UnionRleRects(out, RectRle(0, 0, 10, 10), RectRle(3, 3, 3, 5)));

  // Only columns are compared: the rows 0 and 50 to 59 are far apart, yet the answer is true.
  EXPECT_TRUE(RleRectsOverlapHorizontally(RectRle(0, 0, 10, 1), RectRle(5, 50, 20, 60)));
  EXPECT_TRUE(RleRectsOverlapHorizontally(RectRle(0, 0, 30, 1), RectRle(5, 50, 20, 60)));
  EXPECT_TRUE(RleRectsOverlapHorizontally(RectRle(0, 0, 10, 1), RectRle(10, 0, 20, 1)));  // right edge at b.left
  EXPECT_FALSE(RleRectsOverlapHorizontally(RectRle(0, 0, 10, 1), RectRle(11, 0, 20, 1)));
  EXPECT_FALSE(RleRectsOverlapHorizontally(RectRle(0, 0, 10, 0), RectRle(5, 0, 20, 1)));

  TRleRect moved = RectRle(1, 2, 3, 4);
  EXPECT_EQ(moved.Offset(10, -2), 1);
  EXPECT_EQ(moved, RectRle(11, 0, 13, 2));
}

TEST(RleRectGeometry, PageRecognizerClipsAndInflatesToThePage) {
  CPageRecognizer recognizer;
  CPageRun pageRun{recognizer};
  TPageBitmap page;
  ASSERT_TRUE(DescribePageBitmap(100, 50, PageBitmapStride(100), page));
  pageRun.State().bitmap = page;

  TRleRect out;
  EXPECT_TRUE(pageRun.State().ClipRleRect(out, RectRle(-5, -5, 10, 60)));
  EXPECT_EQ(out, RectRle(0, 0, 10, 50));
  EXPECT_FALSE(pageRun.State().ClipRleRect(out, RectRle(5, 5, 5, 10)));
  EXPECT_FALSE(pageRun.State().ClipRleRect(out, RectRle(120, 0, 130, 10)));

  TRleRect nearEdge = RectRle(2, 2, 10, 10);
  // Inflating by 5 gives -3, -3, 15, 15, which the page cuts to 0, 0, 15, 15. The false result
  // tells that the page limited the growth; the rectangle is still updated.
  EXPECT_FALSE(pageRun.State().InflateRleRect(nearEdge, 5, 5));
  EXPECT_EQ(nearEdge, RectRle(0, 0, 15, 15));
  TRleRect inside = RectRle(20, 20, 30, 30);
  EXPECT_TRUE(pageRun.State().InflateRleRect(inside, 5, 5));
  EXPECT_EQ(inside, RectRle(15, 15, 35, 35));
}

TEST(DigitClass, DigitsAreClasses17To26) {
  // Checks both ends of the range and the classes just outside it.
  EXPECT_FALSE(IsDigitClass(16));
  EXPECT_TRUE(IsDigitClass(17));
  EXPECT_TRUE(IsDigitClass(26));
  EXPECT_FALSE(IsDigitClass(27));
}
