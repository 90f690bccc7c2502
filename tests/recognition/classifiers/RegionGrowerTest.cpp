#include "recognition/classifiers/RegionGrower.h"

#include <gtest/gtest.h>

#define cimg_display 0
#include <CImg.h>

namespace {

using Page = cimg_library::CImg<unsigned char>;

Page WhitePage(int width, int height) { return Page(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1, 255); }

// Right and bottom exclusive.
void Blacken(Page& page, int left, int top, int right, int bottom, unsigned char value = 0) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) page(static_cast<unsigned>(x), static_cast<unsigned>(y), 0) = value;
  }
}

TEST(RegionGrowerTest, SinglePixelGivesItsOwnBox) {
  Page page = WhitePage(20, 20);
  Blacken(page, 7, 4, 8, 5);
  CRegionGrower grower(page);
  EXPECT_EQ(grower.GrowRegion(7, 4), (TLocRect{7, 4, 1, 1}));
}

TEST(RegionGrowerTest, RunsTouchingAtACornerJoinInBothDirections) {
  Page page = WhitePage(30, 20);
  // A staircase down and to the right, then back to the left.
  Blacken(page, 2, 2, 6, 3);
  Blacken(page, 6, 3, 10, 4);
  Blacken(page, 10, 4, 14, 5);
  Blacken(page, 6, 5, 10, 6);
  Blacken(page, 20, 10, 22, 12);  // apart
  CRegionGrower grower(page);
  EXPECT_EQ(grower.GrowRegion(12, 4), (TLocRect{2, 2, 12, 4}));
  EXPECT_EQ(grower.GetRowRuns(5).size(), 1u);
  EXPECT_EQ(grower.GrowRegion(3, 2), (TLocRect{2, 2, 12, 4}));
  // A gap of one white column is not a touch.
  Blacken(page, 7, 3, 8, 4, 255);
  Blacken(page, 6, 3, 7, 4, 255);
  EXPECT_EQ(grower.GrowRegion(3, 2), (TLocRect{2, 2, 4, 1}));
}

TEST(RegionGrowerTest, RegionsThatReachBackUpAreFoundWhole) {
  Page page = WhitePage(30, 30);
  // A U shape seeded at the foot of its left arm: the right arm is reached
  // only through the bottom bar, then grown upwards.
  Blacken(page, 2, 2, 4, 20);
  Blacken(page, 2, 20, 20, 22);
  Blacken(page, 18, 2, 20, 20);
  CRegionGrower grower(page);
  EXPECT_EQ(grower.GrowRegion(2, 2), (TLocRect{2, 2, 18, 20}));
  EXPECT_EQ(grower.GetRowRuns(2).size(), 2u);
}

TEST(RegionGrowerTest, RegionStopsAtTheClip) {
  Page page = WhitePage(40, 40);
  Blacken(page, 5, 5, 35, 35);
  CRegionGrower grower(page);
  const TLocRect clip{10, 12, 8, 6};
  EXPECT_EQ(grower.GrowRegion(11, 13, &clip), clip);
  // A clip reaching beyond the page is cut to it.
  const TLocRect wide{-10, -10, 100, 100};
  EXPECT_EQ(grower.GrowRegion(20, 20, &wide), (TLocRect{5, 5, 30, 30}));
  // A seed outside the clip grows nothing.
  EXPECT_EQ(grower.GrowRegion(30, 30, &clip), TLocRect{});
}

TEST(RegionGrowerTest, SizeLimitKeepsSmallBlotsAndFailsLargeOnes) {
  Page page = WhitePage(60, 30);
  Blacken(page, 5, 5, 13, 13);   // 8 x 8
  Blacken(page, 30, 5, 42, 10);  // 12 x 5
  CRegionGrower grower(page);
  grower.maxWidth = 10;
  grower.maxHeight = 10;
  EXPECT_EQ(grower.GrowRegion(12, 12), (TLocRect{5, 5, 8, 8}));
  EXPECT_EQ(grower.GrowRegion(35, 7), TLocRect{});
  // The limit persists until changed; a failed grow does not spoil the next.
  EXPECT_EQ(grower.GrowRegion(5, 5), (TLocRect{5, 5, 8, 8}));
  grower.maxWidth = 0;
  grower.maxHeight = 0;
  EXPECT_EQ(grower.GrowRegion(35, 7), (TLocRect{30, 5, 12, 5}));
  // With only one of the two limits set, every region fails.
  grower.maxWidth = 50;
  EXPECT_EQ(grower.GrowRegion(35, 7), TLocRect{});
}

TEST(RegionGrowerTest, WhiteSeedGrowsTheWhiteRegion) {
  Page page = WhitePage(30, 30);
  // A black ring around a white hole of 6 x 4.
  Blacken(page, 10, 10, 20, 18);
  Blacken(page, 12, 12, 18, 16, 255);
  CRegionGrower grower(page);
  EXPECT_EQ(grower.GrowRegion(14, 13), (TLocRect{12, 12, 6, 4}));
  EXPECT_EQ(grower.GrowRegion(0, 0), (TLocRect{0, 0, 30, 30}));
}

TEST(RegionSeedTest, BlackNearCentre) {
  Page page = WhitePage(100, 40);
  Blacken(page, 49, 19, 51, 21);
  const TLocRect middle{40, 10, 20, 20};  // centre (49, 19)
  EXPECT_EQ(FindBlackNearCentre(page, middle), (POINT{49, 19}));
  // Black only near the ends of a wide, low rectangle: the spiral leaves it
  // through the top or bottom edge first.
  Page ends = WhitePage(100, 40);
  Blacken(ends, 0, 10, 3, 15);
  Blacken(ends, 97, 10, 100, 15);
  EXPECT_EQ(FindBlackNearCentre(ends, TLocRect{0, 10, 100, 5}), (POINT{-1, -1}));
  // Off-centre black within reach of the spiral: one step right, then down.
  Page near = WhitePage(20, 20);
  Blacken(near, 10, 11, 11, 12);
  EXPECT_EQ(FindBlackNearCentre(near, TLocRect{5, 5, 10, 12}), (POINT{10, 11}));
}

TEST(RegionSeedTest, FirstBlackFromTopAndFromBottom) {
  Page page = WhitePage(30, 30);
  Blacken(page, 12, 5, 14, 6);
  Blacken(page, 8, 20, 9, 21);
  Blacken(page, 4, 20, 5, 21);
  Blacken(page, 2, 25, 3, 26);  // outside the rectangle
  const TLocRect rect{4, 4, 20, 20};
  EXPECT_EQ(FindFirstBlackFromTop(page, rect), (POINT{12, 5}));
  EXPECT_EQ(FindFirstBlackFromBottom(page, rect), (POINT{4, 20}));
  EXPECT_EQ(FindFirstBlackFromTop(page, TLocRect{20, 20, 5, 5}), (POINT{-1, -1}));
  // Only the part of a rectangle inside the page is read.
  EXPECT_EQ(FindFirstBlackFromBottom(page, TLocRect{-5, 20, 100, 100}), (POINT{2, 25}));
}

}  // namespace
