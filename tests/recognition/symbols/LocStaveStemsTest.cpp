/*
 * Checks how a stave keeps its stems and strokes and what it derives from them. The cases fill a
 * stave that belongs to a fixture's page, run an operation and read the tables back by index. The
 * stem table has 256 slots and AddStem keeps it by descending left edge, so an index taken before
 * a change may name another stem after it. Later cases depend on order: parameters are set before
 * strokes are collected, and the merged stem list is rebuilt before it is read.
 */
#include "recognition/symbols/LocStave.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LocFixtures.h"
#include "recognition/stems/StemFixtures.h"
#include "recognition/symbols/LocExc.h"

using locfixtures::Rect;

namespace {

TEST(LocStaveStems, AddedStemsStandByDescendingLeftEdgeInArrivalOrder) {
  locfixtures::TStavePage fixture({100});
  CLocStave& stave = *fixture.page.GetStave(0);
  // AddStem returns the index the stem landed at: 80 goes in front of 50, and the second 50 goes
  // behind its equal, at 2.
  EXPECT_EQ(stave.AddStem(Rect(50, 10, 52, 90)), 0);
  EXPECT_EQ(stave.AddStem(Rect(80, 20, 82, 90)), 0);
  EXPECT_EQ(stave.AddStem(Rect(50, 30, 52, 90)), 2);
  ASSERT_EQ(stave.GetStemCount(), 3);
  EXPECT_EQ(stave.GetStem(0)->stemRect.left, 80);
  EXPECT_EQ(stave.GetStem(1)->stemRect.top, 10);  // the first 50
  EXPECT_EQ(stave.GetStem(2)->stemRect.top, 30);
  EXPECT_EQ(stave.GetStem(2)->bounds, Rect(50, 30, 52, 90));
  // Removing the last one resets its slot; a slot behind the count is
  // handed out as it is, one past the table throws.
  stave.RemoveStem(2);
  EXPECT_EQ(stave.GetStemCount(), 2);
  EXPECT_EQ(stave.GetStem(2)->stemRect, RECT{});
  EXPECT_EQ(stave.GetStem(200)->noteCount, 0);
  EXPECT_THROW(stave.GetStem(256), CLocExc_BadNumStem);
  EXPECT_THROW(stave.GetStem(-1), CLocExc_BadNumStem);
  // RemoveStem is bounded by the count, now 2, while GetStem is bounded by the 256 slots of the
  // table.
  EXPECT_THROW(stave.RemoveStem(2), CLocExc_BadNumStem);
  stave.RemoveStem(0);
  EXPECT_EQ(stave.GetStem(0)->stemRect.left, 50);
}

TEST(LocStaveStems, AFullTableRefusesByTheRuleOfEachOperation) {
  locfixtures::TStavePage fixture({100});
  CLocStave& stave = *fixture.page.GetStave(0);
  // 255 stems leave one slot free. The list import and the ordered insert already refuse at that
  // point, while AddStem still uses the last slot.
  for (int i = 0; i < 255; ++i) stave.AddStem(Rect(i, 0, i + 1, 50));
  const std::array<TRleRect, 1> list{TRleRect{600, 0, 602, 50}};
  EXPECT_THROW(stave.AddStemsFromList(list), CLocExc_NoEmptyStem);
  CLocStem copy = *stave.GetStem(0);
  // This refusal is silent: nothing is thrown, the count stays, and the source is not marked
  // shared, which is how a caller can tell.
  stave.InsertStemOrdered(copy);
  EXPECT_EQ(stave.GetStemCount(), 255);
  EXPECT_EQ(copy.shared, 0);
  EXPECT_EQ(stave.AddStem(Rect(700, 0, 702, 50)), 0);
  EXPECT_EQ(stave.GetStemCount(), 256);
  try {
    stave.AddStem(Rect(800, 0, 802, 50));
    FAIL();
  } catch (const CLocExc_BadNumStem& e) {
    EXPECT_EQ(e.number, 256);
  }
  EXPECT_THROW(stave.InsertStem(0, copy), CLocExc_BadNumStem);
}

TEST(LocStaveStems, ListsAreImportedInOrderAndOrderedCopiesMarkedShared) {
  locfixtures::TStavePage fixture({100});
  CLocStave& stave = *fixture.page.GetStave(0);
  // The second entry has no width and the third no height, so both imports drop them and keep two
  // of four.
  const std::vector<TRleRect> list{{300, 10, 303, 90}, {250, 10, 250, 90}, {200, 40, 202, 40}, {100, 5, 102, 95}};
  stave.AddStemsFromList(list);
  stave.AddStrokeRects(list);
  ASSERT_EQ(stave.GetStemCount(), 2);
  EXPECT_EQ(stave.GetStem(1)->stemRect, Rect(100, 5, 102, 95));
  ASSERT_EQ(stave.GetStrokeCount(), 2);
  EXPECT_EQ(stave.GetStrokes()[0], (TLocRect{300, 10, 3, 80}));
  CLocStem other(&fixture.page);
  other.stemRect = Rect(200, 0, 202, 60);
  // The mark is set on the source as well as on the inserted copy, so the source must be writable.
  // By its left edge 200 it goes between 300 and 100.
  stave.InsertStemOrdered(other);
  EXPECT_EQ(other.shared, 1);
  ASSERT_EQ(stave.GetStemCount(), 3);
  EXPECT_EQ(stave.GetStem(1)->stemRect.left, 200);
  EXPECT_EQ(stave.GetStem(1)->shared, 1);
  // InsertStem takes the index as given and does not sort: 200 lands behind 100. An index equal to
  // the count appends; with 4 held, 5 would leave a gap and throws.
  stave.InsertStem(3, other);
  EXPECT_EQ(stave.GetStem(3)->stemRect.left, 200);
  EXPECT_THROW(stave.InsertStem(5, other), CLocExc_BadNumStem);
}

TEST(LocStaveStems, AVerticalRunCountsAsAStrokeFromHalfASpacingToTenSpacings) {
  stemfixtures::TDrawnPage page(400, 600);
  const int n = page.AddStave(50, 20, 10, 50, 350, 0);
  // Lengths are bottom minus top against a spacing of 20: 200 and 10 are accepted, 201 and 9 are
  // refused, so both limits are inclusive.
  page.Fill(100, 10, 102, 210);  // exactly 10 spacings
  page.Fill(200, 10, 202, 211);
  page.Fill(300, 10, 302, 20);   // exactly half a spacing
  page.Fill(320, 10, 322, 19);
  page.Build();
  page.page.InitStaveParams(n, &page.table->staves[n], nullptr, 10, 12, 0);
  const CLocStave& stave = *page.page.GetStave(n);
  EXPECT_TRUE(stave.IsStrokeAt(100, 100));
  EXPECT_FALSE(stave.IsStrokeAt(200, 100));
  EXPECT_TRUE(stave.IsStrokeAt(300, 15));
  EXPECT_FALSE(stave.IsStrokeAt(320, 15));
  EXPECT_FALSE(stave.IsStrokeAt(150, 100));  // paper
  EXPECT_EQ(stave.GetOuterLinesAt(200), (std::pair{50, 130}));
  EXPECT_TRUE(stave.IsWithinLines(Rect(100, 45, 110, 135), 5));
  EXPECT_FALSE(stave.IsWithinLines(Rect(100, 44, 110, 135), 5));
}

TEST(LocStaveCandidates, UnsetParametersThrowBeforeAnythingIsTaken) {
  stemfixtures::TDrawnPage page(600, 400);
  page.AddStave(200);
  page.page.GetFinderA().Insert(TRleRect{300, 150, 302, 290});
  page.page.GetFinderB().Insert(TRleRect{300, 150, 302, 290});
  CLocStave& stave = page.page.GetOrCreateStave(0);
  EXPECT_THROW(stave.CollectLines(nullptr, page.page.GetFinderA(), page.page.GetFinderB()), CLocExc_BadStaveParams);
  EXPECT_EQ(stave.GetStemCount(), 0);
  EXPECT_EQ(stave.GetStrokeCount(), 0);
  // The page's step swallows the failure; with parameters the strokes come.
  page.page.FindStaveStems(0, nullptr);
  EXPECT_EQ(stave.GetStemCount(), 0);
  page.page.InitStaveParams(0, &page.table->staves[0], nullptr, 10, 12, 0);
  std::vector<uint16_t> buffer(1000);
  std::array<uint16_t*, 11> buffers;
  buffers.fill(buffer.data());
  page.page.FindStaveStems(0, buffers.data());
  EXPECT_EQ(stave.GetStemCount(), 1);
  EXPECT_EQ(stave.GetStrokeCount(), 1);
  EXPECT_EQ(stave.GetParams().GetTrBuf(10), buffer.data());
  // Without an engine no stroke is confirmed: the one stroke is the stem.
  EXPECT_EQ(stave.GetStem(0)->stemRect, Rect(300, 150, 302, 290));
}

TEST(LocStaveCandidates, StrokesHalfCoveredByAStemAreNotAskedAbout) {
  locfixtures::TStavePage fixture({100});
  CLocStave& stave = *fixture.page.GetStave(0);
  stave.AddStem(Rect(0, 0, 10, 10));
  // Each stroke has an area of 100. The stem covers 5 by 10 of the first and 4 by 10 of the
  // second, so the limit lies above 400 and at most at 500 per mille.
  const std::vector<TRleRect> strokes{{5, 0, 15, 10}, {6, 0, 16, 10}, {0, 20, 10, 30}};
  stave.AddStrokeRects(strokes);
  const std::vector<TLocRect> kept = stave.GetUncoveredStrokes();
  ASSERT_EQ(kept.size(), 2u);  // 500 per mille covered goes, 400 stays
  EXPECT_EQ(kept[0], (TLocRect{6, 0, 10, 10}));
  EXPECT_EQ(kept[1], (TLocRect{0, 20, 10, 10}));
}

TEST(LocStaveCandidates, TheMedianStemWidthIsTheUpperMiddleOne) {
  locfixtures::TStavePage fixture({100});
  CLocStave& stave = *fixture.page.GetStave(0);
  stave.GetParams().SetMedianStemWidth(9);
  stave.MeasureStemWidth();
  EXPECT_EQ(stave.GetParams().GetMedianStemWidth(), 9);  // no stems: kept
  // Sorted, the widths are 2, 3, 4, 5, and index 4 / 2 = 2 gives 4. The table itself stands by
  // left edge, here 5, 4, 3, 2, so taking its middle without sorting would give 3.
  for (int w : {5, 2, 4, 3}) stave.AddStem(Rect(100 * w, 0, 100 * w + w, 50));
  stave.MeasureStemWidth();
  EXPECT_EQ(stave.GetParams().GetMedianStemWidth(), 4);
  stave.AddStem(Rect(900, 0, 901, 50));
  stave.MeasureStemWidth();
  EXPECT_EQ(stave.GetParams().GetMedianStemWidth(), 3);
}

TEST(LocStaveCandidates, TheStemListMergesTableAndAddedStemsAndFindsNotesRightOfARect) {
  locfixtures::TStavePage fixture({100});  // lines 100 to 180, spacing 20
  CLocStave& stave = *fixture.page.GetStave(0);
  stave.AddStem(Rect(400, 60, 402, 170));
  stave.AddStem(Rect(200, 60, 202, 170));
  CLocStem added(&fixture.page);
  added.stemRect = Rect(300, 60, 302, 170);
  stave.GetAddedStems().push_back(added);
  // Added stems live in a list apart from the table and show up in the stem list after this call,
  // merged by descending left edge: 400, 300, 200.
  stave.RebuildStemList();
  ASSERT_EQ(stave.GetStemList().size(), 3u);
  EXPECT_EQ(stave.GetStemList()[1]->stemRect.left, 300);
  // A head on the middle line (step 132) of the stem at 200.
  CLocStem& stem = *stave.GetStem(1);
  stem.AppendNote(CLocNote(&fixture.page, 180, 130, 200, 150, 132, 0, 0), true);
  // The centre row is 140, the middle line at 100 + 2 * 20. A step is half a spacing, 10 rows, so
  // the next rectangle, centred on 130, asks for another step.
  const RECT accidental = Rect(160, 130, 170, 150);
  EXPECT_EQ(stave.FindNoteRightOf(&accidental), stem.GetNote(0));
  const RECT higher = Rect(160, 120, 170, 140);  // a step up
  EXPECT_EQ(stave.FindNoteRightOf(&higher), nullptr);
  const RECT beyond = Rect(500, 130, 510, 150);
  EXPECT_EQ(stave.FindNoteRightOf(&beyond), nullptr);
}

}  // namespace

namespace {

TEST(LocStaveStems, AStaveKnowsItsSystemThroughThePageBuilder) {
  // Systems of 2 and 3 staves hold staves 0 to 1 and 2 to 4; 5 is past the last and gives -1.
  locfixtures::TBuilder builder({2, 3});
  EXPECT_EQ(builder.cursor.GetSystemOfStave(0), 0);
  EXPECT_EQ(builder.cursor.GetSystemOfStave(1), 0);
  EXPECT_EQ(builder.cursor.GetSystemOfStave(2), 1);
  EXPECT_EQ(builder.cursor.GetSystemOfStave(4), 1);
  EXPECT_EQ(builder.cursor.GetSystemOfStave(5), -1);
  // A page without a recogniser has no builder to ask.
  locfixtures::TStavePage fixture({100});
  EXPECT_EQ(fixture.page.GetStave(0)->GetSystemIndex(), -1);
}

}  // namespace

namespace {

TEST(LocStaveCandidates, CandidatesCutByALongBeamFragmentGo) {
  locfixtures::TStavePage fixture({100});  // spacing 20: fragments of 40 count
  CLocStave& stave = *fixture.page.GetStave(0);
  stave.AddStem(Rect(100, 120, 102, 200));
  CLocStem& stem = *stave.GetStem(0);
  // This fragment is 60 long, over the 40 that count, and 10 thick, so its edges are rows 200 and
  // 210. The other one is 338 - 300 = 38 long.
  TLocBeamLine& below = *stem.GetEndSegment(1);
  below.valid = 1, below.x0 = 100, below.y0 = 200, below.x1 = 160, below.y1 = 200, below.thickness = 10;
  // Too short to count, though it crosses the second candidate.
  TLocBeamLine& above = *stem.GetEndSegment(0);
  above.valid = 1, above.x0 = 300, above.y0 = 210, above.x1 = 338, above.y1 = 210, above.thickness = 4;
  auto& candidates = stave.GetStemlessCandidates();
  candidates = {TLocRect{120, 205, 10, 10}, TLocRect{300, 205, 10, 10}, TLocRect{130, 195, 10, 10}};
  stave.DropBeamCoveredCandidates();
  // The lower edge (row 210) cuts the first; the upper (row 200) the third.
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0], (TLocRect{300, 205, 10, 10}));
}

}  // namespace
