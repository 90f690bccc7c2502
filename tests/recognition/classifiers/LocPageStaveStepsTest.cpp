/*
 * Exercises single stave steps of LocPage on small drawn pages: finder widths, line ink, jump
 * candidates, coda strokes and added staves. A test draws with AddStave or Fill and then calls
 * Build before it asks the page object anything; the finder widths need a Scan as well. The stave
 * table and zone profile are reached through the drawn page and handed to the steps, and adding a
 * stave changes that table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/stems/StemFixtures.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocPage.h"

using stemfixtures::TDrawnPage;

namespace {

TEST(LocPageStaveSteps, FinderBTakesTwoColumnsMoreThanTheDefaultWidth) {
  TDrawnPage page(600, 400);
  page.AddStave(200, 20, 14);
  page.Build();
  page.Scan(0);
  // trunc((14 / 5 + 2) * 1.3) = 5, raised to 6.
  EXPECT_EQ(page.page.GetFinderA().GetMaxWidth(), 6);
  EXPECT_EQ(page.page.GetFinderB().GetMaxWidth(), 8);
  // A spacing of 40 gives (40 / 5 + 2) * 1.3 = 13, above the minimum of 6, so this page tests the
  // formula and the first one the minimum.
  TDrawnPage wide(600, 400);
  wide.AddStave(200, 20, 40);
  wide.Build();
  wide.Scan(0);
  EXPECT_EQ(wide.page.GetFinderA().GetMaxWidth(), 13);
  EXPECT_EQ(wide.page.GetFinderB().GetMaxWidth(), 15);
}

TEST(LocPageStaveSteps, LineBoxesAreAThirdOfTheSpacingHigh) {
  // Lines nine rows thick fill every box: the median ink is the box's area.
  for (const auto& [spacing, height] : {std::pair{20, 7}, std::pair{12, 4}}) {
    TDrawnPage page(600, 400);
    const int n = page.AddStave(100, spacing, 10, 50, 550, 0);
    // Rows -4 to +4 about each line are inked, more than a box's 7 or 4 rows. A box is one spacing
    // wide, so the expected ink is 20 * 7 = 140 and 12 * 4 = 48.
    for (int l = 0; l < 5; ++l) page.Fill(50, 100 + l * spacing - 4, 550, 100 + l * spacing + 5);
    page.Build();
    EXPECT_EQ(page.page.MeasureStaveLines(n, page.table->staves[n], page.zoneProfile), spacing * height) << spacing;
  }
}

TEST(LocPageStaveSteps, AStaveWhoseLineBoxesAllLieOffThePageHasNoLineInk) {
  TDrawnPage page(600, 400);
  const int n = page.AddStave(100);
  page.Build();
  TStaveRecord off = fixtures::MakeStave(-300, 5, 20, 50, 550);
  EXPECT_EQ(page.page.MeasureStaveLines(n, off, page.zoneProfile), 0);
  // The stave drawn on the same page does measure ink, so the 0 above comes from the position of
  // the record and not from an empty page.
  EXPECT_GT(page.page.MeasureStaveLines(n, page.table->staves[n], page.zoneProfile), 0);
}

TEST(LocPageStaveSteps, AJumpCandidateMustBeASpacingAndAHalfHigh) {
  TDrawnPage page(600, 400);
  page.AddStave(200);
  page.Fill(100, 50, 130, 80);
  page.Build();
  const TStaveRecord& lines = page.table->staves[0];
  int scanEnd = 0;
  TRleRect low;
  // Height counts as bottom minus top: 79 - 50 = 29 is refused and leaves scanEnd alone, while 80
  // - 50 = 30 reaches the limit and moves scanEnd to the rectangle's right edge.
  low.Set(100, 50, 129, 79);  // 29 rows: below 1.5 x 20
  page.page.TestJumpCandidate(low, lines, scanEnd, 0);
  EXPECT_EQ(scanEnd, 0);
  TRleRect enough;
  enough.Set(100, 50, 129, 80);
  page.page.TestJumpCandidate(enough, lines, scanEnd, 0);
  EXPECT_EQ(scanEnd, 129);  // looked at, whatever the classifier said
}

TEST(LocPageStaveSteps, ACodaNeedsAMiddleStrokeLongerThanFourFifthsOfItsWidth) {
  // The limit is 50 * 4 / 5 = 40 and is strict: a stroke of 40 rows fails and one of 41 passes.
  for (const auto& [length, coda] : {std::pair{40, false}, std::pair{41, true}}) {
    TDrawnPage page(600, 400);
    page.Fill(124, 105, 126, 105 + length);  // through the middle row 125
    page.Build();
    TRleRect c;
    c.Set(100, 100, 150, 150);  // 50 wide
    EXPECT_EQ(page.page.HasCodaStroke(c), coda) << length;
  }
}

TEST(LocPageStaveSteps, ARectangleOfFiveEvenRowsBecomesAnExtraStave) {
  for (const int rows : {5, 4}) {
    TDrawnPage page(600, 400);
    page.AddStave(20);
    // Rows lie at 200, 210 and so on; the fifth, at 240, is the bottom line checked below. With
    // four rows the table must stay as it was.
    for (int k = 0; k < rows; ++k) page.Fill(100, 200 + 10 * k, 200, 201 + 10 * k);
    page.Build();
    TStaveRecord reference = fixtures::MakeStave(20, 5, 10);
    TRleRect r;
    r.Set(100, 200, 200, 255);
    int16_t right = 0;
    const bool added = page.page.AddStaveFromRect(reference, page.zoneProfile, r, 0, right, *page.table, false);
    EXPECT_EQ(added, rows == 5);
    if (rows < 5) {
      EXPECT_EQ(page.table->count, 1);
      continue;
    }
    ASSERT_EQ(page.table->count, 2);
    const TStaveRecord& stave = page.table->staves[1];
    EXPECT_EQ(stave.lineSpacing, 10);
    EXPECT_EQ(stave.lineWeight, 2);
    EXPECT_EQ(stave.ossiaMark, 1);
    EXPECT_EQ(stave.groupFlags & 0xC, 0x8);
    EXPECT_EQ(stave.sampleCount, 2);
    EXPECT_EQ(stave.samples[1].y[4], 240);
    EXPECT_EQ(stave.xStart, 100);
    // The rectangle's right edge is handed back through the reference argument.
    EXPECT_EQ(right, r.right);
  }
}

TEST(LocPageStaveSteps, AFullStaveTableTakesNoExtraStave) {
  TDrawnPage page(600, 400);
  for (int k = 0; k < 5; ++k) page.Fill(100, 200 + 10 * k, 200, 201 + 10 * k);
  page.Build();
  // The same five rows were accepted in the test above, so the full table is what refuses them
  // here, whether the stave is appended or inserted.
  page.table->count = kMaxStaves;
  const TStaveRecord reference = fixtures::MakeStave(20, 5, 10);
  for (const bool insert : {false, true}) {
    TRleRect r;
    r.Set(100, 200, 200, 255);
    int16_t right = 0;
    EXPECT_FALSE(page.page.AddStaveFromRect(reference, page.zoneProfile, r, 3, right, *page.table, insert));
    EXPECT_EQ(page.table->count, kMaxStaves);
  }
  // Inserted before a stave that continues a system, both carry the mark.
  page.table->count = 1;
  page.table->staves[0] = fixtures::MakeStave(20);
  page.table->staves[0].groupFlags = 0x8;
  TRleRect r;
  r.Set(100, 200, 200, 255);
  int16_t right = 0;
  ASSERT_TRUE(page.page.AddStaveFromRect(reference, page.zoneProfile, r, 0, right, *page.table, true));
  EXPECT_EQ(page.table->count, 2);
  EXPECT_EQ(page.table->staves[0].groupFlags & 0xC, 0xC);
  // Insertion at index 0 moves the old stave, whose top line is at 20, to index 1; without the
  // insert flag the new stave went behind the existing one.
  EXPECT_EQ(page.table->staves[0].samples[0].y[0], 200);
  EXPECT_EQ(page.table->staves[1].samples[0].y[0], 20);
}

}  // namespace
