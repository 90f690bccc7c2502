#include "formatting/symbols/DynaPropValues.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TDynaPropValues Velocities(bool endNotBelowStart, bool startNotBelowEnd) {
  TDynaPropValues v;
  v.minimum = 10;
  v.maximum = 127;
  v.values = {60, 90};
  v.endNotBelowStart = endNotBelowStart;
  v.startNotBelowEnd = startNotBelowEnd;
  return v;
}

TEST(DynaPropValues, AMovedSliderPullsTheOtherAcrossTheOrder) {
  const struct {
    bool endNotBelowStart, startNotBelowEnd;
    int which;
    int32_t position;
    std::array<int32_t, 2> values;
  } cases[] = {
      // A growing hairpin: its end dragged below its start pulls the start.
      {true, false, 1, 40, {40, 40}},
      {true, false, 0, 100, {100, 100}},
      {true, false, 1, 70, {60, 70}},
      // A shrinking one keeps its start at or above its end.
      {false, true, 1, 100, {100, 100}},
      {false, true, 0, 20, {20, 20}},
      {false, true, 0, 95, {95, 90}},
      // Unordered values move alone; the range holds.
      {false, false, 1, 40, {60, 40}},
      {false, false, 0, 300, {127, 90}},
  };
  for (const auto& c : cases) {
    TDynaPropValues v = Velocities(c.endNotBelowStart, c.startNotBelowEnd);
    v.MoveSlider(c.which, c.position);
    EXPECT_EQ(v.values, c.values) << c.which << " " << c.position;
  }
}

TEST(DynaPropValues, ResetThenBackToDefaultShowsTheFactoryValuesWithNone) {
  TDynaPropValues v;
  v.valueCount = 1;
  v.minimum = 20;
  v.maximum = 400;
  v.values = {77, 0};
  v.defaults = {150, 0};
  v.factory = {96, 0};
  v.showNone = true;
  v.factoryNone = true;
  v.BackToDefault();
  EXPECT_EQ(v.values[0], 150);
  EXPECT_FALSE(v.none);
  EXPECT_TRUE(v.ValueSliderEnabled());
  v.ResetDefaults();
  EXPECT_TRUE(v.resetDefaults);
  // A reset changes what is shown only through "Back to default".
  EXPECT_EQ(v.values[0], 150);
  v.BackToDefault();
  EXPECT_EQ(v.values[0], 96);
  EXPECT_TRUE(v.none);
  EXPECT_FALSE(v.ValueSliderEnabled());
}

TEST(DynaPropValues, NoneCountsOnlyWhereItIsOffered) {
  TDynaPropValues v = Velocities(true, false);
  v.defaultNone = true;
  v.none = true;
  EXPECT_TRUE(v.ValueSliderEnabled());
  v.BackToDefault();
  EXPECT_TRUE(v.none);  // unchanged: the use has no "None"
}

}  // namespace
