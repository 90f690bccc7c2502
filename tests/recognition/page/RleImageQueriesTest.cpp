#include <gtest/gtest.h>

#include <array>

#include "recognition/page/LocRect.h"
#include "recognition/page/LocSegment.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/WinRect.h"
#include "tests/recognition/pipeline/TestPage.h"

namespace {

struct TRunAnswer {
  int start;
  int end;
  int colour;
};

TRunAnswer RowRun(const CRleImage& image, int x, int y) {
  TRunAnswer a{x, -1, -1};
  a.colour = image.GetRowRun(a.start, a.end, y);
  return a;
}

TRunAnswer ColumnRun(const CRleImage& image, int x, int y) {
  TRunAnswer a{y, -1, -1};
  a.colour = image.GetColumnRun(x, a.start, a.end);
  return a;
}

TRleRect QueryRle(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

}  // namespace

TEST(RleImageRuns, LookUpsOutsideThePageGiveEmptyWhiteRuns) {
  CTestPage page(50, 20);
  page.FillRect(0, 0, 50, 20);  // all black, so any white answer comes from the edge rules
  const CRleImage& image = page.Build();
  struct Case {
    int x, y;
    TRunAnswer row;
  };
  for (const Case& c : {Case{-1, 5, {0, 0, kWhiteRun}}, Case{50, 5, {50, 50, kWhiteRun}},
                        Case{70, 5, {50, 50, kWhiteRun}}, Case{5, 20, {0, 0, kWhiteRun}},
                        Case{5, -1, {0, 0, kWhiteRun}}, Case{49, 19, {0, 50, kBlackRun}}}) {
    const TRunAnswer a = RowRun(image, c.x, c.y);
    EXPECT_EQ(a.start, c.row.start) << c.x << "," << c.y;
    EXPECT_EQ(a.end, c.row.end) << c.x << "," << c.y;
    EXPECT_EQ(a.colour, c.row.colour) << c.x << "," << c.y;
  }
  const TRunAnswer below = ColumnRun(image, 5, 20);
  EXPECT_EQ(below.start, 20);
  EXPECT_EQ(below.end, 20);
  EXPECT_EQ(below.colour, kWhiteRun);
  const TRunAnswer outside = ColumnRun(image, 50, 3);
  EXPECT_EQ(outside.start, 0);
  EXPECT_EQ(outside.end, 0);
  EXPECT_EQ(outside.colour, kWhiteRun);
}

TEST(RleImageProfiles, ProfilesCountInkAndRejectRectanglesOffThePage) {
  CTestPage page(40, 30);
  page.FillRect(10, 5, 20, 8);   // a bar 10 wide, 3 high
  page.FillRect(15, 20, 16, 30); // a stroke down to the bottom edge
  const CRleImage& image = page.Build();

  std::array<uint16_t, 40> buffer{};
  int min = -1, max = -1, mean = -1;
  EXPECT_EQ(image.GetRowProfile(QueryRle(12, 4, 18, 9), min, max, mean, buffer.data()), 6);
  EXPECT_EQ((std::vector<uint16_t>(buffer.begin(), buffer.begin() + 5)),
            (std::vector<uint16_t>{0, 6, 6, 6, 0}));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 6);
  EXPECT_EQ(mean, (18 + 2) / 5);

  int sum = -1;
  EXPECT_EQ(image.GetColumnProfile(QueryRle(14, 0, 17, 30), min, max, mean, buffer.data(), &sum), 10);
  EXPECT_EQ((std::vector<uint16_t>(buffer.begin(), buffer.begin() + 3)),
            (std::vector<uint16_t>{3, 13, 3}));
  EXPECT_EQ(sum, 19);

  // bottom = height is inside; one more is refused without touching the buffer.
  EXPECT_EQ(image.GetColumnProfile(QueryRle(15, 25, 16, 30), min, max, mean, buffer.data(), &sum), 0);
  EXPECT_EQ(buffer[0], 5);
  buffer[0] = 77;
  EXPECT_EQ(image.GetColumnProfile(QueryRle(15, 25, 16, 31), min, max, mean, buffer.data(), &sum), 0);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(buffer[0], 77);
  EXPECT_EQ(image.GetRowProfile(QueryRle(-1, 0, 5, 5), min, max, mean, buffer.data()), 0);

  EXPECT_EQ(image.CountBlackPixels(TLocRect{0, 0, 40, 30}, buffer.data()), 40);
  EXPECT_EQ(image.CountBlackPixels(TLocRect{14, 0, 3, 30}, buffer.data()), 19);  // by columns
  EXPECT_EQ(image.CountBlackPixelsByColumns(TLocRect{10, 5, 10, 3}, buffer.data()), 30);
  EXPECT_EQ(image.CountBlackPixels(TLocRect{0, 10, 10, 5}, buffer.data()), 0);
}

TEST(RleImageProfiles, ColumnCountsSumTheColumnProfileWithoutOne) {
  CTestPage page(40, 30);
  page.FillRect(10, 5, 20, 8);   // a bar 10 wide, 3 high
  page.FillRect(15, 0, 16, 30);  // a stroke from the top to the bottom edge
  page.FillRect(38, 28, 40, 30); // a block in the bottom right corner
  const CRleImage& image = page.Build();
  const struct {
    int left, top, right, bottom;
    int black;
  } cases[] = {
      {0, 0, 40, 30, 30 + 27 + 4},  // the whole page: the stroke crosses the bar once
      {12, 4, 18, 9, 6 * 3 + 2},    // across the bar and the stroke
      {15, 0, 16, 30, 30},          // the stroke alone, top and bottom rows included
      {15, 10, 16, 11, 1},          // one pixel
      {37, 27, 40, 30, 4},          // up to the right and bottom edges
      {20, 5, 25, 8, 0},            // white beside the bar
      {37, 27, 41, 30, 0},          // one column past the page: refused
      {15, -1, 16, 5, 0},           // one row above it
      {16, 3, 16, 9, 0},            // no columns
  };
  for (const auto& c : cases) {
    const TRleRect r = QueryRle(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(image.CountColumnsBlack(r), c.black) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    std::array<uint16_t, 40> buffer{};
    int min = 0, max = 0, mean = 0, sum = -1;
    (void)image.GetColumnProfile(r, min, max, mean, buffer.data(), &sum);
    EXPECT_EQ(image.CountColumnsBlack(r), sum) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

TEST(RleImageProfiles, SpanCountsTakeOnlyTheirPartOfARun) {
  CTestPage page(64, 1);
  page.FillRect(10, 0, 20, 1);
  page.FillRect(30, 0, 33, 1);
  const CRleImage& image = page.Build();
  const uint16_t* row = image.FindRowRecord(0);
  struct Case {
    int from, to, black;
  };
  for (const Case& c : {Case{12, 12, 0}, Case{15, 31, 6}, Case{0, 64, 13}, Case{0, 10, 0},
                        Case{19, 20, 1}, Case{20, 30, 0}, Case{33, 64, 0}, Case{31, 100, 2}}) {
    EXPECT_EQ(CountBlackInSpan(c.from, c.to, row), c.black) << c.from << ".." << c.to;
  }
}

TEST(RleImageProfiles, SegmentBandsUpTo10000ColumnsAreCounted) {
  CTestPage page(10000, 8);
  page.FillRect(0, 3, 10000, 4);
  const CRleImage& image = page.Build();
  std::vector<uint16_t> buffer(10001, 9);
  TLocSegment segment;
  segment.Set(0, 3, 9999, 3, 2);
  EXPECT_EQ(image.CountBlackAlongSegment(segment, buffer.data()), 10000);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[9999], 1);
  EXPECT_EQ(buffer[10000], 9);

  std::fill(buffer.begin(), buffer.end(), 9);
  segment.Set(0, 3, 10000, 3, 2);
  EXPECT_EQ(image.CountBlackAlongSegment(segment, buffer.data()), -1);
  EXPECT_EQ(buffer, std::vector<uint16_t>(10001, 9));
}

TEST(RleImageProfiles, SlantedBandsFollowTheRasterizedLine) {
  std::array<int32_t, 5> ys{};
  EXPECT_EQ(RasterizeLine(0, 0, 4, 2, ys, 0), 2);
  EXPECT_EQ(ys, (std::array<int32_t, 5>{0, 0, 1, 1, 2}));
  // Steep lines keep the last y of a column.
  std::array<int32_t, 2> steep{};
  RasterizeLine(10, 0, 11, 5, steep, 10);
  EXPECT_EQ(steep, (std::array<int32_t, 2>{2, 5}));
  // Points outside the array are skipped, not written.
  std::array<int32_t, 2> shortArray{-7, -7};
  RasterizeLine(0, 0, 4, 0, std::span<int32_t>(shortArray).first(1), 0);
  EXPECT_EQ(shortArray, (std::array<int32_t, 2>{0, -7}));

  CTestPage page(20, 10);
  page.FillRect(0, 0, 20, 10);
  const CRleImage& image = page.Build();
  std::array<uint16_t, 5> buffer{};
  TLocSegment beam;
  // Bands start at rows 8, 8, 7, 7, 6; the two that reach below the page count
  // nothing.
  beam.Set(2, 8, 6, 6, 3);
  EXPECT_EQ(image.CountBlackAlongSegment(beam, buffer.data()), 9);
  EXPECT_EQ(buffer, (std::array<uint16_t, 5>{0, 0, 3, 3, 3}));
}

TEST(RleImageRunLists, RowRunsAreReportedOnceAndRespectTheOutputSize) {
  CTestPage page(60, 3);
  page.FillRect(5, 1, 15, 2);
  page.FillRect(20, 1, 22, 2);
  page.FillRect(40, 1, 60, 2);
  const CRleImage& image = page.Build();

  const std::vector<TRunInterval> intervals{{0, 12}, {10, 21}, {45, 50}};
  std::array<TRunInterval, 8> out{};
  int count = -1;
  EXPECT_TRUE(image.CollectRowRuns(intervals, 1, out, count, kBlackRun));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(out[0], (TRunInterval{5, 14}));  // met by two intervals, reported once
  EXPECT_EQ(out[1], (TRunInterval{20, 21}));
  EXPECT_EQ(out[2], (TRunInterval{40, 59}));

  count = -1;
  EXPECT_FALSE(image.CollectRowRuns(intervals, 1, std::span(out).first(2), count, kBlackRun));
  EXPECT_EQ(count, -1);

  // White runs wholly between the intervals are not met.
  EXPECT_TRUE(image.CollectRowRuns(intervals, 1, out, count, kWhiteRun));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(out[0], (TRunInterval{0, 4}));
  EXPECT_EQ(out[1], (TRunInterval{15, 19}));
}

TEST(RleImageRunLists, IntervalsBeyondTheRowEndStop) {
  CTestPage page(60, 3);
  page.FillRect(50, 1, 60, 2);
  const CRleImage& image = page.Build();
  const std::vector<TRunInterval> intervals{{-5, 100}};
  std::array<TRunInterval, 4> out{};
  int count = -1;
  EXPECT_TRUE(image.CollectRowRuns(intervals, 1, out, count, kWhiteRun));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(out[0], (TRunInterval{0, 49}));
  EXPECT_TRUE(image.CollectRowRuns(intervals, 7, out, count, kWhiteRun));  // row off the page
  EXPECT_EQ(count, 0);
}

TEST(RleImageRunLists, ColumnRunsAreClippedAndWidened) {
  CTestPage page(10, 40);
  page.FillRect(3, 5, 4, 10);
  page.FillRect(3, 12, 4, 20);
  page.FillRect(3, 30, 4, 40);
  const CRleImage& image = page.Build();

  std::vector<TRunInterval> out;
  const std::vector<TRunInterval> spans{{6, 12}, {31, 35}};
  image.CollectColumnRuns(spans, 3, out, TLocRect{}, kBlackRun, false);
  EXPECT_EQ(out, (std::vector<TRunInterval>{{5, 9}, {12, 19}, {30, 39}}));

  out.clear();
  image.CollectColumnRuns(spans, 3, out, TLocRect{0, 7, 10, 27}, kBlackRun, false);  // rows 7 to 33
  EXPECT_EQ(out, (std::vector<TRunInterval>{{7, 9}, {12, 19}, {30, 33}}));

  out.clear();
  const std::vector<TRunInterval> gap{{10, 11}};
  image.CollectColumnRuns(gap, 3, out, TLocRect{}, kBlackRun, false);
  EXPECT_EQ(out, (std::vector<TRunInterval>{{5, 9}}));  // the run just above the span
  out.clear();
  image.CollectColumnRuns(gap, 3, out, TLocRect{}, kBlackRun, true);
  EXPECT_EQ(out, (std::vector<TRunInterval>{{5, 9}, {12, 19}}));
}

TEST(RleImageFits, LineFitsCountTheStoppingPointAsAPoint) {
  CTestPage page(8, 8);
  CRleImage& image = page.Build(16, 1);
  float slope = 0, offset = 0, residual = -1;

  const uint16_t exact[10] = {0, 2, 4, 6, 0, 9, 9, 9, 9, 9};
  EXPECT_EQ(image.FitLine(exact, 10, slope, offset, residual), 4);
  EXPECT_FLOAT_EQ(slope, 2.0f);
  EXPECT_NEAR(offset, 0.0f, 1e-5);
  EXPECT_NEAR(residual, 0.0f, 1e-5);

  // With n = 4 in the normal equations the three points of 3, 5, 7 give 2.3 and
  // 0.3, and the residual sum is divided by 4.
  const uint16_t shifted[10] = {0, 3, 5, 7, 0, 9, 9, 9, 9, 9};
  EXPECT_EQ(image.FitLine(shifted, 10, slope, offset, residual), 4);
  EXPECT_NEAR(slope, 2.3f, 1e-5);
  EXPECT_NEAR(offset, 0.3f, 1e-5);
  EXPECT_NEAR(residual, 0.21f / 4, 1e-5);

  // Too few points for the count: n must reach 40 / 4.
  uint16_t few[40] = {0, 2, 4, 6};
  EXPECT_EQ(image.FitLine(few, 40, slope, offset, residual), 0);
}

TEST(RleImageFits, QuadraticFitsUseTheSameCount) {
  CTestPage page(8, 8);
  CRleImage& image = page.Build(16, 1);
  const uint16_t values[7] = {0, 2, 5, 10, 17, 26, 0};  // x^2 + 1 for x = 1 to 5
  float a = 0, b = 0, c = 0, residual = -1;
  EXPECT_EQ(image.FitQuadratic(values, 7, a, b, c, residual), 6);
  EXPECT_NEAR(a, 0.910714f, 1e-4);
  EXPECT_NEAR(b, 0.589286f, 1e-3);
  EXPECT_NEAR(c, 0.178571f, 1e-3);
  EXPECT_NEAR(residual, 0.024447f, 1e-4);

  // The unit length raises the least number of points: 2U = 8 here.
  CRleImage& coarse = page.Build(50, 4);
  EXPECT_EQ(coarse.FitQuadratic(values, 7, a, b, c, residual), 0);
}

TEST(RleImageClip, RectanglesAreClippedToThePage) {
  CTestPage page(50, 20);
  const CRleImage& image = page.Build();
  RECT r{-5, -3, 70, 25};
  image.ClipRectToPage(r);
  EXPECT_EQ(r, (RECT{0, 0, 50, 20}));
  TRleRect rle = QueryRle(60, 30, 80, 40);  // left and top stay beyond the page
  image.ClipRleRectToPage(rle);
  EXPECT_EQ(rle, QueryRle(60, 30, 50, 20));
}
