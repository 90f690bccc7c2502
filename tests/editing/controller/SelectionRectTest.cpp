// The rubber band of a drag: how far it went and the bands to erase and draw.

#include <gtest/gtest.h>

#include "editing/controller/SelectionRect.h"

namespace {

TEST(SelectionRect, MovedFarBeyondFortyPixels) {
  struct TCase {
    int32_t dx;
    int32_t dy;
    bool far;
  };
  const TCase cases[] = {
      {40, 0, false}, {41, 0, true}, {-40, 0, false}, {-41, 0, true}, {0, 40, false},
      {0, -41, true}, {40, 40, false}, {0, 0, false},
  };
  for (const TCase& c : cases) {
    CSelectionRect band;
    band.Begin(100, 200, 5000, 7000);
    band.MoveTo(100 + c.dx, 200 + c.dy, 0, 0);
    EXPECT_EQ(band.HasMovedFar(), c.far) << c.dx << ", " << c.dy;
  }
}

TEST(SelectionRect, KeepsStartCurrentAndDirection) {
  CSelectionRect band;
  band.Begin(10, 20, 1000, 2000);
  EXPECT_EQ(band.GetCurrentPosition(), band.GetStartPosition());
  band.MoveTo(30, 5, 3000, 500);
  EXPECT_EQ(band.GetStartPosition(), (TSelectionPosition{10, 20, 1000, 2000, 0}));
  EXPECT_EQ(band.GetCurrentPosition(), (TSelectionPosition{30, 5, 3000, 500, 0}));
  // The direction is what it was when last noted.
  EXPECT_FALSE(band.IsUpward());
  band.UpdateDirection();
  EXPECT_TRUE(band.IsUpward());
  band.MoveTo(30, 25, 0, 0);
  EXPECT_TRUE(band.IsUpward());
  band.UpdateDirection();
  EXPECT_FALSE(band.IsUpward());
}

TEST(SelectionRect, DragRectsGiveThePreviousBandFromTheSecondRequest) {
  CSelectionRect band;
  band.Begin(50, 60, 0, 0);
  band.MoveTo(80, 40, 0, 0);
  const TGfxRect clip{0, 0, 300, 200};
  const TDragRects first = band.GetDragRects(clip, 0, 0);
  EXPECT_EQ(first.current, (TGfxRect{50, 60, 80, 40}));  // corners as they are
  EXPECT_FALSE(first.previous.has_value());
  EXPECT_EQ(first.clip, clip);

  band.MoveTo(20, 90, 0, 0);
  // The view scrolled 15 pixels down and 5 right since.
  const TDragRects second = band.GetDragRects(clip, 5, 15);
  EXPECT_EQ(second.current, (TGfxRect{50, 60, 20, 90}));
  ASSERT_TRUE(second.previous.has_value());
  EXPECT_EQ(*second.previous, first.current);
  EXPECT_EQ(second.clip, (TGfxRect{-5, -15, 295, 185}));

  // No move: the previous band is the current one.
  const TDragRects third = band.GetDragRects(clip, 5, 15);
  ASSERT_TRUE(third.previous.has_value());
  EXPECT_EQ(*third.previous, (TGfxRect{50, 60, 80, 40}));
  EXPECT_EQ(third.clip, clip);
}

}  // namespace
