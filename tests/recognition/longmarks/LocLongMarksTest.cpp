/*
 * Checks how arcs over and under staves are found on a drawn page, told apart as ties or slurs,
 * given to a stave, dropped in pairs and handed to the score builder. Each test draws its staves
 * and ink, then calls Prepare, then runs LocateLongMarks, directly or through Locate, and reads
 * the result back from the page's long marks. The tests of single rules draw staves alone and pass
 * in points or hand-made arcs, so their limits can be checked to the pixel.
 */
#include "recognition/longmarks/LocLongMarks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "recognition/stems/StemFixtures.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/longmarks/LongMarksPage.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "score/model/Score.h"

namespace {

struct TLongMarksPage : TLongMarksTestPage {
  using TLongMarksTestPage::TLongMarksTestPage;

  // An arc over notes: an apex three rows thick from x0 to x1 at row y and
  // two legs of four pixels a row going down (or up, for a cup) by riseL
  // and riseR rows from the apex's last row.
  void Arc(int x0, int x1, int y, int riseL, int riseR, bool cup = false) {
    // Fill leaves out its right and bottom bounds, so the apex covers rows y to y + 2 and ends at
    // column x1 - 1.
    Fill(x0, y, x1, y + 3);
    const int dy = cup ? -1 : 1;
    const int edge = cup ? y : y + 2;
    // Each row moves the leg one column outward. At j = 1 it covers x0 - 3 to x0, which still
    // touches the apex, so the arc is one connected shape.
    for (int j = 1; j <= riseL; ++j) Fill(x0 - j - 2, edge + dy * j, x0 - j + 2, edge + dy * j + 1);
    for (int j = 1; j <= riseR; ++j) Fill(x1 + j - 2, edge + dy * j, x1 + j + 2, edge + dy * j + 1);
  }
};

CArcheInfo ArcAt(CLocLongMarks& marks, POINT left, POINT right, bool cup, int stave) {
  CArcheInfo arc(nullptr, nullptr);
  arc.leftEnd = left;
  arc.rightEnd = right;
  // The base is set in 20 columns from each end and takes its height from the left end alone, so a
  // right end on another row does not move it.
  arc.base = RECT{left.x + 20, cup ? left.y + 10 : left.y - 10, right.x - 20, cup ? left.y + 12 : left.y - 8};
  arc.cup = cup ? 1 : 0;
  arc.stave = stave;
  arc.ComputeBox();
  marks.AddArc(arc);
  return arc;
}

TEST(LocLongMarks, GapLimitsReachToTheNeighbourOrThePageEdge) {
  TLongMarksPage page;
  page.Stave(200);
  page.Stave(400);
  page.Prepare();
  CLocLongMarks& marks = page.Marks();
  marks.LocateLongMarks(page.table.get());
  // A tenth of a spacing off each stave's lines.
  struct TCase {
    int stave, y, upper, lower;
  } cases[] = {{0, 150, 0, 198}, {0, 300, 282, 398}, {1, 300, 282, 398}, {1, 600, 482, 800}};
  for (const TCase& c : cases) {
    // GetGapLimits takes no stave and works on the selected one. At y 300 both staves must give
    // the same gap, 282 to 398, seen from either side.
    ASSERT_TRUE(marks.SelectStave(c.stave));
    EXPECT_EQ(marks.GetGapLimits(500, c.y), std::make_pair(c.upper, c.lower)) << c.stave << " " << c.y;
  }
}

TEST(LocLongMarks, AMarkOutsideAStaveStaysUnlessFourTimesNearerTheNeighbour) {
  TLongMarksPage page;
  page.Stave(200);
  page.Stave(400);
  page.Prepare();
  CLocLongMarks& marks = page.Marks();
  marks.LocateLongMarks(page.table.get());
  // Stave 0 ends at 280, stave 1 begins at 400.
  struct TCase {
    // Direction 1 weighs the stave above, -1 the one below. At y 376 stave 1 is 24 rows away and
    // stave 0 is 96, exactly four times as far, and the mark stays; at 375 the distances are 25
    // and 95 and it goes to stave 0.
    int stave, direction, y, result;
  } cases[] = {{1, 1, 376, 1}, {1, 1, 375, 0}, {0, -1, 304, 0}, {0, -1, 305, 1},
               {1, -1, 700, 1}, {0, 1, 100, 0}, {1, -1, 375, 1}};
  for (const TCase& c : cases) {
    EXPECT_EQ(marks.AttributeStave(c.stave, c.direction, 500, c.y), c.result)
        << c.stave << " " << c.direction << " " << c.y;
  }
}

TEST(LocLongMarks, OppositeArcsWithNearEndsAreBothDropped) {
  struct TCase {
    POINT offset;
    bool opposite;
    // The left ends lie about 9.2 pixels apart at (6, 7) and exactly 10 at (6, 8). The right ends
    // are 60 columns apart throughout, so one near pair of ends is enough.
    size_t left;
  } cases[] = {{{6, 7}, true, 0}, {{6, 8}, true, 2}, {{6, 7}, false, 2}};
  for (const TCase& c : cases) {
    TLongMarksPage page;
    page.Stave(200);
    page.Stave(400);
    page.Prepare();
    CLocLongMarks& marks = page.Marks();
    marks.LocateLongMarks(page.table.get());
    ASSERT_EQ(marks.GetArcCount(), 0u);
    ArcAt(marks, {300, 330}, {500, 330}, false, 1);
    ArcAt(marks, {300 + c.offset.x, 330 + c.offset.y}, {560, 350}, c.opposite, 1);
    marks.RemoveArcDuplicates();
    EXPECT_EQ(marks.GetArcCount(), c.left) << c.offset.x << "," << c.offset.y << " " << c.opposite;
  }
}

TEST(LocLongMarks, ACapOverNotesIsATieWhenItsEndsLieWithinABeamOfEachOther) {
  struct TCase {
    int riseL, riseR;
    size_t arcs;
    int kind;
  } cases[] = {{6, 6 + TLongMarksPage::kT - 1, 1, kArcTie},
               {6, 6 + TLongMarksPage::kT, 1, kArcSlur},
               // Ends less than 0.6 of a beam below the apex: too flat.
               {1, 1, 0, 0}};
  for (const TCase& c : cases) {
    TLongMarksPage page;
    page.Stave(300);
    page.Arc(400, 460, 200, c.riseL, c.riseR);
    page.Prepare();
    page.Locate();
    CLocLongMarks& marks = page.Marks();
    ASSERT_EQ(marks.GetArcCount(), c.arcs) << c.riseL << " " << c.riseR;
    if (c.arcs == 0) continue;
    const CArcheInfo& arc = marks.GetArc(0);
    EXPECT_EQ(arc.kind, c.kind);
    EXPECT_EQ(arc.cup, 0);
    EXPECT_EQ(arc.stave, 0);
    // The legs' outer ends, on their last rows.
    EXPECT_EQ(arc.leftEnd, (POINT{400 - c.riseL - 2, 202 + c.riseL}));
    // With rises 6 and 11 the ends are (392, 208) and (472, 213); the extra 1 is there because the
    // leg's last inked column is one short of Fill's bound.
    EXPECT_EQ(arc.rightEnd, (POINT{460 + c.riseR + 1, 202 + c.riseR}));
    EXPECT_EQ(arc.base.top, 200);
    EXPECT_EQ(arc.box.bottom, 202 + std::max(c.riseL, c.riseR));
  }
}

TEST(LocLongMarks, ACupUnderAStaveIsFoundSweepingUp) {
  TLongMarksPage page;
  page.Stave(200);
  page.Arc(400, 460, 330, 8, 8, true);
  page.Prepare();
  page.Locate();
  CLocLongMarks& marks = page.Marks();
  ASSERT_EQ(marks.GetArcCount(), 1u);
  const CArcheInfo& arc = marks.GetArc(0);
  EXPECT_EQ(arc.cup, 1);
  EXPECT_EQ(arc.kind, kArcTie);
  // Bounds here are inclusive: the apex fills rows 330 to 332, and the legs climb 8 rows from 330
  // to end on row 322.
  EXPECT_EQ(arc.base.bottom, 332);
  EXPECT_EQ(arc.leftEnd, (POINT{390, 322}));
  EXPECT_EQ(arc.rightEnd, (POINT{469, 322}));
}

// The hand-over sets the builder's store mode for the arcs and gives it
// back as it found it; an arc on no measure stays unstored.
TEST(LocLongMarks, TheHandOverLeavesTheBuildersStoreModeAsItWas) {
  TLongMarksPage page;
  page.Stave(300);
  page.Arc(400, 460, 200, 6, 6);
  page.Prepare();
  page.Locate();
  // Without an arc the store mode would come back unchanged for want of anything to hand over.
  ASSERT_EQ(page.Marks().GetArcCount(), 1u);
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CRecogResults results(doc.GetScore(), 0);
  CScoreCursor* cursor = results.NewPage();
  cursor->NewPart();
  for (uint32_t mode : {0x0u, 0x41u, 0x130bf58u | 0x4u}) {
    // The full mask replaces the whole mode, so no bits of the round before remain.
    cursor->ModifyStoreMode(~0u, mode);
    page.Marks().EmitAll(cursor, 0);
    EXPECT_EQ(cursor->GetStoreMode(), mode);
    EXPECT_EQ(page.Marks().GetArc(0).stored, 0);
  }
}

}  // namespace
