#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "display/view/ScrollZoomView.h"
#include "display/view/ViewRuler.h"
#include "platform/gfx/DeviceContext.h"

namespace {

std::vector<std::string> TextsOf(const TRulerScale& scale) {
  std::vector<std::string> texts;
  for (const TRulerLabel& label : scale.labels) texts.push_back(label.text);
  return texts;
}

std::vector<int32_t> PlacesOf(const TRulerScale& scale) {
  std::vector<int32_t> places;
  for (const TRulerLabel& label : scale.labels) places.push_back(label.at);
  return places;
}

TEST(ViewRuler, LabelSpacingAndTicksFollowTheUnit) {
  // 40 pixels a unit: every unit labelled, half and quarter ticks between.
  const TRulerScale wide = CViewRuler::ComputeScale(40, 0, 0, 200);
  EXPECT_EQ(PlacesOf(wide), (std::vector<int32_t>{0, 40, 80, 120, 160, 200}));
  EXPECT_EQ(TextsOf(wide), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(wide.halfTicks, (std::vector<int32_t>{-20, 20, 60, 100, 140, 180}));
  EXPECT_EQ(wide.quarterTicks, (std::vector<int32_t>{-10, 10, 30, 50, 70, 90, 110, 130, 150, 170, 190}));
  // 12 pixels a unit: every third unit, 36 pixels apart, no ticks.
  const TRulerScale narrow = CViewRuler::ComputeScale(12, 0, 0, 200);
  EXPECT_EQ(PlacesOf(narrow), (std::vector<int32_t>{0, 36, 72, 108, 144, 180, 216}));
  EXPECT_EQ(TextsOf(narrow), (std::vector<std::string>{"0", "3", "6", "9", "12", "15", "18"}));
  EXPECT_TRUE(narrow.halfTicks.empty());
  EXPECT_TRUE(narrow.quarterTicks.empty());
  // Other page units: one pixel a unit, a label every 30 pixels.
  EXPECT_EQ(CViewRuler::GetScaleUnit(1.0, 2), 1.0);
  EXPECT_EQ(PlacesOf(CViewRuler::ComputeScale(1, 0, 0, 70)), (std::vector<int32_t>{0, 30, 60}));
}

TEST(ViewRuler, LabelsCountOutwardFromThePageEdgeOnBothSides) {
  const struct {
    int32_t startOffset, pageOrigin;
    std::vector<std::string> texts;
    int32_t first;
  } cases[] = {
      {0, 120, {"3", "2", "1", "0", "1", "2"}, 0},
      {-30, 120, {"3", "2", "1", "0", "1", "2"}, -30},  // scrolled by 30: marks still on whole units from the edge
      {-400, 120, {"5", "6", "7", "8", "9", "10", "11", "12"}, -80},  // from a step before the strip
  };
  for (const auto& c : cases) {
    const TRulerScale scale = CViewRuler::ComputeScale(40, c.startOffset, c.pageOrigin, 190);
    EXPECT_EQ(TextsOf(scale), c.texts) << c.startOffset;
    ASSERT_FALSE(scale.labels.empty());
    EXPECT_EQ(scale.labels.front().at, c.first) << c.startOffset;
  }
}

TEST(ViewRuler, WithoutAZoomThereIsNoScaleAndNoDivision) {
  for (double unit : std::vector<double>{0.0, -1.0, NAN}) {
    const TRulerScale scale = CViewRuler::ComputeScale(unit, 0, 0, 1000);
    EXPECT_TRUE(scale.labels.empty());
    EXPECT_TRUE(scale.halfTicks.empty());
  }
  EXPECT_EQ(CViewRuler::GetScaleUnit(0.0, 1), 0.0);
}

// A view over one A4 page whose edge lies at the document's origin, in
// centimetres, scrolled by whatever the test sets.
class CPageView : public CScrollZoomView {
 public:
  CPageView() {
    SetMargins(20, 20);
    SetClientSize({420, 320});
  }
  TGfxSize GetPageSize() const override { return {21000, 29700}; }
  TGfxPoint GetPageOrigin(bool scaled) const override {
    return scaled ? TGfxPoint{TruncToInt(origin.x * GetZoom() / 100), TruncToInt(origin.y * GetZoom() / 100)} : origin;
  }
  void OnUpdate() override {
    SetScrollSizes(TruncToInt(30000 * GetZoom() / 100), TruncToInt(40000 * GetZoom() / 100), 1, 10);
  }
  TGfxPoint origin{1800, 1800};
};

class ViewRulerOnAView : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreatePropertySet(false);
    settings.DeclareInt(48, false, 1);
    before = SetAppSettings(&settings);
    ruler.SetOwner(&view);
  }
  void TearDown() override { SetAppSettings(before); }
  // A centimetre is 40 pixels.
  void Zoom() {
    view.SetZoom(40.0 * 100 / 3600, 0, 0);
    view.OnUpdate();
  }

  IPropertiesOwner settings;
  IPropertiesOwner* before = nullptr;
  CPageView view;
  CViewRuler ruler{CViewRuler::kHorizontal};
};

TEST_F(ViewRulerOnAView, MarkersArePickedInTheirHalfAndStopAtThePageEdge) {
  Zoom();
  // 1 cm from the page's edge, which lies 0.5 cm into the document: pixel 20 + 20 + 40.
  ruler.AddGreenMarker(3600, 7, 0, 0);
  ruler.AddGreenMarker(-50, 8, 1, 0);
  EXPECT_EQ(ruler.GetMarkers().back().position, 0);
  EXPECT_FALSE(ruler.BeginDrag(82, 5));   // the other half
  EXPECT_FALSE(ruler.BeginDrag(90, 15));  // 10 pixels away
  EXPECT_FALSE(ruler.EndDrag().has_value());
  ASSERT_TRUE(ruler.BeginDrag(82, 15));
  EXPECT_EQ(ruler.GetDraggedId(), 7);
  ruler.Drag(120);
  EXPECT_EQ(ruler.GetMarkers().front().position, TruncToInt((120 - 20 - 20) * 100 / view.GetZoom()));
  ruler.Drag(0);  // left of the page's edge
  EXPECT_EQ(ruler.EndDrag(), (TRulerMarkerMove{7, 0}));
  EXPECT_EQ(ruler.GetDraggedId(), 0);
  // A marker gone before the drag ends tells nothing.
  ASSERT_TRUE(ruler.BeginDrag(40, 5));
  ruler.ClearMarkers();
  EXPECT_FALSE(ruler.EndDrag().has_value());
}

TEST_F(ViewRulerOnAView, DrawsThePageBandScaleAndMarkersIntoItsStrip) {
  const TRulerColors colors;
  {
    // Before the first zoom: the strip and its corner only.
    CDeviceContext strip(420, 20);
    ruler.AddGreenMarker(3600, 7, 0, 0);
    EXPECT_FALSE(ruler.BeginDrag(80, 15));
    ruler.DrawRuler(strip, colors);
    for (int32_t x : {25, 60, 100, 300}) EXPECT_EQ(strip.GetPixel(x, 15), colors.face) << x;
    EXPECT_EQ(strip.GetPixel(100, 19), colors.shadow);
  }
  Zoom();
  CDeviceContext strip(420, 20);
  ruler.DrawRuler(strip, colors);
  const COLORREF white = MakeRgb(255, 255, 255);
  EXPECT_EQ(strip.GetPixel(30, 15), colors.face);  // before the page
  EXPECT_EQ(strip.GetPixel(70, 15), white);        // on the page
  EXPECT_EQ(strip.GetPixel(80, 14), MakeRgb(0, 196, 0));
  EXPECT_EQ(strip.GetPixel(100, 10), MakeRgb(0, 0, 0));  // the half tick 1.5 cm from the edge
  EXPECT_EQ(strip.GetPixel(95, 10), white);
  EXPECT_EQ(strip.GetPixel(10, 10), colors.face);  // the corner
}

}  // namespace
