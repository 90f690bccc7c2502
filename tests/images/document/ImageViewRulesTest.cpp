/*
 * Checks the rules behind an image view that need no window: zoom steps, coordinate scaling,
 * auto-scroll, rectangle dragging, status texts, print placement and the image information values.
 * Most tests call free functions with fixed numbers. The tracker tests drive an object instead, in
 * the order BeginTrack, TrackTo, EndTrack, and read its rectangle during or after the drag.
 */
#include <gtest/gtest.h>

#include "images/document/ImageInfoRules.h"
#include "images/document/ImageTracker.h"
#include "images/document/ImageViewRules.h"

namespace {

TEST(ImageZoomTest, StepsHoldToTheTableAndTheZoomToolStopsAtTenPercent) {
  EXPECT_EQ(ZoomPercent(kNewViewZoomIndex), 33);
  // Zooming in on the last step returns the same index, so the caller needs no range check of its
  // own.
  EXPECT_EQ(ZoomIn(kZoomSteps - 1), kZoomSteps - 1);
  EXPECT_EQ(ZoomPercent(ZoomIn(kZoomSteps - 1)), 400);
  int index = kNewViewZoomIndex;
  for (int i = 0; i < 20; ++i) index = ZoomOut(index);
  EXPECT_EQ(ZoomPercent(index), 8);
  index = kNewViewZoomIndex;
  // The second argument raises the floor: twenty steps out end at 10 percent here, against 8
  // without it.
  for (int i = 0; i < 20; ++i) index = ZoomOut(index, 1);
  EXPECT_EQ(ZoomPercent(index), 10);
}

TEST(ImageZoomTest, ViewCoordinatesCutTowardZero) {
  struct Case { int v, percent, page; };
  // The page value is v * 100 / percent with the fraction dropped: 5 at 8 percent is 62.5 and
  // gives 62. For -7 at 200 percent, rounding down would give -4 rather than -3.
  for (const Case c : {Case{100, 33, 303}, Case{-100, 33, -303}, Case{7, 200, 3}, Case{-7, 200, -3}, Case{5, 8, 62},
                       Case{0, 400, 0}}) {
    EXPECT_EQ(ViewToImage(c.v, c.percent), c.page) << c.v << " at " << c.percent;
  }
  // 2550 * 33 / 100 is 841.5, so sizes are cut.
  EXPECT_EQ(ZoomedSize(2550, 33), 841);
  // Pen widths are not cut as sizes are: 0.99 becomes 1, which keeps a thin line visible, and 2.5
  // becomes 3.
  EXPECT_EQ(ZoomedPenWidth(3, 33), 1);
  EXPECT_EQ(ZoomedPenWidth(5, 50), 3);
  EXPECT_EQ(ZoomedPenWidth(5, 200), 10);
}

TEST(ImageZoomTest, AutoScrollNearTheEdges) {
  EXPECT_EQ(AutoScrollStep(3, 500), -10);
  EXPECT_EQ(AutoScrollStep(495, 500), 10);
  EXPECT_EQ(AutoScrollStep(250, 500), 0);
  // Position 5 of 12 lies close to the start and to the end, so neither direction wins and the
  // view stays still.
  EXPECT_EQ(AutoScrollStep(5, 12), 0);  // near both edges
}

TEST(ImageTrackerTest, HitCodesAroundTheRectangle) {
  CImageTracker tracker;
  EXPECT_EQ(tracker.HitTest(0, 0), kTrackNone);  // empty rectangle
  tracker.SetRect({100, 100, 200, 200});
  // Shrunk by 4: (104, 104, 196, 196); grown by 4: (96, 96, 204, 204).
  struct Case { int x, y, code; };
  // Right and bottom limits are exclusive: 195 is still inside the shrunk rectangle while 196 is
  // on the border, and 204 is already outside the grown one. Corners reach slightly further than
  // the sides, so (104, 198) is bottom left although x 104 is past the left border.
  for (const Case c : {Case{150, 150, 1}, Case{104, 104, 1}, Case{195, 195, 1}, Case{95, 150, 0}, Case{204, 150, 0},
                       Case{150, 95, 0}, Case{150, 204, 0}, Case{150, 100, 4}, Case{150, 198, 5}, Case{100, 150, 2},
                       Case{198, 150, 3}, Case{100, 100, 6}, Case{198, 198, 7}, Case{198, 100, 8}, Case{100, 198, 9},
                       Case{104, 198, 9}, Case{196, 150, 3}}) {
    EXPECT_EQ(tracker.HitTest(c.x, c.y), c.code) << c.x << "," << c.y;
  }
}

TEST(ImageTrackerTest, DragsMoveResizeAndSpan) {
  CImageTracker tracker;
  // With no rectangle yet, a drag begun with kTrackNone draws a new one: the start point is the
  // fixed corner and the bottom-right corner follows the pointer.
  EXPECT_EQ(tracker.BeginTrack(50, 60, kTrackNone), kTrackBottomRight);
  EXPECT_EQ(tracker.HitTest(0, 0), kTrackBottomRight);  // a running drag answers its own code
  tracker.TrackTo(10, 20);
  // The drag ran up and to the left, leaving left 50 and right 10. Passing true swaps such edges
  // into order, giving 10, 20, 50, 60.
  EXPECT_EQ(tracker.EndTrack(true), 1);
  EXPECT_EQ(tracker.Rect().left, 10);
  EXPECT_EQ(tracker.Rect().top, 20);
  EXPECT_EQ(tracker.Rect().right, 50);
  EXPECT_EQ(tracker.Rect().bottom, 60);

  tracker.BeginTrack(30, 30, kTrackMove);
  tracker.TrackTo(35, 28);
  // The second step must add only the movement since the first. From (30, 30) to (40, 26) the
  // total is +10, -4, so left goes from 10 to 20; adding both offsets from the start would give
  // 25.
  tracker.TrackTo(40, 26);
  EXPECT_EQ(tracker.EndTrack(true), 1);
  EXPECT_EQ(tracker.Rect().left, 20);
  EXPECT_EQ(tracker.Rect().top, 16);
  EXPECT_EQ(tracker.Rect().right, 60);
  EXPECT_EQ(tracker.Rect().bottom, 56);

  struct Case { int code; TTrackRect after; };
  // A resize puts the dragged edges exactly at the pointer (5, 7) and leaves the others alone.
  // Edges may cross while the drag runs: code 3 leaves right at 5 with left still at 20.
  for (const Case c : {Case{2, {5, 16, 60, 56}}, Case{3, {20, 16, 5, 56}}, Case{4, {20, 7, 60, 56}},
                       Case{5, {20, 16, 60, 7}}, Case{6, {5, 7, 60, 56}}, Case{7, {20, 16, 5, 7}},
                       Case{8, {20, 7, 5, 56}}, Case{9, {5, 16, 60, 7}}}) {
    CImageTracker resize;
    resize.SetRect({20, 16, 60, 56});
    resize.BeginTrack(0, 0, c.code);
    resize.TrackTo(5, 7);
    EXPECT_EQ(resize.Rect().left, c.after.left) << c.code;
    EXPECT_EQ(resize.Rect().top, c.after.top) << c.code;
    EXPECT_EQ(resize.Rect().right, c.after.right) << c.code;
    EXPECT_EQ(resize.Rect().bottom, c.after.bottom) << c.code;
  }

  // A line keeps its direction without normalising.
  CImageTracker line;
  line.BeginTrack(90, 80, kTrackSpan);
  line.TrackTo(10, 5);
  EXPECT_EQ(line.EndTrack(false), 1);
  EXPECT_EQ(line.Rect().left, 90);
  EXPECT_EQ(line.Rect().right, 10);
}

TEST(ImageTrackerTest, AnEmptyRectangleCollapsesToItsTopLeft) {
  CImageTracker tracker;
  tracker.BeginTrack(40, 40, kTrackNone);
  tracker.TrackTo(30, 40);
  // The rectangle has width 10 but no height, which counts as empty. EndTrack reports 0, and both
  // corners end at the ordered top left, (30, 40).
  EXPECT_EQ(tracker.EndTrack(true), 0);
  EXPECT_EQ(tracker.DragCode(), kTrackNone);
  EXPECT_EQ(tracker.Rect().left, 30);
  EXPECT_EQ(tracker.Rect().right, 30);
  EXPECT_EQ(tracker.Rect().bottom, 40);
}

TEST(ImageStatusTextTest, PanesShowZoomPagePositionAndSize) {
  EXPECT_EQ(ZoomText(33), "33%");
  // The page index counts from 0 and the text from 1, so index 1 shows as page 2.
  EXPECT_EQ(PageNumberText(" Page %d / %d", 1, 5), " Page 2 / 5");
  EXPECT_EQ(PageNumberText(" Page %s", 1, 5), " Page %s");  // a damaged format is not used to print
  EXPECT_EQ(PositionText(12, -3), "12,-3");
  EXPECT_EQ(SizeText(-40, 30, false), "40x30");
  EXPECT_EQ(SizeText(-40, 30, true), "-40x30");
  EXPECT_EQ(LineWidthOfItem(1), 1);
  EXPECT_EQ(LineWidthOfItem(11), 50);
  // Item 11 still has a width, whereas 12 is past the list and gives 0.
  EXPECT_EQ(LineWidthOfItem(12), 0);
}

TEST(ImagePrintTest, PagesFitThePrintableRectangleCentred) {
  // The height is the limit here: 2550 * 3000 / 3300 is 2318.18, cut to 2318, and the width left
  // over is split evenly between both sides.
  const TPrintPlacement tall = FitPageToPrintable(2550, 3300, 4800, 3000);
  EXPECT_EQ(tall.height, 3000);
  EXPECT_EQ(tall.width, 2318);
  EXPECT_EQ(tall.left, (4800 - 2318) / 2);
  EXPECT_EQ(tall.top, 0);
  const TPrintPlacement wide = FitPageToPrintable(3300, 2550, 2400, 3000);
  EXPECT_EQ(wide.width, 2400);
  EXPECT_EQ(wide.height, 1854);
  EXPECT_EQ(wide.top, (3000 - 1854) / 2);
  // A page without width yields an empty placement instead of a division by zero.
  EXPECT_EQ(FitPageToPrintable(0, 10, 100, 100).width, 0);
}

TEST(ImageInfoTest, ValuesByUnit) {
  const TImageInfoHeader page{2550, 3300, 1, 11811, 11811};
  // A second argument of 0 takes the depth from the header, here 1; a nonzero one replaces it, as
  // the 8 below does.
  const TImageInfoValues pixels = FillValues(page, 0, kImageUnitPixel);
  EXPECT_EQ(pixels.width, "2550");
  EXPECT_EQ(pixels.horizontal, "300");
  EXPECT_EQ(pixels.bitsPerPixel, "1");
  EXPECT_EQ(pixels.sizeLabel, kStrUnitPixels);
  const TImageInfoValues inches = FillValues(page, 8, kImageUnitInch);
  EXPECT_EQ(inches.width, "8.5");
  EXPECT_EQ(inches.height, "11.0");
  EXPECT_EQ(inches.vertical, "300");
  EXPECT_EQ(inches.bitsPerPixel, "8");
  EXPECT_EQ(inches.sizeLabel, kStrUnitInches);
  // Lengths use the unrounded resolution: 2550 / 11.811 is 215.9 and shows as 216. Dividing by the
  // displayed 12 dots would give 212.5.
  const TImageInfoValues mm = FillValues(page, 0, kImageUnitMillimetre);
  EXPECT_EQ(mm.horizontal, "12");
  EXPECT_EQ(mm.width, "216");
  EXPECT_EQ(mm.height, "279");
  EXPECT_EQ(mm.resolutionLabel, kStrUnitDpmm);
}

TEST(ImageInfoTest, APageWithoutResolutionShowsPixels) {
  // Without a resolution no length can be worked out, so either unit falls back to pixel counts
  // and the pixel label.
  for (const int unit : {kImageUnitInch, kImageUnitMillimetre}) {
    const TImageInfoValues values = FillValues({640, 480, 8, 0, 0}, 0, unit);
    EXPECT_EQ(values.width, "640") << unit;
    EXPECT_EQ(values.height, "480") << unit;
    EXPECT_EQ(values.sizeLabel, kStrUnitPixels) << unit;
    EXPECT_EQ(values.horizontal, "0") << unit;
  }
}

TEST(ImageInfoTest, PathsSplitIntoTitleTypeAndFolder) {
  struct Case { const char* path; const char* title; const char* type; const char* folder; };
  // Only the last dot splits off a type, and a dot that starts the name does not. Both kinds of
  // slash separate folders, but one at the very start stays in the title.
  for (const Case c : {Case{"/scans/page.01.tif", "page.01", "TIF", "/scans"},
                       Case{"C:\\scans\\page.01.tif", "page.01", "TIF", "C:\\scans"}, Case{"page.png", "page", "PNG", ""},
                       Case{"/page", "/page", "", ""}, Case{"/d/.hidden", ".hidden", "", "/d"},
                       Case{"/d/noext", "noext", "", "/d"}}) {
    const TImagePathParts parts = SplitImagePath(c.path);
    EXPECT_EQ(parts.title, c.title) << c.path;
    EXPECT_EQ(parts.type, c.type) << c.path;
    EXPECT_EQ(parts.folder, c.folder) << c.path;
  }
}

TEST(ImageInfoTest, ThresholdPercent) {
  EXPECT_EQ(ThresholdPercentText(128), "50%");
  // The scale ends at 255, not 256, so the highest threshold reads as a full 100 percent.
  EXPECT_EQ(ThresholdPercentText(255), "100%");
  EXPECT_EQ(ThresholdPercentText(0), "0%");
}

}  // namespace
