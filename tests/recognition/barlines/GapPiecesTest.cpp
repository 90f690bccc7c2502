/*
 * Checks how strokes in the gap between two staves become barline pieces, from the helpers that
 * trim a gap or a run, through the search of a drawn pair of staves, to the merging of a system's
 * pieces into one row. Width classification is tested on rows filled by hand. The tests share
 * state through SystemPage: a stave table is loaded first, then a detection step changes the rows
 * and stave records that the test reads back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/GapPieces.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/staves/SystemDetection.h"

namespace {

// This bit belongs to linkFlags, while the two below belong to barlineFlags; the equal value 8 in
// kPiecesAbove is a different flag.
constexpr int32_t kLinkPrevious = 8;
constexpr int32_t kPiecesBelow = 4;
constexpr int32_t kPiecesAbove = 8;

// Two staves of one system as drawn and as the stave table holds them, the
// lower one linked to the upper.
TStaveTable DrawLinkedPair(SystemPage& drawn) {
  const TDrawnStave upper = drawn.drawer.Stave(600, 20, 3, 300, 2350);
  const TDrawnStave lower = drawn.drawer.Stave(800, 20, 3, 300, 2350);
  drawn.drawer.Barline(upper, lower, 300);
  TStaveTable table{};
  fixtures::FillSystems(table, {2}, 600);
  for (int s = 0; s < 2; ++s) {
    TStaveRecord& stave = table.staves[s];
    // This replaces the whole record, so the group and link flags must be set after the loop or
    // they would be lost.
    stave = fixtures::MakeStave(600 + 200 * s, 5, 20, 300, 2350);
    stave.lineWeight = 15;
    for (TStaffLines& sample : stave.samples) {
      // The lines are drawn 3 pixels thick from their top, so their middle row lies 1 below it:
      // 601 for the top line drawn at 600.
      for (int l = 0; l < 5; ++l) sample.y[l] += 1;
    }
  }
  table.staves[0].groupFlags = kGroupContinued;
  table.staves[1].groupFlags = kGroupContinues;
  table.staves[1].linkFlags = kLinkPrevious;
  return table;
}

TRleRect Rle(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

}  // namespace

// The gap of 200 pixels loses 30 at the top and 22 at the bottom, which leaves 148; the two ends
// are not trimmed alike.
TEST(GapPieces, ATallGapAtHighResolutionIsNarrowedToItsMiddle) {
  int top = 100;
  int bottom = 300;
  NarrowTallGap(top, bottom, 20);
  EXPECT_EQ(top, 130);
  EXPECT_EQ(bottom, 278);
}

// A run is a pair of x and width from index 2 on. With the stave starting at 100, the run 95 to
// 105 at unit 2 becomes 97 to 103, and 90 to 102 at unit 4 becomes 96 to 104, both centred on the
// start. A run only 6 wide at unit 2 stays as it is.
TEST(GapPieces, ARunAtTheStaveStartWiderThanTheStrokeIsNarrowedBesideTheStart) {
  struct Case {
    int unit, width, x, expectedX, expectedWidth;
  };
  for (const Case& c : {Case{2, 10, 95, 97, 6}, Case{2, 6, 95, 95, 6}, Case{4, 12, 90, 96, 8}}) {
    int16_t runs[4] = {2, 0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.width)};
    NarrowStartRun(runs, 0, 100, c.unit);
    EXPECT_EQ(runs[2], c.expectedX) << c.unit << " " << c.width;
    EXPECT_EQ(runs[3], c.expectedWidth) << c.unit << " " << c.width;
  }
}

// A column equal to the threshold counts, so the values 5, 5 at indexes 1 and 2 give the run (41,
// 2) with the region's left at 40. The last run is closed by the region's edge. The result 6 is
// the index of the last pair and is also stored in runs[0].
TEST(GapPieces, ProfileRunsAreTheStretchesReachingTheThreshold) {
  SystemPage drawn(200, 100);
  drawn.Load(TStaveTable{});
  const std::vector<uint16_t> profile{0, 5, 5, 1, 7, 0, 0, 9, 9, 9};
  int16_t runs[2 + 2 * 99] = {};
  EXPECT_EQ(CBarlineDetection(drawn.pageRun.State()).FindProfileRuns(5, Rle(40, 0, 50, 10), profile.data(), runs), 6);
  EXPECT_EQ(std::vector<int16_t>(runs, runs + 8), (std::vector<int16_t>{6, 0, 41, 2, 44, 1, 47, 3}));
}

// Both strokes have the same kind of blot on their right, so only the position differs: the first
// lies at the stave's start, x 300, the second in the middle of the stave.
TEST(GapPieces, AStrokeAtTheStaveStartConnectsWithoutSideTests) {
  SystemPage drawn;
  const TStaveTable given = DrawLinkedPair(drawn);
  // Dark on one side only: a mid-stave stroke like this is refused.
  drawn.page.FillRect(1000, 700, 1004, 790);
  drawn.page.FillRect(1004, 720, 1030, 770);
  drawn.page.FillRect(304, 720, 330, 770);
  TStaveTable& table = drawn.Load(given);
  const TStaveRecord& lower = table.staves[1];
  const CSystemDetection systems(drawn.pageRun.State());
  EXPECT_EQ(systems.TestStaveConnection(lower, Rle(296, 700, 310, 790), 20), EStrokeSides::kBarline);
  EXPECT_NE(systems.TestStaveConnection(lower, Rle(992, 700, 1010, 790), 20), EStrokeSides::kBarline);
}

// The start stroke drawn by DrawLinkedPair is found in both rounds, and alone it sets neither
// flag. Gap rows are indexed by the lower stave, so the gap between staves 0 and 1 is row 1.
TEST(GapPieces, OnePieceSetsNoPiecesFlagsAndTwoDo) {
  for (const bool second : {false, true}) {
    SystemPage drawn;
    const TStaveTable given = DrawLinkedPair(drawn);
    if (second) drawn.drawer.Barline(drawn.drawer.Staves()[0], drawn.drawer.Staves()[1], 1200);
    TStaveTable& table = drawn.Load(given);
    CBarlineDetection(drawn.pageRun.State()).FindGapPieces();
    const TBarlineRow& row = drawn.pageRun.State().gapBarlines[1];
    // The count takes in slot 0, so one piece gives 2 and two pieces give 3.
    ASSERT_EQ(row.Count(), second ? 3 : 2) << second;
    EXPECT_EQ(row.entries[1].x0, 300);
    EXPECT_NE(row.entries[1].kind, 0);
    EXPECT_EQ(table.staves[0].barlineFlags & kPiecesBelow, second ? kPiecesBelow : 0);
    EXPECT_EQ(table.staves[1].barlineFlags & kPiecesAbove, second ? kPiecesAbove : 0);
    if (second) {
      EXPECT_EQ(row.entries[2].x0, 1200);
      EXPECT_EQ(row.entries[2].kind, 2);
    }
  }
}

// The wavy line fills the gap's height as a barline would, yet the row keeps just slot 0 and the
// start stroke.
TEST(GapPieces, AnArpeggioInTheGapIsNoBarlinePiece) {
  SystemPage drawn;
  const TStaveTable given = DrawLinkedPair(drawn);
  drawn.drawer.Arpeggio(1200, 690, 800, 5, 2.5, 18);
  drawn.Load(given);
  CBarlineDetection(drawn.pageRun.State()).FindGapPieces();
  const TBarlineRow& row = drawn.pageRun.State().gapBarlines[1];
  EXPECT_EQ(row.Count(), 2);
}

namespace {

// Stave barline rows of the staves of one system, one list of widths a stave
// (a barline every 300 pixels from x 400; width 0 leaves the slot empty).
void FillWidths(TBarlineTable& rows, const std::vector<std::vector<int>>& widths) {
  for (size_t s = 0; s < widths.size(); ++s) {
    TBarlineRow& row = rows[s];
    row = TBarlineRow{};
    // Slot 0 is set up before the first Add; the barlines are then read from slot 1 on.
    row.entries[0].x0 = 1;
    for (size_t k = 0; k < widths[s].size(); ++k) {
      const int x = 400 + 300 * static_cast<int>(k);
      row.Add(x, 0, x + widths[s][k], 80, widths[s][k] ? 1 : 0);
    }
  }
}

std::vector<int> KindsOfSlot(const TBarlineTable& rows, int staves, int k) {
  std::vector<int> kinds;
  for (int s = 0; s < staves; ++s) kinds.push_back(rows[static_cast<size_t>(s)].entries[k].kind);
  return kinds;
}

}  // namespace

// The class is decided for a slot across the system, not for each stave. In slot 2 three of five
// staves are wide, so even the two of width 3 become thick; in slot 3 two of five are wide, so
// even the 7s become thin.
TEST(BarlineWidths, TwoWidthClassesMakeThickSlotsWhereMostStavesAreThick) {
  SystemPage drawn(200, 100);
  drawn.Load(TStaveTable{});
  TBarlineTable& rows = drawn.pageRun.State().staveBarlines;
  // Widths 3, 3, 7, 7, 7 in slot 2; slot 1 thin everywhere; slot 3 thick on
  // two of five staves only.
  FillWidths(rows, {{3, 3, 3}, {3, 3, 3}, {3, 7, 7}, {3, 7, 7}, {3, 7, 3}});
  CBarlineDetection(drawn.pageRun.State()).ClassifyBarlineWidths(0, 5);
  EXPECT_EQ(KindsOfSlot(rows, 5, 1), (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(KindsOfSlot(rows, 5, 2), (std::vector<int>{4, 4, 4, 4, 4}));
  EXPECT_EQ(KindsOfSlot(rows, 5, 3), (std::vector<int>{2, 2, 2, 2, 2}));
}

// The slot of width 0 starts with kind 0 and still takes the thin class of its neighbours.
TEST(BarlineWidths, WidthsWithinTheToleranceAreOneThinClass) {
  SystemPage drawn(200, 100);
  drawn.Load(TStaveTable{});
  TBarlineTable& rows = drawn.pageRun.State().staveBarlines;
  FillWidths(rows, {{4, 5}, {5, 5}, {4, 0}});
  rows[2].entries[1].kind = 1 | 64;  // bits above the class are kept
  CBarlineDetection(drawn.pageRun.State()).ClassifyBarlineWidths(0, 3);
  EXPECT_EQ(KindsOfSlot(rows, 3, 1), (std::vector<int>{2, 2, 2 | 64}));
  EXPECT_EQ(KindsOfSlot(rows, 3, 2), (std::vector<int>{2, 2, 2}));
}

// Four pieces go in and two come out: 502 falls together with 500, and 800 is dropped for its kind
// 0. The count of 3 again includes slot 0.
TEST(SystemPieces, PiecesOfAllGapsMergeIntoTheFirstStavesRowInOrder) {
  SystemPage drawn(1200, 1000);
  TStaveTable given{};
  fixtures::FillSystems(given, {3});
  drawn.Load(given);
  TBarlineTable& gaps = drawn.pageRun.State().gapBarlines;
  for (int s = 0; s < 3; ++s) gaps[static_cast<size_t>(s)].entries[0].x0 = 1;
  gaps[1].Add(500, 290, 503, 390, 2);
  gaps[1].Add(700, 290, 703, 390, 2);
  gaps[2].Add(502, 490, 505, 590, 2);  // the same barline one gap lower
  gaps[2].Add(800, 490, 803, 590, 0);  // not a piece
  CBarlineDetection(drawn.pageRun.State()).MergeSystemPieces();
  const TStaveTable& table = *drawn.pageRun.State().staveTable;
  EXPECT_EQ(table.staves[0].alignmentMode, 2);
  EXPECT_EQ(table.staves[1].drift, 32767);
  const TBarlineRow& merged = gaps[0];
  ASSERT_EQ(merged.Count(), 3);
  EXPECT_EQ(merged.entries[1].x0, 500);
  EXPECT_EQ(merged.entries[2].x0, 700);
  for (int k = 1; k < 3; ++k) {
    // Moved up into the first stave's frame, its height kept.
    EXPECT_EQ(merged.entries[k].y0, 196);
    EXPECT_EQ(merged.entries[k].y1, 296);
    EXPECT_EQ(merged.entries[k].kind, 4);
  }
}

// The start and the first sample move together to keep the record consistent. The stave's end is
// left alone, hence an end offset of 0.
TEST(SystemPieces, StavesStartingApartAreMappedByTheirDrift) {
  SystemPage drawn(1200, 1000);
  TStaveTable given{};
  fixtures::FillSystems(given, {2});
  given.staves[1].xStart = 110;
  given.staves[1].samples[0].x = 110;
  drawn.Load(given);
  CBarlineDetection(drawn.pageRun.State()).MergeSystemPieces();
  const TStaveTable& table = *drawn.pageRun.State().staveTable;
  EXPECT_EQ(table.staves[0].alignmentMode, 1);
  EXPECT_EQ(table.staves[1].startOffset, 10);
  EXPECT_EQ(table.staves[1].endOffset, 0);
  // Nothing to merge: the first stave's row stays as it was.
  EXPECT_EQ(drawn.pageRun.State().gapBarlines[0].Count(), 0);
}
