/*
 * Checks the status bar formatters, each of which returns a pane number together with the text for
 * that pane.
 */
#include <gtest/gtest.h>

#include "display/view/ScoreViewStatus.h"

namespace {

TEST(ScoreViewStatus, TextsGoToTheirPanes) {
  EXPECT_EQ(FormatPageNumber(1, 3), (TStatusText{1, "Page 1 / 3"}));
  EXPECT_EQ(FormatZoomPercent(100), (TStatusText{9, "100%"}));
  EXPECT_EQ(FormatZoomPercent(8), (TStatusText{9, "  8%"}));
  EXPECT_EQ(FormatStatusText("Ready"), (TStatusText{3, " Ready"}));
}

TEST(ScoreViewStatus, CursorPositionIsMeasuredFromThePageCornerInPageUnits) {
  const TGfxPoint origin{1000, 2000};
  // 9144 units make an inch and 3600 a centimetre, so 7200 reads 2.0 cm. Inches get two decimals,
  // centimetres one, and unit code 2 gives an empty text.
  const struct {
    TGfxPoint point;
    int32_t units;
    const char* text;
  } cases[] = {
      {{1000 + 9144, 2000}, 0, " 1.00,0.00 inches"},
      {{1000 + 3600, 2000 + 7200}, 1, " 1.0,2.0 cm"},
      {{1000 - 3600, 2000 - 1800}, 1, " 1.0,0.5 cm"},  // left of and above the page: distances
      {{1000 + 3600, 2000}, 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCursorPosition(c.point, origin, c.units), (TStatusText{2, c.text}));
}

}  // namespace
