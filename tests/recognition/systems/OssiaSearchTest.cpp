// The ossia search of one measure on small drawn pages: what it takes for a
// short stave above the measure, and what it leaves alone.

#include "recognition/systems/OssiaSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/systems/MeasureSpan.h"

namespace {

// Lines drawn 3 pixels thick from here cover rows 400 to 402, so the records below use the middle
// row, 401.
constexpr int kStaveTop = 400;
constexpr int kStaveSpacing = 20;

// One page to search: draw adds ink to a page that already holds the measured stave, and found is
// the expected answer.
struct TOssiaCase {
  const char* name;
  std::function<void(CPageDrawer&)> draw;
  std::vector<TStaveRecord> above;  // staves of the table above the stave
  bool found;
};

// A short stave whose bottom line lies gap rows above the measured stave.
std::function<void(CPageDrawer&)> Ossia(int spacing, int gap, int x0 = 420, int x1 = 690, int lines = 5) {
  // Captures by value, because the drawing runs after this call has returned. With spacing 14, a
  // gap of 60 and five lines, the top line starts at row 400 - 60 - 56 = 284 and the bottom one at
  // 340.
  return [=](CPageDrawer& drawer) { drawer.Stave(kStaveTop - gap - (lines - 1) * spacing, spacing, 2, x0, x1, lines); };
}

}  // namespace

TEST(OssiaSearch, AShortStaveAboveTheMeasureIsAnOssia) {
  const TOssiaCase cases[] = {
      {"three spacings above, smaller", Ossia(14, 3 * kStaveSpacing), {}, true},
      {"as large as the stave", Ossia(kStaveSpacing, 3 * kStaveSpacing), {}, true},
      {"larger than the stave", Ossia(24, 3 * kStaveSpacing), {}, false},
      {"six spacings above", Ossia(14, 6 * kStaveSpacing), {}, false},
      {"fewer lines than the stave", Ossia(14, 3 * kStaveSpacing, 420, 690, 4), {}, false},
      {"as long as the stave", Ossia(14, 3 * kStaveSpacing, 100, 1100), {}, false},
      {"ledger lines of notes",
       [](CPageDrawer& drawer) {
         // Seven stacks of five strokes at the stave's own spacing. Their rows match a stave's
         // lines, but each stroke is 26 columns wide with 14 empty columns before the next.
         for (int x = 410; x < 690; x += 40) {
           for (int k = 1; k <= 5; ++k) {
             const int y = kStaveTop - k * kStaveSpacing;
             drawer.Rect(x, y, x + 26, y + 3);
           }
         }
       },
       {},
       false},
      {"a stave of the table",
       Ossia(14, 3 * kStaveSpacing),
       {fixtures::MakeStave(kStaveTop - 60 - 56, 5, 14, 420, 690)},
       false},
  };
  for (const TOssiaCase& c : cases) {
    SystemPage drawn(1200, 800);
    drawn.drawer.Stave(kStaveTop, kStaveSpacing, 3, 100, 1100);
    c.draw(drawn.drawer);
    TStaveTable given{};
    for (const TStaveRecord& stave : c.above) given.staves[given.count++] = stave;
    // The measured stave follows the staves above it, so its index is their number: 1 in the last
    // case, 0 in the others.
    const int d = given.count;
    given.staves[given.count++] = fixtures::MakeStave(kStaveTop + 1, 5, kStaveSpacing, 100, 1100);
    // Fifths of a pixel, matching the 3-pixel lines drawn above.
    given.staves[d].lineWeight = 15;
    const TStaveTable& staves = drawn.Load(given);
    TMeasureSpan span{};
    // Row 482 is one past the middle of the bottom line, 401 + 80 = 481.
    span.rect.Set(403, kStaveTop + 1, 700, kStaveTop + 82);
    TStaveRecord ossia{};
    EXPECT_EQ(FindOssiaAbove(drawn.pageRun.State().rleImage, 1200, 800, span, staves, d, ossia), c.found)
        << c.name;
  }
}

// The search has to follow the lines beyond the measure it was given: the record ends at column
// 900 although the span stops at 700.
TEST(OssiaSearch, TheOssiasRecordHoldsItsLinesAndColumns) {
  SystemPage drawn(1200, 800);
  drawn.drawer.Stave(kStaveTop, kStaveSpacing, 3, 100, 1100);
  // Lines two pixels thick at rows 284, 298, ... 340, from x 420 to 690,
  // running on past the measure's end at 700 into the next measure.
  Ossia(14, 3 * kStaveSpacing, 420, 900)(drawn.drawer);
  TStaveTable given{};
  given.count = 1;
  given.staves[0] = fixtures::MakeStave(kStaveTop + 1, 5, kStaveSpacing, 100, 1100);
  const TStaveTable& staves = drawn.Load(given);
  TMeasureSpan span{};
  span.rect.Set(403, kStaveTop + 1, 700, kStaveTop + 82);
  TStaveRecord ossia{};
  ASSERT_TRUE(FindOssiaAbove(drawn.pageRun.State().rleImage, 1200, 800, span, staves, 0, ossia));
  EXPECT_EQ(ossia.xStart, 420);
  EXPECT_EQ(ossia.xEnd, 900);
  EXPECT_EQ(ossia.lineSpacing, 14);
  // Two pixels, in fifths of a pixel.
  EXPECT_EQ(ossia.lineWeight, 10);
  EXPECT_EQ(ossia.sampleCount, 2);
  EXPECT_EQ(ossia.samples[0].x, 420);
  EXPECT_EQ(ossia.samples[1].x, 900);
  // The lines are level, so the samples at both ends hold the same rows. Each is the upper row of
  // a 2-pixel line, from 284 down to 284 + 4 * 14 = 340.
  for (const TStaffLines& sample : {ossia.samples[0], ossia.samples[1]}) {
    ASSERT_EQ(sample.count, 5);
    for (int l = 0; l < 5; ++l) EXPECT_EQ(sample.y[l], 284 + 14 * l) << l;
  }
}
