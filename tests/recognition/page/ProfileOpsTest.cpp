#include <gtest/gtest.h>

#include "recognition/page/ProfileOps.h"

namespace {

TRleRect ProfileRle(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

THistogramRecord Histogram(std::vector<uint16_t> counters, int reference, int peakCount) {
  THistogramRecord record;
  record.rect = ProfileRle(0, 0, 1, static_cast<int>(counters.size()));
  record.counters = std::move(counters);
  record.reference = static_cast<uint16_t>(reference);
  record.peakCount = static_cast<uint16_t>(peakCount);
  return record;
}

}  // namespace

TEST(ProfileOps, LastColumnsAreFoundFromTheRight) {
  const uint16_t values[6] = {5, 1, 7, 3, 9, 9};
  const TRleRect rect = ProfileRle(10, 0, 16, 20);
  EXPECT_EQ(FindLastBelow(4, rect, values), 13);
  EXPECT_EQ(FindLastAtLeast(8, rect, values), 15);
  EXPECT_EQ(FindLastAtLeast(10, rect, values), 9);
  EXPECT_EQ(FindLastBelow(1, rect, values), 9);
}

TEST(ProfileOps, CumulativeHistogramCountsColumnsReachingEachValue) {
  const uint16_t values[5] = {0, 2, 5, 1, 3};
  uint16_t counters[4] = {9, 9, 9, 9};
  EXPECT_EQ(BuildCumulativeHistogram(ProfileRle(0, 0, 5, 4), 1, 4, values, counters), 0);
  EXPECT_EQ((std::vector<uint16_t>(counters, counters + 4)), (std::vector<uint16_t>{3, 3, 2, 1}));
  // Columns left of the rectangle (a segment pair left unset) count nothing
  // and read nothing before the profile.
  EXPECT_EQ(BuildCumulativeHistogram(ProfileRle(10, 0, 15, 4), 0, 12, values, counters), 0);
  EXPECT_EQ((std::vector<uint16_t>(counters, counters + 4)), (std::vector<uint16_t>{2, 1, 1, 0}));
}

TEST(ProfileOps, ValueHistogramSkipsValuesWithoutACounter) {
  const uint16_t values[8] = {2, 2, 3, 3, 3, 6, 9, 0};
  THistogramRecord record;
  record.reference = 77;
  EXPECT_EQ(BuildValueHistogram(ProfileRle(0, 0, 8, 6), values, record), 3);
  EXPECT_EQ(record.counters, (std::vector<uint16_t>{1, 0, 2, 3, 0, 0}));
  EXPECT_EQ(record.rect, ProfileRle(0, 0, 8, 6));
  EXPECT_EQ(record.reference, 0);  // the header is cleared for the caller to fill
  EXPECT_EQ(BuildValueHistogram(ProfileRle(0, 0, 8, 2), values, record), 0);
}

TEST(ProfileOps, HistogramPeakSearchesFallingLevels) {
  std::vector<uint16_t> counters(12, 0);
  counters[3] = 5;
  counters[6] = 20;
  counters[7] = 14;
  // Level 13 finds the run 6-7 with its peak at 6; level 11 finds 6 again, and a
  // repeated answer steps one value down.
  EXPECT_EQ(FindHistogramPeak(Histogram(counters, 4, 20)), 5);
  EXPECT_EQ(FindHistogramPeak(Histogram(counters, 3270, 20)), 4087);
  // Nothing above any level: one value down each round.
  EXPECT_EQ(FindHistogramPeak(Histogram(std::vector<uint16_t>(12, 0), 0, 16)), 4084);
}

TEST(ProfileOps, HistogramPeakEndsForSmallPeakCounts) {
  // An eighth of 4 is 0: the level must still fall for the search to end.
  std::vector<uint16_t> counters(10, 0);
  counters[5] = 4;
  EXPECT_EQ(FindHistogramPeak(Histogram(counters, 1, 4)), 4);
  // A peak count of 0 (a band without ink) gives the lower bound.
  EXPECT_EQ(FindHistogramPeak(Histogram(counters, 20, 0)), 25);
}
