// A page size scaled by a zoom in per cent.

#include <gtest/gtest.h>

#include <cstdint>

#include "score/layout/ScaledSize.h"

namespace {

TEST(ScaledSize, ScalesInFloatingPointAndTruncatesTowardZero) {
  struct Case {
    int32_t width, height;
    double percent;
    int32_t scaledWidth, scaledHeight;
  };
  const Case cases[] = {
      {100, 200, 150, 150, 300},
      {333, 777, 33, 109, 256},             // 109.89 and 256.41
      {-333, -777, 33, -109, -256},         // toward zero, not down
      {1000, 3, 12.5, 125, 0},              // a fractional zoom
      {3, 3, 33.3, 0, 0},                   // 0.999: no rounding up
      {30000, 40000, 0, 0, 0},
      {INT32_MAX, 10, 200, INT32_MAX, 20},  // beyond 32 bits stops at the end
      {10, INT32_MIN, 200, 20, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.percent);
    const TScaledSize size(c.width, c.height, c.percent);
    EXPECT_EQ(size.scaledWidth, c.scaledWidth);
    EXPECT_EQ(size.scaledHeight, c.scaledHeight);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

}  // namespace
