#include <gtest/gtest.h>

#include <cmath>

#include "images/ImageFixtures.h"
#include "images/library/ShearRotate.h"
#include "images/scan/SkewEstimate.h"

using namespace fixtures;

namespace {

// A page held as the page-image object holds it (background = set bits) with
// four five-line staves whose lines fall by slope pixels a column.
RecordPtr StaffPage(double slope, int spacing = 25, int width = 1600, int height = 2000) {
  RecordPtr page = MakeRecord(width, height, kPixelBilevel, 0xFF);
  for (int staff = 0; staff < 4; ++staff) {
    for (int line = 0; line < 5; ++line) {
      const int y0 = 300 + staff * 8 * spacing + line * spacing;
      for (int x = 40; x < width - 40; ++x) {
        const int y = y0 + static_cast<int>(std::floor(x * slope));
        for (int t = 0; t < 3; ++t) SetBit(page.get(), x, y + t, false);
      }
    }
  }
  return page;
}

double Estimate(RecordPtr& page, int* spacing = nullptr, int dpi = 300) {
  int ignored = -1;
  return EstimateSkew(&page, 1, spacing ? spacing : &ignored, dpi);
}

}  // namespace

TEST(SkewEstimate, StaffTiltedOnePixelInAHundred) {
  RecordPtr page = StaffPage(0.01);
  int spacing = 0;
  const double angle = Estimate(page, &spacing);
  EXPECT_NEAR(angle, -0.573, 0.05);
  EXPECT_EQ(spacing, 25);

  // The shear rotation by that angle turns the page back.
  ASSERT_EQ(ImageShearRotate(page.get(), angle, 1), 1);
  EXPECT_NEAR(Estimate(page), 0, 0.1);
}

TEST(SkewEstimate, HorizontalStavesAndTheirSpacing) {
  for (int spacing : {18, 25, 40}) {
    RecordPtr page = StaffPage(0, spacing);
    int found = 0;
    EXPECT_EQ(Estimate(page, &found), 0) << spacing;
    EXPECT_EQ(found, spacing);
  }
  RecordPtr rising = StaffPage(-0.02);
  EXPECT_NEAR(Estimate(rising), 1.146, 0.08);
}

TEST(SkewEstimate, BlankPageGivesNothing) {
  RecordPtr page = MakeRecord(1600, 2000, kPixelBilevel, 0xFF);
  int spacing = -1;
  EXPECT_EQ(Estimate(page, &spacing), 0);
  EXPECT_EQ(spacing, 0);
  TImageRecPtr none;
  EXPECT_EQ(EstimateSkew(&none, 1, &spacing, 300), 0);
  RecordPtr tiny = MakeRecord(3, 3, kPixelBilevel, 0);
  EXPECT_EQ(Estimate(tiny, &spacing), 0);
}

TEST(SkewEstimate, LinesThickerThanAFifthOfAnInchAreNoStaffLines) {
  // At 50 dpi a run may be 11 rows long: 3-row lines count, at 5 dpi they do not.
  RecordPtr page = StaffPage(0.01);
  int spacing = 0;
  EXPECT_NE(Estimate(page, &spacing, 50), 0);
  EXPECT_EQ(Estimate(page, &spacing, 5), 0);
  EXPECT_EQ(spacing, 0);
}

TEST(SkewEstimate, NearestGroupTakesTheFirstOfEqualDistances) {
  const TSkewPoint groups[] = {{8, 100}, {8, 120}, {8, 80}};
  TSkewPoint point{0, 90};
  EXPECT_EQ(NearestGroup(groups, 3, point), 10);
  EXPECT_EQ(point.y, 100);
}
