/*
 * Checks the page preview from mouse to picture: which margin lines a page position hits, how the
 * page is scaled and centred in its pane, how a drag changes the margins, and which colours are
 * drawn. Hit codes and dragging share one set of edge bits, so a corner is the sum of its two
 * lines. Page positions and margins are in page units, while the geometry converts pane pixels to
 * them. Pages without a positive width and height must give no hit, no geometry and only the
 * background.
 */
#include "formatting/pages/PagePreview.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/DeviceContext.h"
#include "score/layout/PageSetup.h"

namespace {

TPagePreviewPage Letter() {
  // 9144 to the inch: an inch left, half an inch top, 1.5 right, 2 bottom.
  return {77724, 100584, {9144, 4572, 13716, 18288}};
}

}  // namespace

TEST(PagePreview, HitCodesOfTheLinesAndTheirCorners) {
  const TPagePreviewPage page = Letter();
  // The reach of a line is an eighth of the page width, here 9715, and it is used for the
  // horizontal lines too.
  const int32_t c = 77724 >> 3;
  const int32_t right = 77724 - 13716;
  const int32_t bottom = 100584 - 18288;
  struct TCase {
    int32_t x, y;
    int code;
  };
  // Left is 32, top 16, right 2 and bottom 1, so the upper left corner gives 48. At 38000 across
  // and 50000 down the lines are out of reach, which isolates a single line or none. The near end
  // of the reach counts even where it leaves the page, as 9144 - 9715 is -571.
  for (const TCase& t : {TCase{9144, 4572, 48}, TCase{right, 4572, 18}, TCase{9144, bottom, 33},
                         TCase{right, bottom, 3}, TCase{9144, 50000, 32}, TCase{right, 50000, 2},
                         TCase{38000, 4572, 16}, TCase{38000, bottom, 1}, TCase{38000, 50000, 0},
                         // The reach ends an eighth of the width off, the far side outside.
                         TCase{9144 - c, 50000, 32}, TCase{9144 + c, 50000, 0}, TCase{9144 + c - 1, 50000, 32},
                         TCase{38000, 4572 - c - 1, 0}, TCase{9144, bottom + c, 0}}) {
    EXPECT_EQ(GetMarginHitCode(t.x, t.y, page), t.code) << t.x << "," << t.y;
  }
  // The margins are all 0 here, so the point lies exactly on the lines; only the check of the page
  // size makes the code 0.
  for (TPagePreviewPage empty : {TPagePreviewPage{0, 100, {}}, TPagePreviewPage{100, 0, {}}, TPagePreviewPage{-8, 100, {}}}) {
    EXPECT_EQ(GetMarginHitCode(0, 0, empty), 0);
  }
}

TEST(PagePreview, GeometryCentresTheScaledPageAndMapsBack) {
  const CPagePreviewGeometry g({200, 300}, 77724, 100584);
  ASSERT_TRUE(g.HasPage());
  // The width is the tighter limit: 95 percent of 200 is 190 pixels, and the height that goes with
  // it still fits into 300. The remaining 10 pixels are split, which puts the left edge at 5.
  EXPECT_DOUBLE_EQ(g.GetScale(), 0.95 * 200.0 / 77724);
  const TGfxRect r = g.GetPageRect();
  EXPECT_EQ(r.Width(), 190);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, (300 - r.Height()) / 2);
  TGfxPoint p;
  ASSERT_TRUE(g.ClientToPage({r.left, r.top}, p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  ASSERT_TRUE(g.ClientToPage({r.right, r.top + 10}, p));
  // The page rectangle is in whole pixels, so mapping back may miss the page width by a unit.
  EXPECT_NEAR(p.x, 77724, 1);
  EXPECT_EQ(p.y, static_cast<int32_t>(10 / g.GetScale()));
  for (auto [w, h] : {std::pair{0, 100584}, std::pair{77724, 0}, std::pair{-5, -5}}) {
    const CPagePreviewGeometry none({200, 300}, w, h);
    EXPECT_FALSE(none.HasPage());
    EXPECT_FALSE(none.ClientToPage({10, 10}, p));
  }
}

TEST(PagePreview, ACornerDragMovesBothLines) {
  TPageSetup s;
  EXPECT_TRUE(DragMargins(s, kEdgeLeft + kEdgeTop, {2000, 3000}));
  EXPECT_EQ(s.LeftMargin, 2000);
  EXPECT_EQ(s.TopMargin, 3000);
  EXPECT_TRUE(DragMargins(s, kEdgeRight + kEdgeBottom, {70000, 90000}));
  // Right and bottom margins are measured from the far edges, so the position is subtracted from
  // the page size: 77724 - 70000 = 7724.
  EXPECT_EQ(s.RightMargin, 77724 - 70000);
  EXPECT_EQ(s.BottomMargin, 100584 - 90000);
  EXPECT_FALSE(DragMargins(s, kEdgeNone, {1, 1}));
}

TEST(PagePreview, DrawsThePageAndItsMarginLines) {
  CDeviceContext dc(200, 300);
  const TPagePreviewColors colors;
  const TPagePreviewPage page = Letter();
  DrawPagePreview(dc, page, true, colors);
  const CPagePreviewGeometry g({200, 300}, page.width, page.height);
  const TGfxRect r = g.GetPageRect();
  // Cut to whole pixels as the drawing does it; rounding here could look for the line one pixel
  // beside it.
  const int32_t top = r.top + static_cast<int32_t>(g.GetScale() * page.margins.top);
  const int32_t left = r.left + static_cast<int32_t>(g.GetScale() * page.margins.left);
  EXPECT_EQ(dc.GetPixel(1, 1), colors.face);
  // Just beyond the lower right corner, where the page's shadow falls.
  EXPECT_EQ(dc.GetPixel(r.right + 2, r.bottom + 2), colors.shadow);
  EXPECT_EQ(dc.GetPixel(100, top + 5), MakeRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(dc.GetPixel(100, top), colors.shadow);
  EXPECT_EQ(dc.GetPixel(left, 150), colors.shadow);
  // Optional: when the variable names a file, the picture is also written there for viewing.
  // Without it the step is skipped.
  const char* out = std::getenv("VARENTOLIO_PREVIEW_PNG");
  if (out) {
    EXPECT_TRUE(dc.WritePng(out));
  }
  // No page: the background alone.
  CDeviceContext none(50, 50);
  DrawPagePreview(none, {0, 100584, {}}, true, colors);
  EXPECT_EQ(none.GetPixel(25, 25), colors.face);
}
