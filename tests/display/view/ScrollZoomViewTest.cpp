#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/view/ScrollZoomView.h"
#include "editing/undo/CommandIds.h"
#include "platform/gfx/DeviceContext.h"

namespace {

struct TMove {
  int32_t dx;
  int32_t dy;
  TGfxRect area;
};

// A view over a document of a fixed size in document units, with ruler
// strips like the score view's, that records what it asks its window to move.
class CRecordingView : public CScrollZoomView {
 public:
  explicit CRecordingView(TGfxSize client, int32_t margins = 20) {
    SetMargins(margins, margins);
    SetClientSize(client);
  }
  TGfxSize GetPageSize() const override { return page; }
  void OnUpdate() override {
    SetScrollSizes(TruncToInt(document.cx * GetZoom() / 100), TruncToInt(document.cy * GetZoom() / 100), 1,
                   TruncToInt(GetZoom() * 36));
  }
  std::vector<TMove> moves;
  TGfxSize document{21000, 29700 * 3};
  TGfxSize page{21000, 29700};

 protected:
  void ScrollWindow(int32_t dx, int32_t dy, const TGfxRect& area) override { moves.push_back({dx, dy, area}); }
};

TEST(ScrView, SizesGiveExtentUnitAndMaximumAndAResizeKeepsThePosition) {
  const struct {
    int32_t total, visible, extent, unit, maximum;
  } cases[] = {
      {100000, 1000, 99000, 4, 24750},  // beyond a thumb position: steps of 4 pixels
      {33760, 1000, 32760, 1, 32760},   // the largest extent in single pixels
      {33761, 1000, 32761, 2, 16380},
      {800, 1000, 0, 1, 0},             // smaller than the window: no bar
  };
  for (const auto& c : cases) {
    CRecordingView view({c.visible + 20, c.visible + 20});
    view.SetScrollSizes(c.total, c.total, 1, 10);
    EXPECT_EQ(view.GetScrollExtent().cy, c.extent) << c.total;
    EXPECT_EQ(view.GetUnits().cy, c.unit) << c.total;
    EXPECT_EQ(view.GetScrollBarMax().cy, c.maximum) << c.total;
    EXPECT_EQ(view.IsBarEnabled(CScrView::kVertBar), c.maximum > 0) << c.total;
  }
  // 40000 pixels over 1000: unit 2; a taller window gives unit 1 and keeps the pixel position.
  CRecordingView view({1020, 1020});
  view.SetScrollSizes(1000, 40000, 1, 10);
  ASSERT_EQ(view.GetUnits().cy, 2);
  view.ScrollTo(0, 20000);
  EXPECT_EQ(view.GetScrollPosition().y, 20000);
  EXPECT_EQ(view.GetBarPosition(CScrView::kVertBar), 10000);
  view.OnSize({1020, 8020});
  EXPECT_EQ(view.GetUnits().cy, 1);
  EXPECT_EQ(view.GetScrollPosition().y, 20000);
  EXPECT_EQ(view.GetBarPosition(CScrView::kVertBar), 20000);
}

TEST(ScrView, LinePageAndEndMovesAreClampedAndMoveTheStripsAlongTheirAxisOnly) {
  CRecordingView view({1020, 1020});
  view.SetScrollSizes(100000, 100000, 3, 7);
  const int32_t limit = view.GetMaxScrollPos(CScrView::kVertBar);
  EXPECT_GE(limit, view.GetScrollExtent().cy);
  EXPECT_FALSE(view.ScrollVert(CScrView::kLineUp, 0));  // already at the top
  EXPECT_TRUE(view.moves.empty());

  const struct {
    int32_t code, expected;
  } steps[] = {
      {CScrView::kLineDown, 4 * 7},
      {CScrView::kPageDown, 4 * 7 + 4 * 1000},
      {CScrView::kLineUp, 4 * 1000},
      {CScrView::kBottom, limit},
      {CScrView::kPageDown, limit},
      {CScrView::kTop, 0},
  };
  for (const auto& step : steps) {
    (void)view.ScrollVert(step.code, 0);  // false only when nothing moved, which the position shows
    EXPECT_EQ(view.GetScrollPosition().y, step.expected) << step.code;
    EXPECT_EQ(view.GetScrollPosition().x, 0);
  }
  // Each vertical move scrolled the content and the left strip, never the top one or the corner.
  ASSERT_FALSE(view.moves.empty());
  for (const TMove& move : view.moves) {
    EXPECT_EQ(move.dx, 0);
    EXPECT_TRUE((move.area == TGfxRect{20, 20, 1020, 1020}) || (move.area == TGfxRect{0, 20, 20, 1020}));
  }
  view.moves.clear();
  ASSERT_TRUE(view.ScrollHorz(CScrView::kLineDown, 0));
  ASSERT_EQ(view.moves.size(), 2u);
  EXPECT_EQ(view.moves[0].area, (TGfxRect{20, 20, 1020, 1020}));
  EXPECT_EQ(view.moves[1].area, (TGfxRect{20, 0, 1020, 20}));
  EXPECT_EQ(view.moves[1].dx, -12);
  EXPECT_EQ(view.moves[1].dy, 0);
  CDeviceContext dc(10, 10);
  view.OnPrepareDC(dc, false);
  EXPECT_EQ(dc.GetViewportOrg(), (TGfxPoint{20 - 12, 20}));
  view.OnPrepareDC(dc, true);
  EXPECT_EQ(dc.GetViewportOrg(), (TGfxPoint{20, 20}));
}

TEST(ScrollZoomView, ZoomIsClampedToItsRange) {
  CRecordingView view({1000, 800});
  const struct {
    double asked, stored;
  } cases[] = {{20, 14.11111111111111}, {0.1, 0.2160763888888889}, {1.5, 1.5}, {-3, 0.2160763888888889},
               {NAN, 14.11111111111111}};
  for (const auto& c : cases) {
    view.SetZoom(c.asked, 0, 0);
    EXPECT_EQ(view.GetZoom(), c.stored) << c.asked;
  }
}

TEST(ScrollZoomView, CalibratedPresetsMarkAndEnableTheirCommands) {
  EXPECT_DOUBLE_EQ(GetZoomCalibrationFactor(4.3, 0), 90.0936);
  EXPECT_DOUBLE_EQ(GetZoomCalibrationFactor(4.3, 1), 4.3 * 28.346456692913385);
  EXPECT_EQ(GetZoomCalibrationFactor(4.3, 2), 0.0);
  // No settings store: the default calibration in inches.
  ASSERT_DOUBLE_EQ(GetZoomCalibrationFactor(), 90.0936);

  CRecordingView view({1000, 800});
  view.OnZoomCommand(40279);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 100 / 90.0936);
  EXPECT_NEAR(view.GetZoomPercent(), 100, 1e-9);
  const struct {
    int32_t id;
    bool enabled, marked;
  } items[] = {{40270, false, false}, {40274, false, false}, {40275, true, false}, {40279, true, true},
               {40282, true, false},  {40283, false, false}, {40284, true, false}, {40286, true, false}};
  for (const auto& item : items) {
    const TZoomCommandState state = view.OnUpdateZoomCommand(item.id);
    EXPECT_EQ(state.enabled, item.enabled) << item.id;
    ASSERT_TRUE(state.radio.has_value()) << item.id;
    EXPECT_EQ(*state.radio, item.marked) << item.id;
  }
  // A zoom between presets leaves the marks as they are.
  view.SetZoom(1.2, 0, 0);
  EXPECT_FALSE(view.OnUpdateZoomCommand(40279).radio.has_value());
  view.OnZoomCommand(40286);
  EXPECT_EQ(view.GetZoom(), CScrollZoomView::kMaxZoom);
}

TEST(ScrollZoomView, WheelScrollsALineOrZoomsAboutTheMiddleByAQuarterOctave) {
  CRecordingView view({1020, 820});
  view.SetZoom(1.0, 0, 0);
  view.OnUpdate();
  view.HandleMouseMove(0, {300, 400});
  view.OnMouseWheel(false, -120);
  EXPECT_EQ(view.GetScrollPosition().y, 36);  // one line of trunc(zoom × 36)
  view.OnMouseWheel(false, -480);             // one line whatever the delta
  EXPECT_EQ(view.GetScrollPosition().y, 72);
  view.OnMouseWheel(false, 120);
  EXPECT_EQ(view.GetScrollPosition().y, 36);

  view.SetZoom(10.0, 0, 0);
  view.OnUpdate();
  view.ScrollTo(0, 3000);
  const TGfxPoint centre = view.GetVisibleCentre(false);
  view.OnMouseWheel(true, 120);  // turned away from the user
  EXPECT_DOUBLE_EQ(view.GetZoom(), 10.0 * CScrollZoomView::kZoomStep);
  // The document line that was in the middle stays there, within a pixel of rounding.
  EXPECT_NEAR(view.GetVisibleCentre(false).y, centre.y, 100 / view.GetZoom() + 1);
  for (int i = 0; i < 4; ++i) view.OnMouseWheel(true, -120);
  EXPECT_NEAR(view.GetZoom(), 10.0 / std::pow(CScrollZoomView::kZoomStep, 3), 1e-12);
  EXPECT_EQ(view.GetLastMousePosition(), (TGfxPoint{300, 400}));
}

TEST(ScrollZoomView, SmallBandZoomsInAboutItsMiddleAndALargeOneFillsTheWindow) {
  CRecordingView view({1020, 820});
  view.SetZoom(1.0, 0, 0);
  view.OnUpdate();
  // 40 pixels across and down: a click, zoomed by √2 about (4000, 6000).
  view.ZoomToRect({{100, 100}, {3000, 5000}, {140, 140}, {5000, 7000}}, 0);
  EXPECT_DOUBLE_EQ(view.GetZoom(), std::sqrt(2.0));
  // 41 pixels: the band is zoomed to, its narrower side filling the window (1000 × 800 pixels).
  const struct {
    TGfxPoint start, current;
    double zoom;
  } bands[] = {
      {{2000, 3000}, {42000, 3500}, 1000.0 / 40000 * 100},  // the width limits
      {{6000, 3000}, {2000, 83000}, 800.0 / 80000 * 100},   // the height limits, corners in any order
      {{2000, 3000}, {2000, 83000}, 800.0 / 80000 * 100},   // no width: the height alone
      {{2000, 3000}, {42000, 3000}, 1000.0 / 40000 * 100},  // no height: the width alone
  };
  for (const auto& band : bands) {
    view.SetZoom(1.0, 0, 0);
    view.OnUpdate();
    view.ZoomToRect({{100, 100}, band.start, {141, 120}, band.current}, 0);
    EXPECT_DOUBLE_EQ(view.GetZoom(), band.zoom) << band.current.x;
  }
  // Fit the page width: 21000 units over 1000 pixels, the page top at the window top.
  view.SetZoom(1.0, 0, 0);
  view.OnUpdate();
  view.OnZoomCommand(cmd::kFitPageWidth);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 1000.0 / 21000 * 100);
  EXPECT_EQ(view.GetScrollPosition().y, 0);
  // Fit the whole page: 29700 units over 800 pixels.
  view.OnZoomCommand(cmd::kFitWholePage);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 800.0 / 29700 * 100);
}

TEST(ScrollZoomView, CentringClampsToTheDocument) {
  CRecordingView view({1020, 820});
  view.SetZoom(10.0, 0, 0);
  view.OnUpdate();
  view.CenterOn(5000, 5000, 0, false);
  EXPECT_EQ(view.GetScrollPosition(), (TGfxPoint{view.GetMaxScrollPos(CScrView::kHorzBar), 5000 - 410}));
  view.CenterOn(100, 700, 2, false);
  EXPECT_EQ(view.GetScrollPosition(), (TGfxPoint{100, 700}));
  view.CenterOn(1000000, 1000000, 2, false);
  EXPECT_EQ(view.GetScrollPosition().y, view.GetMaxScrollPos(CScrView::kVertBar));
}

}  // namespace
