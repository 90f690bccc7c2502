#include "notation/MeasureRoleList.h"

#include <gtest/gtest.h>

#include <vector>

#include "../score/MeasureTestSupport.h"

namespace {

std::vector<CMeasure*> Bars(const MeasureDocument& d, std::initializer_list<int32_t> columns) {
  std::vector<CMeasure*> bars;
  for (int32_t column : columns) bars.push_back(d.Measure(0, column));
  return bars;
}

}  // namespace

TEST(MeasureRoleList, KeepsColumnOrderThroughRemovalsAndLateArrivals) {
  MeasureDocument d(1, 40);
  TMeasureRoleList list;
  for (int32_t column : {5, 1, 3}) list.Add(d.Measure(0, column));
  EXPECT_EQ(list.GetMeasures(), Bars(d, {1, 3, 5}));

  list.Remove(d.Measure(0, 3));
  list.Remove(d.Measure(0, 7));  // never listed
  list.Add(d.Measure(0, 2));
  EXPECT_EQ(list.GetMeasures(), Bars(d, {1, 2, 5}));

  // A long run leaves one by one from the front, as a new mark takes over
  // the bars after it, and comes back in order.
  for (int32_t column = 6; column < 40; ++column) list.Add(d.Measure(0, column));
  for (int32_t column = 2; column < 40; ++column) list.Remove(d.Measure(0, column));
  EXPECT_EQ(list.GetMeasures(), Bars(d, {1}));
  for (int32_t column = 30; column < 33; ++column) list.Add(d.Measure(0, column));
  list.Add(d.Measure(0, 0));
  list.Remove(d.Measure(0, 32));
  EXPECT_EQ(list.GetMeasures(), Bars(d, {0, 1, 30, 31}));

  // The last entry leaving empties the list.
  for (int32_t column : {31, 0, 30, 1}) list.Remove(d.Measure(0, column));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.GetMeasures().empty());
}
