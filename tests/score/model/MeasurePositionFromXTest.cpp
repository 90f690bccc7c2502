// A horizontal distance in a measure turned into a position of the measure.

#include <gtest/gtest.h>

#include <limits>

#include "score/MeasureTestSupport.h"

TEST(MeasurePositionFromX, CountsFromTheLeadingSpaceToTheNominalWidth) {
  MeasureDocument d;
  CSystem* column = d.grid->GetSystem(0);
  CMeasure* measure = d.Measure(0, 0);
  column->SetWidth(10000);
  column->SetLeftInset(2000);
  EXPECT_EQ(measure->PositionFromX(2000), 0);
  EXPECT_EQ(measure->PositionFromX(10000), 32768);
  EXPECT_EQ(measure->PositionFromX(6000), 16384);
  // Cut toward zero on both sides, not clamped.
  EXPECT_EQ(measure->PositionFromX(1999), -4);  // -4.096
  EXPECT_EQ(measure->PositionFromX(1000), -4096);
  EXPECT_EQ(measure->PositionFromX(18000), 65536);

  column->SetLeftInset(0);
  column->SetWidth(200000);
  EXPECT_EQ(measure->PositionFromX(100000), 16384);
  EXPECT_EQ(measure->PositionFromX(-1), 0);  // -0.16
  EXPECT_EQ(measure->PositionFromX(std::numeric_limits<int32_t>::max()), 351843720);

  // A leading space as wide as the column leaves no width to divide.
  column->SetWidth(3000);
  column->SetLeftInset(3000);
  EXPECT_EQ(measure->PositionFromX(5000), std::numeric_limits<int32_t>::min());
  // A far x in a narrow column stays at the largest position.
  column->SetWidth(1);
  column->SetLeftInset(0);
  EXPECT_EQ(measure->PositionFromX(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}
