// Ledger lines above and below drawn staves of spacing 20 (windows 30 wide
// and 11 rows high), found and stacked a column of notes at a time.

#include "recognition/stems/LedgerLineFinder.h"

#include <gtest/gtest.h>

#include <vector>

#include "MarksFixtures.h"

namespace {

using marksfixtures::TMarksPage;

// A line three rows thick centred on row y.
void Ledger(TMarksPage& page, int left, int right, int y) { page.Fill(left, y - 1, right, y + 2); }

TEST(LedgerLines, OneLineASpacingAndAHalfWideAboveTheStaveIsOneStackOfOne) {
  TMarksPage page({200});
  Ledger(page, 300, 330, 180);
  page.Load();
  const TLedgerLineFinder finder(*page.drawn.pageRun.State().locPage);
  std::vector<TLedgerStack> stacks;
  finder.FindLedgerLines(250, 400, true, page.Params(0), stacks);
  ASSERT_EQ(stacks.size(), 1u);
  ASSERT_EQ(stacks[0].size(), 1u);
  EXPECT_NEAR(stacks[0][0].top, 180, 1);
  EXPECT_EQ(stacks[0][0].height, 1);
  EXPECT_GE(stacks[0][0].left, 290);
  EXPECT_LE(stacks[0][0].left + stacks[0][0].width, 340);
  // Below the stave there is none.
  finder.FindLedgerLines(250, 400, false, page.Params(0), stacks);
  EXPECT_EQ(stacks.size(), 1u);
}

TEST(LedgerLines, LinesBetweenStavesStopBeforeTheNextStavesTopLine) {
  TMarksPage page({100, 260});
  for (int y : {200, 220, 240}) Ledger(page, 300, 340, y);
  page.Load();
  const TLedgerLineFinder finder(*page.drawn.pageRun.State().locPage);
  std::vector<TLedgerStack> stacks;
  finder.FindLedgerLines(250, 400, false, page.Params(0), stacks);
  ASSERT_EQ(stacks.size(), 1u);
  ASSERT_EQ(stacks[0].size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(stacks[0][k].top, 200 + 20 * static_cast<int>(k), 1);
  // Seen from the lower stave they lie above it, and the upper stave's
  // bottom line is none of its lines either.
  stacks.clear();
  finder.FindLedgerLines(250, 400, true, page.Params(1), stacks);
  ASSERT_EQ(stacks.size(), 1u);
  EXPECT_EQ(stacks[0].size(), 3u);
}

TEST(LedgerLines, ABeamAcrossTheBandCountsWhenItsSlabsAreBlackEnough) {
  TMarksPage page({100});
  page.Fill(250, 196, 450, 205);  // solid, on the first line's place below
  // A band of the same height only half black, every other column.
  for (int x = 250; x < 450; x += 2) page.Fill(x, 36, x + 1, 45);
  page.Load();
  const TLedgerLineFinder finder(*page.drawn.pageRun.State().locPage);
  std::vector<TLedgerStack> stacks;
  finder.FindLedgerLines(200, 500, false, page.Params(0), stacks);
  ASSERT_EQ(stacks.size(), 1u);
  ASSERT_EQ(stacks[0].size(), 1u);
  EXPECT_GE(stacks[0][0].width, 150);
  stacks.clear();
  finder.FindLedgerLines(200, 500, true, page.Params(0), stacks);
  EXPECT_TRUE(stacks.empty());
}

TEST(LedgerLines, TwoNotesSideBySideGiveTwoStacks) {
  TMarksPage page({200});
  for (int y : {300, 320}) {
    Ledger(page, 300, 340, y);
    Ledger(page, 400, 440, y);
  }
  page.Load();
  const TLedgerLineFinder finder(*page.drawn.pageRun.State().locPage);
  std::vector<TLedgerStack> stacks;
  finder.FindLedgerLines(250, 500, false, page.Params(0), stacks);
  ASSERT_EQ(stacks.size(), 2u);
  EXPECT_EQ(stacks[0].size(), 2u);
  EXPECT_EQ(stacks[1].size(), 2u);
  EXPECT_LT(stacks[0][0].left + stacks[0][0].width, stacks[1][0].left);
}

TEST(LedgerLines, APieceNotASpacingFromItsReferenceOrOffThePageIsNoLine) {
  TMarksPage page({200});
  page.Load();
  const TLedgerLineFinder finder(*page.drawn.pageRun.State().locPage);
  EXPECT_FALSE(finder.IsOwnLedgerLine({{300, 170, 30, 2}, 170, 175}, page.Params(0)));
  EXPECT_FALSE(finder.IsOwnLedgerLine({{300, 0, 30, 2}, -10, 10}, page.Params(0)));
  EXPECT_TRUE(finder.IsOwnLedgerLine({{300, 160, 30, 2}, 160, 180}, page.Params(0)));
  // A window of no width holds no piece.
  LedgerSegment piece;
  EXPECT_FALSE(finder.FindLinePiece({300, 170, 0, 11}, piece));
}

}  // namespace
