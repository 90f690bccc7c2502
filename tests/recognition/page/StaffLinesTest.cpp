/*
 * Checks the arithmetic on a stave's line rows: extending them past the stave, halving gaps into
 * steps, finding the step nearest a row, and interpolating rows between samples taken along x. The
 * step tests share kStave, whose uneven last gap of 12 shows which gap is being repeated. The
 * interpolation tests build a stave record by hand, and the record passed in carries the wanted x
 * and receives the lines.
 */
#include <gtest/gtest.h>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

// The count comes from the list, so an empty list gives a record with only an x, ready to be
// filled by interpolation.
TStaffLines Lines(int x, std::initializer_list<int> ys, int extra = 0) {
  TStaffLines lines;
  lines.x = x;
  lines.count = static_cast<int32_t>(ys.size());
  int i = 0;
  for (int y : ys) lines.y[i++] = y;
  lines.extra = extra;
  return lines;
}

const TStaffLines kStave = Lines(0, {100, 110, 120, 130, 142});

}  // namespace

TEST(StaffLines, LinesAndStepsRepeatTheGapsOutsideTheStave) {
  struct Case {
    int n, y;
  };
  for (const Case& c : {Case{-1, 88}, Case{0, 100}, Case{4, 142}, Case{5, 152}, Case{8, 184},
                        Case{-4, 58}, Case{-5, 46}, Case{9, 194}}) {
    EXPECT_EQ(kStave.GetLineY(c.n), c.y) << "line " << c.n;
  }
  for (const Case& c : {Case{9, 147}, Case{-1, 94}, Case{0, 100}, Case{1, 105}, Case{8, 142},
                        Case{-2, 88}, Case{-3, 83}}) {
    EXPECT_EQ(kStave.GetStepY(c.n), c.y) << "step " << c.n;
  }
}

TEST(StaffLines, ASingleLineIsEveryLine) {
  const TStaffLines one = Lines(0, {50});
  for (int n : {-3, 0, 7}) EXPECT_EQ(one.GetLineY(n), 50);
  EXPECT_EQ(one.GetStepY(3), 50);
}

TEST(StaffLines, NearestStepTakesTheUpperOfTwoEqualChoices) {
  struct Case {
    int y, step;
  };
  for (const Case& c : {Case{139, 7},    // midway between 136 and 142
                        Case{91, -2},    // midway between 88 and 94
                        Case{100, 0}, Case{104, 1}, Case{150, 10}, Case{60, -8}}) {
    EXPECT_EQ(kStave.GetNearestStep(c.y), c.step) << c.y;
  }
  // The first two lines share a row, and the answer is step 0 however far the row asked for lies.
  EXPECT_EQ(Lines(0, {100, 100, 120}).GetNearestStep(150), 0);
}

TEST(StaffLines, InterpolationBetweenSamples) {
  TStaveRecord stave;
  stave.xStart = 100;
  stave.xEnd = 500;
  stave.sampleCount = 3;
  stave.samples[0] = Lines(100, {100, 110}, 7);
  stave.samples[1] = Lines(300, {110, 120}, 8);
  stave.samples[2] = Lines(500, {95, 105}, 9);

  TStaffLines record = Lines(50, {});
  // False means x lay outside the stave, yet the record is still filled from the nearest end
  // sample.
  EXPECT_FALSE(InterpolateStaffLines(record, stave));
  EXPECT_EQ(record.x, 100);  // the sample's own x
  EXPECT_EQ(record.y[1], 110);
  record.x = 600;
  EXPECT_FALSE(InterpolateStaffLines(record, stave));
  EXPECT_EQ(record.x, 500);
  EXPECT_EQ(record.y[0], 95);

  record.x = 200;
  EXPECT_TRUE(InterpolateStaffLines(record, stave));
  EXPECT_EQ(record.x, 200);
  EXPECT_EQ(record.count, 2);
  // Halfway from 100 to 300: 100 + 10 * 100 / 200 = 105. The extra value is not interpolated but
  // taken from the left sample.
  EXPECT_EQ(record.y[0], 105);
  EXPECT_EQ(record.y[1], 115);
  EXPECT_EQ(record.extra, 7);
  record.x = 301;  // -15 / 200 truncates towards zero
  InterpolateStaffLines(record, stave);
  EXPECT_EQ(record.y[0], 110);
  EXPECT_EQ(record.extra, 8);

  // Two samples at one x: the first one's lines.
  stave.xStart = 50;
  stave.samples[1].x = 100;
  record.x = 80;
  // The x of 80 is inside the stave though before its first sample, so the result is true and x
  // stays.
  EXPECT_TRUE(InterpolateStaffLines(record, stave));
  EXPECT_EQ(record.y[0], 100);
  EXPECT_EQ(record.x, 80);
}

TEST(StaffLines, CurrentStaveOfTheTable) {
  TStaveTable table;
  table.count = 2;
  table.current = 1;
  table.staves[1].xStart = 0;
  table.staves[1].xEnd = 100;
  table.staves[1].sampleCount = 2;
  table.staves[1].samples[0] = Lines(0, {300, 310});
  table.staves[1].samples[1] = Lines(100, {320, 330});
  TStaveTable* holder = &table;
  TStaffLines record = Lines(50, {});
  EXPECT_TRUE(GetCurrentStaveLinesAt(&holder, record));
  EXPECT_EQ(record.y[0], 310);
}

// Products of two places far apart do not wrap; a stave without samples
// gives no lines, one with a single sample gives that sample's lines.
TEST(StaffLines, FarPlacesAndFewSamples) {
  TStaveRecord stave;
  stave.xStart = 0;
  stave.xEnd = 200000;
  stave.sampleCount = 2;
  stave.samples[0] = Lines(0, {0, 10});
  stave.samples[1] = Lines(200000, {200000, 200010});
  TStaffLines record = Lines(150000, {});
  EXPECT_TRUE(InterpolateStaffLines(record, stave));
  // The product 200000 * 150000 is 3e10, beyond 32 bits.
  EXPECT_EQ(record.y[0], 150000);
  EXPECT_EQ(record.y[1], 150010);
  EXPECT_EQ(Lines(0, {0, 1000000000}).GetLineY(3), 2147483647);  // clamped, not wrapped

  stave.sampleCount = 1;
  record = Lines(100, {});
  EXPECT_TRUE(InterpolateStaffLines(record, stave));
  EXPECT_EQ(record.count, 2);
  EXPECT_EQ(record.y[1], 10);
  EXPECT_EQ(record.x, 100);

  stave.sampleCount = 0;
  record = Lines(100, {1, 2, 3});
  EXPECT_FALSE(InterpolateStaffLines(record, stave));
  // The three lines the record held before are dropped.
  EXPECT_EQ(record.count, 0);
}
