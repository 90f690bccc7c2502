// The filled heads beside a stem on small drawn pages, and the choice among
// overlapping heads.

#include "recognition/stems/StemHeadFinder.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/stems/HeadPage.h"

namespace {

constexpr int kFinderSpacing = 20;
// A stem two pixels wide from row 60 to 260 at column 200.
constexpr int kFinderStemLeft = 200;
constexpr int kFinderStemRight = 202;

struct THeadFinderTest : ::testing::Test {
  THeadFinderTest() { page.Fill(kFinderStemLeft, 0, kFinderStemRight, 260); }
  CStemHeadFinder& Finder(int top = 60) {
    page.Build();
    finder.Init(kFinderStemLeft, top, kFinderStemRight, 260, &page.page, &page.Params());
    return finder;
  }
  headfixtures::THeadPage page{400, 400, 100, kFinderSpacing, false};
  CStemHeadFinder finder;
};

TEST_F(THeadFinderTest, ASolidHeadRightOfTheStemIsOneSpacingWideOnItsSide) {
  page.Fill(kFinderStemRight, 140, kFinderStemRight + 24, 160);
  CStemHeadFinder& f = Finder();
  // The same row twice, under two tags: the first stays.
  f.AddCandidate(132, 150);
  f.AddCandidate(131, 150);
  f.Run();
  EXPECT_EQ(f.GetCandidateCount(), 1);
  ASSERT_EQ(f.GetHeadCount(), 1);
  const CLocNote& head = f.GetHeads()[0];
  EXPECT_EQ(head.step, 132);
  EXPECT_EQ(head.leftOfStem, 0);
  EXPECT_EQ(head.rect.right - head.rect.left, kFinderSpacing);
  EXPECT_EQ(head.rect.top, 140);
  EXPECT_EQ(head.rect.bottom, 160);
  // Nothing left of the stem: the window starts one stem width left of it.
  EXPECT_GE(head.rect.left, kFinderStemLeft - 2);
  EXPECT_LE(head.rect.right, kFinderStemRight + 24);
  EXPECT_EQ(f.GetDensity(0), 1000);
}

TEST_F(THeadFinderTest, AHeadLeftOfTheStemCarriesTheLeftSide) {
  page.Fill(kFinderStemLeft - 24, 140, kFinderStemLeft, 160);
  CStemHeadFinder& f = Finder();
  f.AddCandidate(132, 150);
  f.Run();
  ASSERT_EQ(f.GetHeadCount(), 1);
  EXPECT_EQ(f.GetHeads()[0].leftOfStem, 1);
}

TEST_F(THeadFinderTest, AClearGapCutsOffABlotBeyondTheHead) {
  // Left of the stem: a blot, two white columns, then the head up to the
  // stem. The span of most ink first reaches over the gap into the blot.
  page.Fill(kFinderStemLeft - 30, 140, kFinderStemLeft - 18, 160);
  page.Fill(kFinderStemLeft - 16, 140, kFinderStemLeft, 160);
  CStemHeadFinder& f = Finder();
  f.AddCandidate(132, 150);
  f.Run();
  ASSERT_EQ(f.GetHeadCount(), 1);
  EXPECT_EQ(f.GetHeads()[0].rect.left, kFinderStemLeft - 18);
  EXPECT_EQ(f.GetHeads()[0].rect.right, kFinderStemLeft - 18 + kFinderSpacing);
  EXPECT_EQ(f.GetHeads()[0].leftOfStem, 1);
}

TEST_F(THeadFinderTest, AWindowReachingAboveThePageFindsNothing) {
  page.Fill(kFinderStemRight, 0, kFinderStemRight + 24, 20);
  CStemHeadFinder& f = Finder(0);
  f.AddCandidate(140, 9);
  f.Run();
  EXPECT_EQ(f.GetHeadCount(), 0);
  // One row lower the window starts on the page's first row and sees it.
  CStemHeadFinder& g = Finder(0);
  g.AddCandidate(140, 10);
  g.Run();
  EXPECT_EQ(g.GetHeadCount(), 1);
}

TEST_F(THeadFinderTest, AHollowHeadFailsTheSolidCentre) {
  page.Fill(kFinderStemRight, 140, kFinderStemRight + 24, 160);
  page.Clear(kFinderStemRight + 4, 144, kFinderStemRight + 20, 156);
  CStemHeadFinder& f = Finder();
  f.AddCandidate(132, 150);
  f.Run();
  EXPECT_EQ(f.GetHeadCount(), 0);
}

TEST_F(THeadFinderTest, OfThreeOverlappingRowsTheOuterPairStays) {
  // Two heads one spacing apart; the middle row sees half of each.
  page.Fill(kFinderStemRight, 140, kFinderStemRight + 24, 180);
  CStemHeadFinder& f = Finder();
  f.AddCandidate(132, 150);
  f.AddCandidate(131, 160);
  f.AddCandidate(130, 170);
  f.Run();
  ASSERT_EQ(f.GetHeadCount(), 2);
  EXPECT_EQ(f.GetHeads()[0].step, 132);
  EXPECT_EQ(f.GetHeads()[1].step, 130);
}

TEST_F(THeadFinderTest, TooSmallAStripOrBoxIsNeitherInkedNorSolid) {
  page.Fill(300, 300, 340, 340);
  CStemHeadFinder& f = Finder();
  // Under four rows a strip has no stretch to measure; under two pixels
  // across a box has no centre.
  EXPECT_FALSE(f.StripIsInked(TLocRect{305, 305, 10, 3}));
  EXPECT_TRUE(f.StripIsInked(TLocRect{305, 305, 10, 4}));
  EXPECT_FALSE(f.IsSolidHead(TLocRect{305, 305, 1, 10}));
  EXPECT_FALSE(f.IsSolidHead(TLocRect{305, 305, 10, 1}));
  EXPECT_TRUE(f.IsSolidHead(TLocRect{305, 305, 2, 2}));
}

// Heads of the given densities and boxes (left, top, right, bottom).
TStemHeadList FinderHeadList(const std::vector<std::pair<int, RECT>>& heads) {
  TStemHeadList list;
  for (const auto& [density, rect] : heads) {
    list.heads[static_cast<size_t>(list.count)].rect = rect;
    list.heads[static_cast<size_t>(list.count)].step = list.count;
    list.densities[static_cast<size_t>(list.count)] = density;
    ++list.count;
  }
  return list;
}

TEST(SelectHeads, ThePairWinsOnlyWhileItsDensitiesAreClose) {
  const RECT upper{0, 0, 20, 20}, middle{0, 10, 20, 30}, lower{0, 20, 20, 40};
  struct TCase {
    int upper, middle, lower;
    std::vector<int> kept;  // steps
  } cases[] = {
      {1000, 1000, 1000, {0, 2}},
      {950, 1040, 1000, {0, 2}},   // within 100 of the single, spread 50
      {1000, 1000, 880, {0}},      // spread 120: the first single of the best mean
      {850, 1000, 850, {1}},       // the single leads by more than 100
      {1000, 900, 960, {0, 2}},
  };
  for (const TCase& c : cases) {
    TStemHeadList list = FinderHeadList({{c.upper, upper}, {c.middle, middle}, {c.lower, lower}});
    SelectHeads(list);
    std::vector<int> kept;
    for (int i = 0; i < list.count; ++i) kept.push_back(list.heads[static_cast<size_t>(i)].step);
    EXPECT_EQ(kept, c.kept) << c.upper << " " << c.middle << " " << c.lower;
  }
}

TEST(SelectHeads, HeadsThatOverlapNothingStayInTheirOrder) {
  TStemHeadList list =
      FinderHeadList({{800, RECT{0, 100, 20, 120}}, {900, RECT{0, 0, 20, 20}}, {700, RECT{0, 50, 20, 70}}});
  SelectHeads(list);
  ASSERT_EQ(list.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.heads[static_cast<size_t>(i)].step, i);
}

TEST(SelectHeads, TheBestHeadOfALaterGroupMovesToTheGroupsFirstPlace) {
  // Head 0 stands alone; heads 1 and 2 overlap and 2 is denser.
  TStemHeadList list =
      FinderHeadList({{800, RECT{0, 0, 20, 20}}, {600, RECT{0, 100, 20, 120}}, {900, RECT{0, 105, 20, 125}}});
  SelectHeads(list);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.heads[0].step, 0);
  EXPECT_EQ(list.heads[1].step, 2);
  EXPECT_EQ(list.densities[1], 900);
}

}  // namespace
