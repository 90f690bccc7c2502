/*
 * Checks by worked numbers the arithmetic behind a scrolled list of parameter rows: the rectangles
 * of one row, how many whole rows a height holds, the first row after a scroll notice, and the
 * position a slider notice carries.
 */
#include <gtest/gtest.h>

#include "playback/vst/NativeEffectParamsLayout.h"

TEST(NativeEffectParamsLayout, RowPiecesSitAtHundredthsOfTheWidthLessTheGaps) {
  // g = (412 - 12) / 100 = 4.
  const TParamRowLayout row = LayoutParamRow(412, 24);
  EXPECT_EQ(row.name, (TGfxRect{2, 4, 142, 20}));
  EXPECT_EQ(row.minimum, (TGfxRect{147, 4, 186, 20}));
  // The slider spans 45g + 11 to 70g + 10: 191 to 290 for g = 4, and 101 to 150 for g = 2 below.
  EXPECT_EQ(row.slider, (TGfxRect{191, 4, 290, 20}));
  EXPECT_EQ(row.maximum, (TGfxRect{295, 4, 334, 20}));
  EXPECT_EQ(row.value, (TGfxRect{339, 2, 378, 20}));
  EXPECT_EQ(row.unit, (TGfxRect{383, 4, 422, 20}));
  // Truncated: 311 - 12 gives g = 2, not 2.99.
  EXPECT_EQ(LayoutParamRow(311, 24).slider, (TGfxRect{101, 4, 150, 20}));
}

TEST(NativeEffectParamsLayout, APanelShowsTheWholeRowsThatFit) {
  EXPECT_EQ(CountParamRows(100, 0, 3), 3);
  EXPECT_EQ(CountParamRows(100, 0, 10), 4);
  EXPECT_EQ(CountParamRows(100, 6, 10), 4);
  // From row 8 of ten just two remain, fewer than the four that fit.
  EXPECT_EQ(CountParamRows(100, 8, 10), 2);
  EXPECT_EQ(CountParamRows(23, 0, 10), 0);
  EXPECT_EQ(CountParamRows(100, 0, 0), 0);
}

TEST(NativeEffectParamsLayout, ScrollingStopsAtTheLastFullPage) {
  // Ten parameters, four rows: the first shown runs from 0 to 6.
  struct {
    // The last page starts at 10 - 4 = 6, so a page down from 4 stops at 6, not 8. Notice 8 leaves
    // the first row at 2 although the thumb says 3.
    int32_t notice, thumb, first, expected;
  } const cases[] = {
      {kScrollLineDown, 0, 0, 1}, {kScrollLineUp, 0, 0, 0},     {kScrollPageDown, 0, 0, 4},
      {kScrollPageDown, 0, 4, 6}, {kScrollPageUp, 0, 6, 2},     {kScrollPageUp, 0, 2, 0},
      {kScrollThumbTrack, 5, 0, 5}, {kScrollThumbPosition, 9, 0, 6}, {kScrollBottom, 0, 0, 6},
      {kScrollTop, 0, 5, 0},      {8, 3, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollParams(c.notice, c.thumb, c.first, 10, 4), c.expected) << c.notice << " from " << c.first;
  }
  // Everything in view: nowhere to scroll.
  EXPECT_EQ(ScrollParams(kScrollLineDown, 0, 0, 3, 3), 0);
}

TEST(NativeEffectParamsLayout, SliderNoticesWithoutAPositionMoveNothingThemselves) {
  EXPECT_EQ(SliderPositionOf(kScrollThumbTrack, 37), 37);
  EXPECT_EQ(SliderPositionOf(kScrollThumbPosition, 140), 100);
  EXPECT_EQ(SliderPositionOf(kScrollThumbTrack, -3), 0);
  EXPECT_EQ(SliderPositionOf(kScrollTop, 50), 0);
  EXPECT_EQ(SliderPositionOf(kScrollBottom, 50), 100);
  // Empty rather than 0, because 0 is a real position, so a caller must test for it before use.
  EXPECT_EQ(SliderPositionOf(kScrollLineDown, 50), std::nullopt);
  EXPECT_EQ(SliderPositionOf(9, 50), std::nullopt);
}
