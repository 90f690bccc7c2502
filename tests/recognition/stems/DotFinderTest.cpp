// The dot searches on drawn blobs: the geometric one for round blobs, the
// augmentation dot grown from a search area's runs.

#include <gtest/gtest.h>

#include <vector>

#include "MarksFixtures.h"
#include "recognition/stems/DotFinder.h"

namespace {

using marksfixtures::TMarksPage;

struct TBlob {
  const char* name;
  int width, height;
  bool ring;
  bool dot;  // for FindDot with f 5 and u 14
};

TEST(FindDot, ASolidRoundishBlobIsADotAndARingOrALongBlobIsNot) {
  const TBlob blobs[] = {
      {"solid square", 10, 10, false, true}, {"solid 12 by 9", 12, 9, false, true},
      {"ring", 12, 12, true, false},         {"two to one", 14, 7, false, false},
      {"below f", 4, 4, false, false},       {"above u", 16, 16, false, false},
  };
  for (const TBlob& blob : blobs) {
    TMarksPage page({});
    page.Fill(140, 130, 140 + blob.width, 130 + blob.height);
    if (blob.ring) page.Clear(143, 133, 140 + blob.width - 3, 130 + blob.height - 3);
    const CDotFinder dots(page.Load());
    std::vector<uint16_t> profile(200);
    std::vector<int16_t> edges(400);
    TRleRect dot{};
    const int right = dots.FindDot(TRleRect{100, 100, 200, 180}, profile, edges, 5, 14, 0, dot);
    EXPECT_EQ(right != 0, blob.dot) << blob.name;
    if (blob.dot) {
      EXPECT_EQ(dot, (TRleRect{140, 130, static_cast<int16_t>(140 + blob.width), static_cast<int16_t>(130 + blob.height)}))
          << blob.name;
      EXPECT_EQ(right, 140 + blob.width) << blob.name;
    }
  }
}

TEST(FindDot, ADotTooNearTheRightMarginOrOffTheAreaIsNone) {
  TMarksPage page({});
  page.Fill(180, 130, 190, 140);
  const CDotFinder dots(page.Load());
  std::vector<uint16_t> profile(200);
  std::vector<int16_t> edges(400);
  TRleRect dot{};
  EXPECT_NE(dots.FindDot(TRleRect{100, 100, 200, 180}, profile, edges, 5, 14, 0, dot), 0);
  EXPECT_EQ(dots.FindDot(TRleRect{100, 100, 200, 180}, profile, edges, 5, 14, 12, dot), 0);
  // A profile buffer shorter than the area is no search at all.
  std::vector<uint16_t> shortProfile(10);
  EXPECT_EQ(dots.FindDot(TRleRect{100, 100, 200, 180}, shortProfile, edges, 5, 14, 0, dot), 0);
}

struct TAugmentation {
  const char* name;
  int width, height;
  TLocRect area;
  bool avoidHead;
  bool dot;
};

// Spacing 20, lines 2 thick: sides from 4 to 13 and no shorter than 0.6
// of the longer.
TEST(FindAugmentationDot, BlobsOfTheRightSizeAndShapeInsideTheAreaAreDots) {
  const TAugmentation cases[] = {
      {"square", 8, 8, {120, 110, 60, 50}, false, true},
      {"six to ten", 10, 6, {120, 110, 60, 50}, false, true},
      {"five to ten", 10, 5, {120, 110, 60, 50}, false, false},
      {"too big", 14, 14, {120, 110, 60, 50}, false, false},
      // Cut by the area's top edge: followed past it, the whole dot.
      {"cut by the border", 8, 8, {120, 134, 60, 50}, false, true},
      {"inside the head", 8, 8, {120, 110, 60, 50}, true, false},
  };
  for (const TAugmentation& c : cases) {
    TMarksPage page({});
    page.Fill(150, 130, 150 + c.width, 130 + c.height);
    const CDotFinder dots(page.Load());
    TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
    stave.lineWeight = 10;
    CStaveParams params;
    params.Init(&stave, nullptr, 20, 20, 0);
    const TLocRect head{146, 126, 20, 20};
    TLocRect dot;
    dots.FindAugmentationDot(dot, c.area, c.avoidHead ? &head : nullptr, c.avoidHead ? 1 : 0, params);
    EXPECT_EQ(!dot.IsEmpty(), c.dot) << c.name;
    if (c.dot) {
      EXPECT_EQ(dot, (TLocRect{150, 130, c.width, c.height})) << c.name;
    }
  }
}

// A round knob on a stroke, as a rest's knob or a flag's tail beside a head:
// the stroke leaving the area, or staying in it, is followed and the knob
// is no dot; the same knob standing free is one.
TEST(FindAugmentationDot, AKnobThatRunsOnIntoOtherInkIsNoDot) {
  struct Case {
    const char* name;
    int strokeTop;
    bool dot;
  };
  const Case cases[] = {{"stroke leaving the area", 90, false},
                        {"stroke inside the area", 118, false},
                        {"no stroke", 130, true}};
  for (const Case& c : cases) {
    TMarksPage page({});
    page.Fill(150, 130, 158, 138);
    page.Fill(155, c.strokeTop, 158, 130);
    const CDotFinder dots(page.Load());
    TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
    stave.lineWeight = 10;
    CStaveParams params;
    params.Init(&stave, nullptr, 20, 20, 0);
    TLocRect dot;
    dots.FindAugmentationDot(dot, {120, 110, 60, 50}, nullptr, 0, params);
    EXPECT_EQ(!dot.IsEmpty(), c.dot) << c.name;
  }
}

TEST(FindAugmentationDot, NothingIsSearchedWithoutStaveLines) {
  TMarksPage page({});
  page.Fill(150, 130, 158, 138);
  const CDotFinder dots(page.Load());
  CStaveParams params;
  TLocRect dot{1, 1, 1, 1};
  EXPECT_TRUE(dots.FindAugmentationDot(dot, {120, 110, 60, 50}, nullptr, 0, params).IsEmpty());
  EXPECT_TRUE(dot.IsEmpty());
}

TEST(IsDotByNet, NoSideOrASquareOffThePageIsNoDot) {
  TMarksPage page({});
  page.Fill(150, 130, 158, 138);
  const CDotFinder dots(page.Load());
  EXPECT_FALSE(dots.IsDotByNet({150, 130, 8, 8}, 0));
  EXPECT_FALSE(dots.IsDotByNet({2, 2, 8, 8}, 40));
}

}  // namespace
