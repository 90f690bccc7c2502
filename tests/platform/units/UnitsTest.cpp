/*
 * Checks length conversion between dots, inches and metres, and the paper sizes by number,
 * including an unknown unit and paper numbers out of range, which give 0.
 */
#include "platform/units/Units.h"

#include <gtest/gtest.h>

TEST(Units, ConvertsLengths) {
  struct Case {
    double value;
    int from, to, resolution;
    double expected;
  };
  // The resolution is in dots per unit of the other side: 300 dots at 300 are 1 inch, and 0.5
  // metres at 11811 are 5905.5 dots. With resolution 0, dots convert to 0.
  const Case cases[] = {
      {300, kUnitDots, kUnitInches, 300, 1.0},     {1.0, kUnitInches, kUnitMetres, 0, 0.0254},
      {0.0254, kUnitMetres, kUnitInches, 0, 1.0},  {5, 3, kUnitInches, 0, 0.0},
      {2.0, kUnitInches, kUnitDots, 300, 600.0},   {0.5, kUnitMetres, kUnitDots, 11811, 5905.5},
      {7.0, kUnitMetres, kUnitMetres, 0, 7.0},     {300, kUnitDots, kUnitMetres, 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ConvertLength(c.value, c.from, c.to, c.resolution), c.expected)
        << c.value << " from " << c.from << " to " << c.to;
  }
}

TEST(Units, PaperSizes) {
  EXPECT_DOUBLE_EQ(GetPaperWidth(0), 8.5);
  EXPECT_DOUBLE_EQ(GetPaperHeight(0), 11.0);
  EXPECT_DOUBLE_EQ(GetPaperWidth(1), 8.284);
  EXPECT_DOUBLE_EQ(GetPaperHeight(1), 11.716);
  EXPECT_DOUBLE_EQ(GetPaperHeight(2), 14.0);
  EXPECT_DOUBLE_EQ(GetPaperWidth(3), 0.0);
  EXPECT_DOUBLE_EQ(GetPaperHeight(-1), 0.0);
}
