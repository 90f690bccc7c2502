#include "recognition/symbols/StaffLineSlices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"

namespace {

constexpr int kSpacing = 10;  // thickness limit 5

// Five lines 2 pixels thick from x0 to x1 (exclusive), the top line's upper
// row at top.
void DrawStave(CTestPage& page, int top, int x0, int x1) {
  for (int line = 0; line < 5; ++line) page.FillRect(x0, top + line * kSpacing, x1, top + line * kSpacing + 2);
}

// A stave record with samples at the given columns, every line straight, the
// top line at row top.
void DescribeStave(TStaveRecord& record, int top, std::initializer_list<int> columns, int lines = 5) {
  record.lineSpacing = kSpacing;
  record.sampleCount = 0;
  for (int x : columns) {
    TStaffLines& sample = record.samples[record.sampleCount++];
    sample.x = x;
    sample.count = lines;
    for (int line = 0; line < lines; ++line) sample.y[line] = top + line * kSpacing;
  }
}

// A localiser page whose staves are the table's first count records.
struct TSlicedPage {
  TSlicedPage(CTestPage& drawn, int count) : image(drawn.Build()), page(&image, nullptr, nullptr) {
    for (int i = 0; i < count; ++i) page.GetOrCreateStave(i).GetParams().SetStaveRecord(&table->staves[i]);
  }
  CStaffLineSlices& Build() {
    page.GetStaffLineSlices().Build(image);
    return page.GetStaffLineSlices();
  }

  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  CRleImage& image;
  CLocPage page;
};

TEST(StaffLineSlices, PageWithoutStavesGivesAnEmptyIndex) {
  CTestPage drawn(100, 60);
  DrawStave(drawn, 5, 0, 100);
  TSlicedPage sliced(drawn, 0);
  const CStaffLineSlices& slices = sliced.Build();
  EXPECT_EQ(slices.GetStaveCount(), 0);
  EXPECT_EQ(slices.FindStaveRange({0, 0, 100, 60}), std::make_pair(-1, -2));
  std::vector<TSliceRange> ranges;
  slices.CollectSlicesInRect({0, 0, 100, 60}, ranges);
  EXPECT_TRUE(ranges.empty());
}

TEST(StaffLineSlices, StaveWhoseFirstSampleHasNoLinesGetsNoLineSequences) {
  CTestPage drawn(100, 60);
  TSlicedPage sliced(drawn, 1);
  DescribeStave(sliced.table->staves[0], 5, {10, 90}, 0);
  const CStaffLineSlices& slices = sliced.Build();
  ASSERT_EQ(slices.GetStaveCount(), 1);
  EXPECT_EQ(slices.GetLineCount(0), 0);
}

TEST(StaffLineSlices, StraightTwoPixelLineGivesOneSliceAColumn) {
  CTestPage drawn(200, 80);
  DrawStave(drawn, 20, 0, 200);
  TSlicedPage sliced(drawn, 1);
  DescribeStave(sliced.table->staves[0], 20, {15, 80, 150});
  const CStaffLineSlices& slices = sliced.Build();
  ASSERT_EQ(slices.GetLineCount(0), 5);
  for (int line = 0; line < 5; ++line) {
    const auto& sequence = slices.GetSlices(0, line);
    ASSERT_EQ(sequence.size(), 135u) << line;
    for (size_t k = 0; k < sequence.size(); ++k) {
      EXPECT_EQ(sequence[k], (TLocRect{15 + static_cast<int>(k), 20 + line * kSpacing, 1, 2})) << line << " " << k;
    }
  }
}

TEST(StaffLineSlices, RowBesideAThinLineTakesItsRunAndThickInkGivesNoSlice) {
  CTestPage drawn(120, 80);
  DrawStave(drawn, 20, 0, 120);
  drawn.FillRect(50, 26, 56, 34);  // an 8-row blot over the second line (rows 30 and 31)
  TSlicedPage sliced(drawn, 1);
  // The samples put every line one row above its ink.
  DescribeStave(sliced.table->staves[0], 19, {10, 100});
  const CStaffLineSlices& slices = sliced.Build();
  const auto& second = slices.GetSlices(0, 1);
  ASSERT_EQ(second.size(), 90u - 6u);
  for (const TLocRect& slice : second) {
    EXPECT_TRUE(slice.left < 50 || slice.left >= 56) << slice.left;
    EXPECT_EQ(slice.top, 30);
    EXPECT_EQ(slice.height, 2);
  }
  // The fourth line is untouched: every column, one row below its sample.
  const auto& fourth = slices.GetSlices(0, 3);
  ASSERT_EQ(fourth.size(), 90u);
  EXPECT_EQ(fourth.front(), (TLocRect{10, 50, 1, 2}));
}

TEST(StaffLineSlices, NearRunIsTheCloserThinOneAndTheUpperOnATie) {
  CTestPage drawn(10, 40);
  drawn.FillRect(3, 10, 4, 12);  // thin run above the gap [12, 16)
  drawn.FillRect(3, 16, 4, 18);  // thin run below it
  drawn.FillRect(5, 10, 6, 12);
  drawn.FillRect(5, 16, 6, 30);  // thick run below
  const CRleImage& image = drawn.Build();
  struct Case {
    int x, y;
    bool found;
    int start, end;
  };
  const Case cases[] = {
      {3, 14, true, 10, 12},  // halfway: the upper one
      {3, 15, true, 16, 18},  // nearer below
      {3, 13, true, 10, 12},
      {5, 15, true, 10, 12},  // below is too thick
      {5, 12, true, 10, 12},
  };
  for (const Case& c : cases) {
    int start = c.y;
    int end = 0;
    ASSERT_EQ(image.GetColumnRun(c.x, start, end), kWhiteRun);
    const bool found = CStaffLineSlices::ChooseNearRun(image, c.x, c.y, start, end, 5, start, end);
    EXPECT_EQ(found, c.found) << c.x << "," << c.y;
    if (found) {
      EXPECT_EQ(start, c.start) << c.x << "," << c.y;
      EXPECT_EQ(end, c.end) << c.x << "," << c.y;
    }
  }
  // Too far from both: nothing.
  CTestPage far(10, 60);
  far.FillRect(3, 10, 4, 12);
  far.FillRect(3, 30, 4, 32);
  const CRleImage& farImage = far.Build();
  int start = 20;
  int end = 0;
  farImage.GetColumnRun(3, start, end);
  EXPECT_FALSE(CStaffLineSlices::ChooseNearRun(farImage, 3, 20, start, end, 5, start, end));
}

TEST(StaffLineSlices, RectanglesGetOneRangeALineOfTheStavesTheyReach) {
  CTestPage drawn(200, 200);
  DrawStave(drawn, 20, 0, 200);
  DrawStave(drawn, 120, 0, 200);
  // The upper stave's middle line (rows 40 and 41) steps two rows down for a
  // few columns.
  for (int x = 100; x < 104; ++x) {
    drawn.SetBlack(x, 40, false);
    drawn.SetBlack(x, 41, false);
    drawn.SetBlack(x, 42);
    drawn.SetBlack(x, 43);
  }
  TSlicedPage sliced(drawn, 2);
  DescribeStave(sliced.table->staves[0], 20, {0, 199});
  DescribeStave(sliced.table->staves[1], 120, {0, 199});
  const CStaffLineSlices& slices = sliced.Build();

  const TLocRect between{30, 70, 50, 40};  // rows 70 to 109
  const auto [first, last] = slices.FindStaveRange(between);
  EXPECT_LT(last, first);
  std::vector<TSliceRange> ranges;
  slices.CollectSlicesInRect(between, ranges);
  EXPECT_TRUE(ranges.empty());

  const TLocRect lower{30, 115, 50, 60};
  EXPECT_EQ(slices.FindStaveRange(lower), std::make_pair(1, 1));
  slices.CollectSlicesInRect(lower, ranges);
  ASSERT_EQ(ranges.size(), 5u);
  for (int line = 0; line < 5; ++line) {
    const TSliceRange& range = ranges[static_cast<size_t>(line)];
    EXPECT_EQ(range.stave, 1);
    EXPECT_EQ(range.line, line);
    const auto& sequence = slices.GetSlices(1, line);
    EXPECT_EQ(sequence[range.begin].left, 30);
    EXPECT_EQ(range.end - range.begin, 50u);
  }

  // Rows 10 to 41: the first three lines of the upper stave; the step of the
  // middle line leaves the rectangle and splits its range.
  ranges.clear();
  const TLocRect upperBroken{90, 10, 20, 32};
  EXPECT_EQ(slices.FindStaveRange(upperBroken), std::make_pair(0, 0));
  slices.CollectSlicesInRect(upperBroken, ranges);
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges[2].line, 2);
  EXPECT_EQ(ranges[3].line, 2);
  const auto& middle = slices.GetSlices(0, 2);
  EXPECT_EQ(middle[ranges[2].end - 1].left, 99);
  EXPECT_EQ(middle[ranges[3].begin].left, 104);
  EXPECT_EQ(middle[ranges[2].end], (TLocRect{100, 42, 1, 2}));

  // A rectangle over both staves reaches both.
  EXPECT_EQ(slices.FindStaveRange({10, 0, 10, 200}), std::make_pair(0, 1));
}

TEST(StaffLineSlices, SlicesCoverTheDrawnLinesAndNoneOfANoteHead) {
  CTestPage drawn(160, 100);
  DrawStave(drawn, 30, 5, 155);
  const TLocRect head{70, 45, 12, 12};  // over the third line (rows 50 and 51)
  drawn.FillRect(head.left, head.top, head.left + head.width, head.top + head.height);
  TSlicedPage sliced(drawn, 1);
  DescribeStave(sliced.table->staves[0], 30, {5, 60, 110, 155});
  const CStaffLineSlices& slices = sliced.Build();
  int covered = 0;
  for (int line = 0; line < 5; ++line) {
    for (const TLocRect& slice : slices.GetSlices(0, line)) {
      for (int y = slice.top; y < slice.top + slice.height; ++y) {
        EXPECT_TRUE(drawn.IsBlack(slice.left, y));
        const bool inHead = slice.left >= head.left && slice.left < head.left + head.width && y >= head.top &&
                            y < head.top + head.height;
        EXPECT_FALSE(inHead) << slice.left << "," << y;
        ++covered;
      }
    }
  }
  // Every line pixel is covered but those of the third line under the head.
  EXPECT_EQ(covered, 5 * 150 * 2 - head.width * 2);
}

}  // namespace
