#include <gtest/gtest.h>

#include <vector>

#include "recognition/longmarks/LongMarksPage.h"

namespace {

// A wedge under a stave at 200 (bottom line 280): its point at (px, 330),
// legs to the wide end at wideX, upper and lower leg lengths along x, the
// wide end open by opening rows at each leg.
struct TWedge {
  bool crescendo = true;
  int upper = 240;
  int lower = 240;
  int opening = 20;
  int thick = 3;
};

std::vector<const CArcheInfo*> Hairpins(CLocLongMarks& marks) {
  std::vector<const CArcheInfo*> found;
  for (size_t i = 0; i < marks.GetArcCount(); ++i) {
    if (marks.GetArc(i).IsHairpin()) found.push_back(&marks.GetArc(i));
  }
  return found;
}

void DrawWedge(TLongMarksTestPage& page, const TWedge& w) {
  const int py = 330;
  const int px = w.crescendo ? 400 : 640;
  const int dir = w.crescendo ? 1 : -1;
  page.Stroke(px, py, px + dir * w.upper, py - w.opening * w.upper / 240, w.thick);
  page.Stroke(px, py, px + dir * w.lower, py + w.opening * w.lower / 240, w.thick);
}

TEST(Hairpins, WedgesUnderAStaveAreFoundWithTheirKindAndBox) {
  for (bool crescendo : {true, false}) {
    TLongMarksTestPage page;
    page.Stave(200);
    DrawWedge(page, TWedge{crescendo});
    page.Prepare();
    page.Locate();
    const auto hairpins = Hairpins(page.Marks());
    ASSERT_EQ(hairpins.size(), 1u) << crescendo;
    const CArcheInfo& h = *hairpins[0];
    EXPECT_EQ(h.kind, crescendo ? kArcCrescendo : kArcDecrescendo);
    EXPECT_EQ(h.stave, 0);
    // From the point to the wide end, from the upper leg's top to the
    // lower leg's bottom there.
    EXPECT_NEAR(h.base.left, 400, 2);
    EXPECT_NEAR(h.base.right, 640, 2);
    EXPECT_NEAR(h.base.top, 310, 2);
    EXPECT_NEAR(h.base.bottom, 352, 2);
  }
}

// The widest run of a wedge's upper leg: its first row from the top longer
// than a head, as the band scan meets it.
RECT WidestUpperRun(const TLongMarksTestPage& page, bool crescendo) {
  const int x = crescendo ? 640 : 400;
  for (int y = 300; y < 330; ++y) {
    if (!page.drawn.IsBlack(x, y) && !page.drawn.IsBlack(x + (crescendo ? -1 : 1), y)) continue;
    int left = x, right = x;
    while (page.drawn.IsBlack(left - 1, y)) --left;
    while (page.drawn.IsBlack(right, y)) ++right;
    if (right - left > TLongMarksTestPage::kW) return RECT{left, y, right, y};
  }
  return RECT{};
}

TEST(Hairpins, LegsOfUnlikeLengthOrAShutWedgeAreRefused) {
  struct TCase {
    TWedge wedge;
    int R;
    bool found;
  } cases[] = {
      // Legs 240 and 150 long differ by more than a head and 0.4 of the
      // shorter; 240 and 200 do not.
      {{true, 240, 150}, 10, false},
      {{false, 240, 150}, 10, false},
      {{true, 240, 200}, 10, true},
      {{false, 240, 200}, 10, true},
      // Legs four rows thick open the wide end 41 rows from the upper
      // leg's top to the lower leg's bottom: refused at 0.6 R - 1 = 41,
      // found at 0.6 R = 40.8.
      {{true, 240, 240, 20, 4}, 70, false},
      {{true, 240, 240, 20, 4}, 68, true},
  };
  for (const TCase& c : cases) {
    TLongMarksTestPage page;
    page.Stave(200, c.R);
    DrawWedge(page, c.wedge);
    page.Prepare();
    CLocLongMarks& marks = page.Marks();
    ASSERT_TRUE(marks.SelectStave(0));
    const RECT run = WidestUpperRun(page, c.wedge.crescendo);
    const bool found = c.wedge.crescendo ? marks.TryCrescendo(run) : marks.TryDecrescendo(run);
    EXPECT_EQ(found, c.found) << c.wedge.crescendo << " " << c.wedge.upper << " " << c.wedge.lower << " R " << c.R
                              << " run " << run.left << "-" << run.right << " at " << run.top;
  }
}

TEST(Hairpins, AStrokeAlongTheInsideForMoreThanAHeadWidthRefusesTheWedge) {
  for (int length : {TLongMarksTestPage::kW + 4, TLongMarksTestPage::kW - 6}) {
    TLongMarksTestPage page;
    page.Stave(200);
    DrawWedge(page, TWedge{});
    page.Fill(560, 329, 560 + length, 335);
    page.Prepare();
    ASSERT_TRUE(page.Marks().SelectStave(0));
    EXPECT_EQ(page.Marks().TryCrescendo(WidestUpperRun(page, true)), length <= TLongMarksTestPage::kW) << length;
  }
}

// Every row of the upper leg above the end of a shorter lower leg makes
// the same wedge; it is kept once, of either kind.
TEST(Hairpins, TheSameWedgeFromSeveralRunsIsKeptOnce) {
  for (bool crescendo : {true, false}) {
    TLongMarksTestPage page;
    page.Stave(200);
    DrawWedge(page, TWedge{crescendo, 240, 200});
    page.Prepare();
    page.Locate();
    CLocLongMarks& marks = page.Marks();
    ASSERT_EQ(Hairpins(marks).size(), 1u) << crescendo;
    ASSERT_TRUE(marks.SelectStave(0));
    const RECT run = WidestUpperRun(page, crescendo);
    EXPECT_TRUE(crescendo ? marks.TryCrescendo(run) : marks.TryDecrescendo(run)) << crescendo;
    EXPECT_EQ(Hairpins(marks).size(), 1u) << crescendo;
    EXPECT_FALSE(marks.IsWeakerHairpin(0)) << crescendo;
  }
}

// Staves at 200 and 400: stave 0's bottom line at 280, stave 1's top at
// 400; a tenth of a spacing (2) off the lines bounds the room.
TEST(Hairpins, AWedgeBetweenStavesGoesToTheNearerOneAndHalfwayToTheLower) {
  TLongMarksTestPage page;
  page.Stave(200);
  page.Stave(400);
  page.Prepare();
  CLocLongMarks& marks = page.Marks();
  marks.LocateLongMarks(page.table.get());
  struct TCase {
    int scanned, top, bottom;
    bool rejected;
    int stave;
  } cases[] = {
      {0, 282, 300, true, 0},  {0, 283, 300, false, 0}, {0, 330, 350, false, 1}, {0, 329, 350, false, 0},
      {0, 370, 398, true, 0},  {0, 370, 397, false, 1}, {1, 330, 350, false, 1}, {1, 329, 350, false, 0},
      {1, 482, 500, true, 1},  {1, 483, 500, false, 1}, {0, 150, 198, true, 0},  {0, 150, 197, false, 0},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(marks.SelectStave(c.scanned));
    CArcheInfo hairpin(nullptr, nullptr);
    hairpin.kind = kArcCrescendo;
    hairpin.stave = -1;
    hairpin.base = RECT{400, c.top, 600, c.bottom};
    EXPECT_EQ(marks.HairpinPlacement(hairpin), c.rejected) << c.scanned << " " << c.top << " " << c.bottom;
    if (!c.rejected) {
      EXPECT_EQ(hairpin.stave, c.stave) << c.scanned << " " << c.top << " " << c.bottom;
    }
  }
}

// Only one of two hairpins of a kind that cover each other at least half
// is handed over: the larger; two equal ones both stay back.
TEST(Hairpins, AHairpinHalfCoveredByALargerOneOfItsKindIsWeaker) {
  struct TCase {
    RECT other;
    int otherKind;
    bool weaker, otherWeaker;
  } cases[] = {
      {{400, 300, 620, 320}, kArcCrescendo, true, false},     // larger, covering all of it
      {{400, 300, 600, 320}, kArcCrescendo, true, true},      // equal
      {{400, 300, 600, 320}, kArcDecrescendo, false, false},  // of the other kind
      {{550, 300, 900, 320}, kArcCrescendo, false, false},    // covering a quarter
      {{450, 305, 560, 315}, kArcCrescendo, false, false},    // smaller, inside
  };
  for (const TCase& c : cases) {
    TLongMarksTestPage page;
    page.Stave(200);
    page.Prepare();
    CLocLongMarks& marks = page.Marks();
    marks.LocateLongMarks(page.table.get());
    CArcheInfo mine(nullptr, nullptr);
    mine.kind = kArcCrescendo;
    mine.base = RECT{400, 300, 600, 320};
    CArcheInfo other = mine;
    other.kind = c.otherKind;
    other.base = c.other;
    marks.AddArc(mine);
    marks.AddArc(other);
    EXPECT_EQ(marks.IsWeakerHairpin(0), c.weaker) << c.other.left << " " << c.other.right << " " << c.otherKind;
    EXPECT_EQ(marks.IsWeakerHairpin(1), c.otherWeaker) << c.other.left << " " << c.other.right << " " << c.otherKind;
  }
}

}  // namespace
