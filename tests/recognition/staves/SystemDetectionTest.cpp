/*
 * Checks how staves are joined into systems, linked at their right ends and split where a system
 * is interrupted. The first tests draw pages, run the whole analysis and read the flags of the
 * stave table. The pairing test fills a table by hand and calls PairStaves with no page at all.
 * The split tests need both: white gaps drawn on the page and a hand-made table that spans them,
 * loaded before CSystemDetection is called so that the change can be seen in the loaded table.
 */
#include <gtest/gtest.h>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/staves/SystemDetection.h"

namespace {

// Both join bits together, used as a mask: comparing the masked value with one bit also shows that
// the other is clear.
constexpr int32_t kJoin = kGroupContinued | kGroupContinues;
// These three are bits of linkFlags written out as numbers, so they have to stay equal to the
// values the detection sets.
constexpr int32_t kLinkConnection = 2;
constexpr int32_t kLinkNext = 4;
constexpr int32_t kLinkPrevious = 8;

// Six piano systems of a letter page, each braced and closed by barlines
// through both staves.
void DrawPianoPage(CPageDrawer& drawer) {
  // Systems repeat every 500 rows with their staves 250 apart; the last stave starts at 2980 and
  // ends about row 3068, inside the page's 3300. The barlines stand at the start, inside and just
  // before the end at 2350.
  for (int system = 0; system < 6; ++system) {
    const TDrawnStave upper = drawer.Stave(230 + 500 * system, 22, 3, 220, 2350);
    const TDrawnStave lower = drawer.Stave(480 + 500 * system, 22, 3, 220, 2350);
    drawer.Brace(upper, lower, 200);
    drawer.Barline(upper, lower, 220);
    drawer.Barline(upper, lower, 1300);
    drawer.Barline(upper, lower, 2346);
  }
}

}  // namespace

TEST(SystemDetection, APianoSystemBracedLeftOfItsStavesIsOneSystemStartingOnTheBrace) {
  SystemPage drawn;
  const TDrawnStave upper = drawn.drawer.Stave(600, 22, 3, 300, 2350);
  const TDrawnStave lower = drawn.drawer.Stave(800, 22, 3, 300, 2350);
  drawn.drawer.Brace(upper, lower, 270);  // its stroke: columns 262 to 269
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.staves[0].groupFlags & kJoin, kGroupContinued);
  EXPECT_EQ(table.staves[1].groupFlags & kJoin, kGroupContinues);
  EXPECT_EQ(table.staves[0].bracketWords[1], 8);
  EXPECT_EQ(table.staves[1].bracketWords[1], 4);
  for (int s = 0; s < 2; ++s) {
    // The lines begin at 300, so a start within 262 to 269 can only have come from moving it onto
    // the brace.
    EXPECT_GE(table.staves[s].xStart, 262) << s;
    EXPECT_LT(table.staves[s].xStart, 270) << s;
    EXPECT_EQ(table.staves[s].samples[0].x, table.staves[s].xStart) << s;
  }
}

TEST(SystemDetection, StavesWithNoStrokeBetweenTheirStartsStaySeparate) {
  SystemPage drawn;
  drawn.drawer.Stave(600, 22, 3, 300, 2350);
  drawn.drawer.Stave(800, 22, 3, 300, 2350);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.staves[0].groupFlags & kJoin, 0);
  EXPECT_EQ(table.staves[1].groupFlags & kJoin, 0);
  // The start stays at the last white column before the lines.
  EXPECT_EQ(table.staves[0].xStart, 299);
}

TEST(SystemDetection, SixPianoSystemsClosedBySystemBarlinesAreLinkedAtTheirRightEnds) {
  SystemPage drawn;
  DrawPianoPage(drawn.drawer);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(drawn.result, EStepResult::kDone);
  ASSERT_EQ(table.count, 12);
  for (int s = 0; s < 12; s += 2) {
    const TStaveRecord& upper = table.staves[s];
    const TStaveRecord& lower = table.staves[s + 1];
    EXPECT_EQ(upper.groupFlags & kJoin, kGroupContinued) << s;
    EXPECT_EQ(lower.groupFlags & kJoin, kGroupContinues) << s;
    // All three bits are masked, so the upper stave must point only to the next one and the lower
    // only to the previous one.
    EXPECT_EQ(upper.linkFlags & (kLinkConnection | kLinkNext | kLinkPrevious), kLinkConnection | kLinkNext) << s;
    EXPECT_EQ(lower.linkFlags & (kLinkConnection | kLinkNext | kLinkPrevious), kLinkConnection | kLinkPrevious) << s;
    EXPECT_EQ(upper.splitFlags, 0) << s;
  }
}

TEST(SystemDetection, PairedStavesMostlyLinkedAreAllLinked) {
  TStaveTable table{};
  fixtures::FillSystems(table, {2, 2, 2, 2});
  // Six of the eight carry their link.
  for (int s = 0; s < 6; ++s) table.staves[s].linkFlags = s % 2 == 0 ? kLinkNext : kLinkPrevious;
  PairStaves(table);
  for (int s = 0; s < 8; ++s) EXPECT_EQ(table.staves[s].linkFlags, s % 2 == 0 ? kLinkNext : kLinkPrevious) << s;

  // With half of them unlinked nothing is added.
  fixtures::FillSystems(table, {2, 2, 2, 2});
  // Four of eight is not enough where six of eight was. The check on stave 6 also relies on
  // FillSystems clearing the link that the first round gave it.
  for (int s = 0; s < 4; ++s) table.staves[s].linkFlags = s % 2 == 0 ? kLinkNext : kLinkPrevious;
  PairStaves(table);
  EXPECT_EQ(table.staves[6].linkFlags, 0);
  // Nor on a page whose staves do not pair off.
  fixtures::FillSystems(table, {3, 1, 2, 2});
  for (int s = 0; s < 8; ++s) table.staves[s].linkFlags = 0;
  PairStaves(table);
  EXPECT_EQ(table.staves[0].linkFlags, 0);
}

namespace {

// A two-stave system drawn as two pieces side by side: the staves' lines
// leave columns 1100 to 1299 white.
TStaveTable DrawSplitSystem(SystemPage& drawn, int extraStaves = 0) {
  // Each stave is drawn as two pieces, while the table returned describes it as one running from
  // 200 to 2350. That contradiction is what the split has to resolve: the gap of 200 columns is
  // ten spacings wide and shared by both staves.
  for (int top : {600, 800}) {
    drawn.drawer.Stave(top, 20, 3, 200, 1100);
    drawn.drawer.Stave(top, 20, 3, 1300, 2350);
  }
  TStaveTable table{};
  fixtures::FillSystems(table, {2}, 600);
  for (int s = 0; s < 2; ++s) {
    table.staves[s] = fixtures::MakeStave(600 + 200 * s, 5, 20, 200, 2350);
    // MakeStave replaces the whole record, so the join flags have to be set again afterwards.
    table.staves[s].groupFlags = s == 0 ? kGroupContinued : kGroupContinues;
  }
  // The extra staves exist only in the table, to use up its places; nothing is drawn for them.
  for (int k = 0; k < extraStaves; ++k) table.staves[table.count++] = fixtures::MakeStave(3100, 5, 20, 200, 2350);
  return table;
}

}  // namespace

TEST(SystemDetection, ASystemSharingAWideGapSplitsIntoTwo) {
  SystemPage drawn;
  const TStaveTable given = DrawSplitSystem(drawn);
  // The split changes the loaded table, so the checks read it through this reference and not
  // through the table given.
  TStaveTable& table = drawn.Load(given);
  ASSERT_EQ(CSystemDetection(drawn.pageRun.State()).SplitSystemsAtGaps(), EStepResult::kDone);
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.staves[0].splitFlags, kSplitLeft | kSplitLeftFirst);
  EXPECT_EQ(table.staves[1].splitFlags, kSplitLeft | kSplitLeftLast);
  EXPECT_EQ(table.staves[2].splitFlags, kSplitRight | kSplitRightFirst);
  EXPECT_EQ(table.staves[3].splitFlags, kSplitRight | kSplitRightLast);
  for (int s = 0; s < 2; ++s) {
    const TStaveRecord& left = table.staves[s];
    // Left pieces keep their entries and the right ones follow the whole system, so stave s
    // continues in entry s + 2.
    const TStaveRecord& right = table.staves[s + 2];
    EXPECT_EQ(left.xStart, 200);
    EXPECT_EQ(left.xEnd, 1100);
    // Samples are cut along with the ends: the left piece's last and the right piece's first sit
    // at the edges of the gap, and the heights stay those of the original stave.
    EXPECT_EQ(LastSample(left).x, 1100);
    EXPECT_EQ(right.xStart, 1300);
    EXPECT_EQ(right.xEnd, 2350);
    EXPECT_EQ(right.samples[0].x, 1300);
    EXPECT_EQ(right.sampleCount, 2);
    EXPECT_EQ(right.samples[0].y[0], 600 + 200 * s);
  }
  // The copies form a system of their own.
  EXPECT_EQ(table.staves[2].groupFlags & kJoin, kGroupContinued);
  EXPECT_EQ(table.staves[3].groupFlags & kJoin, kGroupContinues);
}

TEST(SystemDetection, ASplitThatWouldOverflowTheStaveTableIsNotMade) {
  SystemPage drawn;
  // Two staves plus kMaxStaves - 3 extra ones leave a single free place, while the split would add
  // two.
  const TStaveTable given = DrawSplitSystem(drawn, kMaxStaves - 3);
  TStaveTable& table = drawn.Load(given);
  ASSERT_EQ(table.count, kMaxStaves - 1);
  // Having no room is no failure: the step still reports done, and the system stays whole with its
  // old end and no split flags, instead of being split for one stave only.
  EXPECT_EQ(CSystemDetection(drawn.pageRun.State()).SplitSystemsAtGaps(), EStepResult::kDone);
  EXPECT_EQ(table.count, kMaxStaves - 1);
  EXPECT_EQ(table.staves[0].splitFlags, 0);
  EXPECT_EQ(table.staves[0].xEnd, 2350);
}
