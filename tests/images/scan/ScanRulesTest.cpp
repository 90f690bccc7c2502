/*
 * Checks the arithmetic behind the scan dialog with plain numbers, so no window or device is
 * needed. Staff spacing is turned into a resolution to recommend, a rectangle drawn on the preview
 * into a frame in inches, and the frame a device delivered back into a pixel crop. The rest covers
 * mouse hits on the crop edges, scroll bar steps and option bits. Only the resolution advice keeps
 * state between calls.
 */
#include <gtest/gtest.h>

#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanRules.h"

namespace {

TEST(ScanRulesTest, PreviewSpacingRecommendsAResolution) {
  struct Case {
    int spacing;
    int dpi;
  };
  // The results fit 2300 / spacing held within 150 to 600: spacing 3 would give 766 and becomes
  // 600, 20 would give 115 and becomes 150. A spacing of zero or less yields -1.
  for (const Case& c : {Case{10, 230}, Case{5, 460}, Case{3, 600}, Case{20, 150}, Case{23, 150}, Case{0, -1},
                        Case{-4, -1}, Case{2300, 150}}) {
    EXPECT_EQ(RecommendedResolution(c.spacing), c.dpi) << c.spacing;
  }
}

TEST(ScanRulesTest, PageSpacingProposesAResolutionOnlyWhenFarFromTheBest) {
  struct Case {
    int resolution;
    int spacing;
    int proposal;
  };
  // The results fit resolution * 23 / spacing, cut down to tens and held within 150 to 600: 300 *
  // 23 / 28 = 246 becomes 240. Spacing 27 is only 4 away from 23 and proposes nothing, as does an
  // unmeasured 0.
  for (const Case& c : {Case{300, 30, 230}, Case{250, 25, 0}, Case{300, 27, 0}, Case{300, 28, 240}, Case{300, 0, 0},
                        Case{600, 5, 600}, Case{150, 100, 150}}) {
    EXPECT_EQ(ProposedResolution(c.resolution, c.spacing), c.proposal) << c.resolution << " " << c.spacing;
  }
}

TEST(ScanRulesTest, AfterTwoResetAnswersTheThirdProposalIsNotShown) {
  CResolutionAdvice advice;
  EXPECT_EQ(advice.Proposal(300, 30), 230);
  advice.AnsweredReset();
  EXPECT_EQ(advice.Proposal(230, 18), 290);
  advice.AnsweredReset();
  // Two resets have been answered, so this call stays silent and clears the count. The same page
  // asked again therefore gets its 190.
  EXPECT_EQ(advice.Proposal(290, 35), 0);
  EXPECT_EQ(advice.Resets(), 0);
  EXPECT_EQ(advice.Proposal(290, 35), 190);
  // A proposal within 10 dpi is not asked and starts the count again.
  advice.AnsweredReset();
  EXPECT_EQ(advice.Proposal(600, 5), 0);
  EXPECT_EQ(advice.Resets(), 0);
}

TEST(ScanRulesTest, CropRectanglesBecomeFramesInInches) {
  TScanFrame frame;
  // No preview or no rectangle: the whole bed.
  EXPECT_EQ(ScanFrameForCrop(0, 0, 1, {0, 0, 10, 10}, &frame), 0);
  EXPECT_EQ(frame.right, 32767);
  EXPECT_EQ(ScanFrameForCrop(85, 110, 10, {}, &frame), 0);
  EXPECT_EQ(frame.bottom, 32767);
  // An 850 x 1100 preview shown at factor 10 is 8.5 x 11 inches.
  ASSERT_EQ(ScanFrameForCrop(85, 110, 10, {0, 0, 85, 110}, &frame), 1);
  EXPECT_NEAR(frame.left, 0, 1e-9);
  EXPECT_NEAR(frame.top, 0, 1e-9);
  EXPECT_NEAR(frame.right, 8.5, 0.1);
  EXPECT_NEAR(frame.bottom, 11, 1e-9);
  // Factor 10 leaves 10 preview pixels to the inch. Horizontally the frame is measured from the
  // middle, 85 / 2 rounded up to 43 and 8.5 / 2 = 4.25 inches; vertically from the top. In the
  // case above, that rounding gives a right edge of 8.45, hence its wider tolerance.
  ASSERT_EQ(ScanFrameForCrop(85, 110, 10, {10, 20, 50, 60}, &frame), 1);
  EXPECT_NEAR(frame.left, 0.95, 1e-9);  // (10 - 43) / 10 + 4.25
  EXPECT_NEAR(frame.top, 2, 1e-9);
  EXPECT_NEAR(frame.right, 4.95, 1e-9);
  EXPECT_NEAR(frame.bottom, 6, 1e-9);
}

TEST(ScanRulesTest, ScannedPagesAreCutToTheRequestedFrameWithinThePage) {
  int x = 0, y = 0, w = 0, h = 0;
  // A device that scanned the whole 8 x 10 inch bed for a 2 x 3 frame at (1, 1).
  ASSERT_TRUE(CropForFrame(800, 1000, {1, 1, 3, 4}, {0, 0, 8, 10}, &x, &y, &w, &h));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 300);
  // A right edge moved from 8.3 to 9 inches: cut back to 8.3.
  ASSERT_TRUE(CropForFrame(900, 1100, {0, 0, 8.3, 11}, {0, 0, 9, 11}, &x, &y, &w, &h));
  EXPECT_EQ(w, 830);
  // A request beyond the page is clipped to it; a frame without size cuts nothing.
  ASSERT_TRUE(CropForFrame(100, 100, {0.5, 0.5, 5, 5}, {0, 0, 1, 1}, &x, &y, &w, &h));
  EXPECT_EQ(x + w, 100);
  EXPECT_EQ(y + h, 100);
  EXPECT_FALSE(CropForFrame(100, 100, {0, 0, 1, 1}, {2, 2, 2, 4}, &x, &y, &w, &h));
  EXPECT_FALSE(CropForFrame(0, 100, {0, 0, 1, 1}, {0, 0, 1, 1}, &x, &y, &w, &h));
}

TEST(ScanRulesTest, CropEdgesHaveGripsThatFollowTheRectanglesSize) {
  // The grip is a quarter of the width, at most 8. It reaches to both sides of an edge, so a left
  // edge at 50 with grip 8 is hit from 42 to 58 inclusive.
  EXPECT_EQ(CropGripWidth({0, 0, 200, 300}), 8);
  EXPECT_EQ(CropGripWidth({0, 0, 20, 300}), 5);
  EXPECT_EQ(CropGripWidth({0, 0, 31, 300}), 7);  // 28 after the low bits go
  const TPreviewRect wide{50, 50, 250, 350};
  EXPECT_EQ(HitTestCrop(wide, 42, 200, 400, 400), kEdgeLeft);
  EXPECT_EQ(HitTestCrop(wide, 41, 200, 400, 400), 0);
  EXPECT_EQ(HitTestCrop(wide, 58, 200, 400, 400), kEdgeLeft);
  EXPECT_EQ(HitTestCrop(wide, 59, 200, 400, 400), 0);
  EXPECT_EQ(HitTestCrop(wide, 50, 50, 400, 400), kEdgeLeft | kEdgeTop);
  EXPECT_EQ(HitTestCrop(wide, 250, 350, 400, 400), kEdgeRight | kEdgeBottom);
  const TPreviewRect narrow{50, 50, 70, 350};
  EXPECT_EQ(HitTestCrop(narrow, 45, 200, 400, 400), kEdgeLeft);
  EXPECT_EQ(HitTestCrop(narrow, 44, 200, 400, 400), 0);
  // Zones are clipped to the window; an empty rectangle has no edges.
  EXPECT_EQ(HitTestCrop({0, 0, 100, 100}, -3, 50, 400, 400), 0);
  EXPECT_EQ(HitTestCrop({}, 0, 0, 400, 400), 0);
  EXPECT_EQ(CursorForEdges(kEdgeLeft), kCursorWestEast);
  EXPECT_EQ(CursorForEdges(kEdgeBottom), kCursorNorthSouth);
  EXPECT_EQ(CursorForEdges(kEdgeLeft | kEdgeTop), kCursorNwSe);
  EXPECT_EQ(CursorForEdges(kEdgeRight | kEdgeTop), kCursorNeSw);
  EXPECT_EQ(CursorForEdges(0), kCursorCross);
}

TEST(ScanRulesTest, ScrollBarsStepAndStayInTheirRanges) {
  // A page step goes to the next multiple of 25 instead of adding 25: 351 moves to 350 or 375.
  // Brightness pages move by a plain 10, without snapping.
  EXPECT_EQ(ScrollResolution(350, kScrollLineRight, 0), 351);
  EXPECT_EQ(ScrollResolution(350, kScrollPageLeft, 0), 325);
  EXPECT_EQ(ScrollResolution(351, kScrollPageLeft, 0), 350);
  EXPECT_EQ(ScrollResolution(351, kScrollPageRight, 0), 375);
  EXPECT_EQ(ScrollResolution(160, kScrollPageLeft, 0), 150);
  EXPECT_EQ(ScrollResolution(600, kScrollLineRight, 0), 600);
  EXPECT_EQ(ScrollResolution(300, kScrollThumb, 999), 600);
  EXPECT_EQ(ScrollBrightness(-25, kScrollPageLeft, 0), -35);
  EXPECT_EQ(ScrollBrightness(95, kScrollPageRight, 0), 100);
  EXPECT_EQ(ScrollBrightness(0, kScrollThumb, -40), -40);
  EXPECT_EQ(DpiText(350), "350 dpi");
  EXPECT_EQ(BrightnessText(-25), "-25 %");
  EXPECT_EQ(BrightnessText(7), "+7 %");
  EXPECT_EQ(BrightnessText(0), "0");
}

TEST(ScanRulesTest, OptionFlagsKeepTheBitsTheDialogDoesNotOwn) {
  // 406 is 256 + 128 + 16 + 4 + 2. The five switches set or clear 2, 4, 16, 32 and 128; 256
  // belongs to none of them and has to survive.
  EXPECT_EQ(ScanOptionFlags(406, true, true, true, false, true), 406u);
  EXPECT_EQ(ScanOptionFlags(406, false, false, false, true, false), 256u | 32u);
  EXPECT_EQ(ScanOptionFlags(0xFFFFFFFF, false, false, false, false, false), 0xFFFFFFFFu & ~uint32_t{2 | 4 | 16 | 32 | 128});
}

}  // namespace
