/*
 * Draws on small device contexts and checks the result through FindInk's bounding box of dark
 * pixels, GetPixel, text measurements or the whole image's bytes. Pens, brushes, fonts, raster
 * modes and clips are selected into a context first and stay in force for later calls, so the
 * order of calls matters. The expectations rest on white as the starting colour. The edges of an
 * ink box are inclusive, while a rectangle passed in leaves out its right and bottom.
 */
#include <gtest/gtest.h>

#include "platform/gfx/DeviceContext.h"
#include "support/Ink.h"

namespace {

TEST(DeviceContextTest, ShapesLeaveRightAndBottomEdgesOut) {
  CDeviceContext dc(20, 20);
  dc.FillSolidRect({2, 3, 6, 8}, 0);
  TInkBox box = FindInk(dc, IsDark);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 7);

  CDeviceContext lines(20, 20);
  lines.SelectPen({0, 1, EPenStyle::kSolid});
  lines.MoveTo(4, 2);
  // The end point is not drawn: from y = 2 to 9 the last dark row is 8.
  lines.LineTo(4, 9);
  box = FindInk(lines, IsDark);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.bottom, 8);
  EXPECT_EQ(box.Width(), 1);

  CDeviceContext outline(20, 20);
  outline.SelectPen({0, 1, EPenStyle::kSolid});
  outline.SelectBrush({0xffffff, true});
  outline.Rectangle({1, 1, 11, 6});
  box = FindInk(outline, IsDark);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 5);
  EXPECT_EQ(outline.GetPixel(5, 3), 0xffffffu);  // a hollow brush leaves the inside
}

TEST(DeviceContextTest, XorTwiceRestoresEveryByte) {
  CDeviceContext dc(120, 80);
  dc.FillSolidRect({10, 10, 70, 50}, MakeRgb(200, 30, 90));
  dc.SelectFont(CGfxFont::Create({-24, 0, 700, false, false, "Arial"}));
  dc.SetBkMode(EBkMode::kTransparent);
  dc.TextOut(5, 5, "Ag");
  const std::vector<unsigned char> before = ImageBytes(dc);

  // Sets the mode before anything is drawn. The shapes cross each other and the block already
  // there, so a pixel may change several times in one pass and must still come back after the
  // second.
  auto draw = [&](ERop2 rop) {
    dc.SetROP2(rop);
    dc.SelectPen({MakeRgb(255, 255, 255), 2, EPenStyle::kSolid});
    dc.SelectBrush({MakeRgb(12, 200, 40), false});
    dc.Polygon({{5, 5}, {100, 20}, {40, 70}});
    dc.Ellipse({60, 10, 110, 60});
    dc.MoveTo(0, 79);
    dc.LineTo(119, 0);
    dc.SetTextColor(MakeRgb(0, 0, 255));
    dc.TextOut(30, 40, "Xor");
  };
  for (ERop2 rop : {ERop2::kXorPen, ERop2::kNot}) {
    draw(rop);
    // Guards against a mode that draws nothing, which would pass the comparison below.
    EXPECT_NE(ImageBytes(dc), before);
    draw(rop);
    EXPECT_EQ(ImageBytes(dc), before);
  }
}

TEST(DeviceContextTest, FontHeightsFollowTheCellAndCharacterRule) {
  // A negative height gives the em size itself; a positive one covers ascent plus descent, so its
  // em size comes out below 20.
  auto character = CGfxFont::Create({-20, 0, 0, false, false, "Times New Roman"});
  auto cell = CGfxFont::Create({20, 0, 0, false, false, "Times New Roman"});
  ASSERT_TRUE(character && cell);
  EXPECT_DOUBLE_EQ(character->GetEmSize(), 20.0);
  EXPECT_NEAR(cell->GetAscent() + cell->GetDescent(), 20.0, 1e-9);
  EXPECT_LT(cell->GetEmSize(), 20.0);

  CDeviceContext dc(10, 10);
  dc.SelectFont(cell);
  EXPECT_EQ(dc.GetTextExtent("x").cy, 20);
}

TEST(DeviceContextTest, StoredFaceNamesResolveToMetricCompatibleFaces) {
  CDeviceContext dc(10, 10);
  auto width = [&](const char* face) {
    dc.SelectFont(CGfxFont::Create({-40, 0, 0, false, false, face}));
    return dc.GetTextExtent("Metric widths").cx;
  };
  EXPECT_EQ(width("Arial"), width("Liberation Sans"));
  EXPECT_EQ(width("MS Sans Serif"), width("Liberation Sans"));
  EXPECT_EQ(width("Times New Roman"), width("Liberation Serif"));
  EXPECT_NE(width("Times New Roman"), width("Arial"));
}

TEST(DeviceContextTest, TextAlignsOnTheGivenPoint) {
  struct TCase {
    uint32_t align;
    int expectedLeftOrRight;  // -1: ink ends left of x, +1: starts right of x, 0: centred
  };
  for (TCase c :
       {TCase{TA_BASELINE | TA_LEFT, 1}, TCase{TA_BASELINE | TA_RIGHT, -1}, TCase{TA_BASELINE | TA_CENTER, 0}}) {
    CDeviceContext dc(200, 60);
    dc.SelectFont(CGfxFont::Create({-30, 0, 0, false, false, "Arial"}));
    dc.SetBkMode(EBkMode::kTransparent);
    dc.SetTextAlign(c.align);
    dc.TextOut(100, 40, "HHH");
    const TInkBox box = FindInk(dc, IsDark);
    // An empty box has no edges worth comparing, so the test stops here.
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.bottom, 40);  // capitals stand on the baseline
    EXPECT_GE(box.bottom, 38);
    if (c.expectedLeftOrRight > 0) {
      EXPECT_GE(box.left, 100);
    } else if (c.expectedLeftOrRight < 0) {
      EXPECT_LT(box.right, 100);
    } else {
      EXPECT_NEAR(box.CentreX(), 100, 2);
    }
  }
}

TEST(DeviceContextTest, ClipRegionsKeepDrawingInsideTheirUnion) {
  CDeviceContext dc(50, 20);
  dc.SelectClipRects({{5, 0, 10, 20}, {30, 0, 35, 20}});
  // The box spans both strips and the gap from 10 to 30, yet pixel 20 stays white below: drawing
  // follows the strips, not the box.
  EXPECT_EQ(dc.GetClipBox(), (TGfxRect{5, 0, 35, 20}));
  dc.FillSolidRect({0, 0, 50, 20}, 0);
  EXPECT_EQ(dc.GetPixel(4, 5), 0xffffffu);
  EXPECT_EQ(dc.GetPixel(5, 5), 0u);
  EXPECT_EQ(dc.GetPixel(20, 5), 0xffffffu);
  EXPECT_EQ(dc.GetPixel(34, 5), 0u);
  dc.SelectNoClip();
  dc.FillSolidRect({0, 0, 50, 20}, 0);
  EXPECT_EQ(dc.GetPixel(20, 5), 0u);
}

}  // namespace
