/*
 * Checks the profile repair and the wavy vertical line test on small hand-made inputs. The repair
 * cases run on plain arrays, where a negative entry is a gap to fill. The line cases draw a stroke
 * on a blank page and hand a rectangle around it to a shared helper, which loads an empty stave
 * table before testing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/page/ProfileOps.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/SystemPage.h"

namespace {

// The work buffer holds two entries per row of the rectangle, so 170 rows give 340 entries and a
// last argument of 34. The rectangle goes by reference because a successful test narrows it.
bool IsWavy(SystemPage& drawn, RECT& rect) {
  drawn.Load(TStaveTable{});
  std::vector<int16_t> work(static_cast<size_t>(2 * (rect.bottom - rect.top)));
  return CWavyLineTest(drawn.pageRun.State()).IsWavyVerticalLine(rect, work, INT_MAX / 4, (rect.bottom - rect.top) / 5);
}

}  // namespace

TEST(RepairProfile, GapsAreFilledAlongTheLineBetweenTheirNeighbours) {
  struct Case {
    std::vector<int16_t> in;
    std::vector<int16_t> out;
  };
  const Case cases[] = {
      {{4, -1, -1, 10}, {4, 6, 8, 10}},
      {{-1, -1, 8}, {0, 4, 8}},     // nothing valid before: from 0 at index 0
      {{6, -1, -1}, {6, 3, 2}},     // after the last valid entry towards 0
      {{3, 3, 3}, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> values = c.in;
    // With repair off the limit of 0 drops nothing: 4 and 10 stay, and the gap between them rises
    // by 2 per entry.
    RepairProfile(values.data(), static_cast<int>(values.size()), 0, false);
    EXPECT_EQ(values, c.out);
  }
}

TEST(RepairProfile, WithRepairOutliersAndJumpsAreReplacedFirst) {
  // 30 exceeds the limit; the jump from 5 to 12 drops the 12.
  std::vector<int16_t> values{4, 4, 30, 4, 5, 12, 5, 5};
  RepairProfile(values.data(), static_cast<int>(values.size()), 20, true);
  EXPECT_EQ(values, (std::vector<int16_t>{4, 4, 4, 4, 5, 5, 5, 5}));
}

TEST(WavyVerticalLine, AStraightLineIsNotWavy) {
  SystemPage drawn(400, 400);
  drawn.page.FillRect(200, 100, 204, 250);
  RECT rect{190, 100, 214, 250};
  EXPECT_FALSE(IsWavy(drawn, rect));
}

TEST(WavyVerticalLine, ARectangleWiderThanHalfItsHeightFailsAtOnce) {
  SystemPage drawn(400, 400);
  drawn.drawer.Arpeggio(200, 100, 250, 5, 2.5, 18);
  // 160 wide against a height of 150, so well over the half, 75.
  RECT wide{120, 100, 280, 250};
  EXPECT_FALSE(IsWavy(drawn, wide));
}

TEST(WavyVerticalLine, AnArpeggioIsWavyAndItsRectangleShrinksToTheLine) {
  SystemPage drawn(400, 400);
  drawn.drawer.Arpeggio(200, 100, 250, 5, 2.5, 18);
  RECT rect{180, 90, 222, 260};
  ASSERT_TRUE(IsWavy(drawn, rect));
  EXPECT_EQ(rect.top, 100);
  EXPECT_EQ(rect.bottom, 250);
  EXPECT_GE(rect.left, 192);
  EXPECT_LE(rect.left, 196);
  EXPECT_GE(rect.right, 204);
  EXPECT_LE(rect.right, 208);
  // The barline detection's form of the test agrees.
  EXPECT_TRUE(CWavyLineTest(drawn.pageRun.State()).IsWavyBarline(180, 90, 222, 260));
}

TEST(WavyVerticalLine, OneWhiteRowInTheMiddleFailsIt) {
  SystemPage drawn(400, 400);
  drawn.drawer.Arpeggio(200, 100, 250, 5, 2.5, 18);
  // Row 175 is cleared across the rectangle's full width, splitting the line.
  drawn.drawer.Erase(150, 175, 250, 176);
  RECT rect{180, 90, 222, 260};
  EXPECT_FALSE(IsWavy(drawn, rect));
}
