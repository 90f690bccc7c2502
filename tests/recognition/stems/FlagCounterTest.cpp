// Flags beside drawn stems: the shapes found along the profile right of the
// stem, the short runs beside its free end, the bands, and the net's answer
// turned into a count.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MarksFixtures.h"
#include "recognition/stems/FlagCounter.h"
#include "recognition/stems/FlagProfile.h"
#include "recognition/page/ProfileOps.h"

namespace {

using marksfixtures::TMarksPage;

// A stem three pixels wide whose right edge is at x 200, free end at the top
// (direction 1), rows top to bottom.
RECT StemAt(int top, int bottom) { return RECT{197, top, 200, bottom}; }

// A flag hanging from row y of a stem whose right edge is r: twelve rows
// that widen from the stem, then sixteen that leave it and drift right.
void DrawFlag(TMarksPage& page, int r, int y) {
  for (int i = 0; i < 12; ++i) page.Fill(r, y + i, r + 3 + i, y + i + 1);
  for (int i = 0; i < 16; ++i) page.Fill(r + 1 + i, y + 12 + i, r + 14 + i / 2, y + 13 + i);
}

TEST(FlagProfile, TheNetsClassesGiveCountsAndNoOtherClassDoes) {
  const std::pair<int, int> cases[] = {{171, 0}, {0, 0}, {200, 0}, {201, 0}, {202, 1}, {205, 4}, {206, 5}};
  for (auto [net, flags] : cases) EXPECT_EQ(FlagCountOfNetClass(net), flags) << net;
}

TEST(FlagProfile, ABumpIsFoundFromItsRiseToWhereItStopsFalling) {
  const std::vector<int16_t> values{0, 2, 5, 9, 12, 8, 4, 1, 0, 0, 3, 3};
  int end = 0;
  EXPECT_EQ(FindProfileBump(values, 1, end), 4);
  EXPECT_EQ(end, 9);  // the first index that neither falls nor stays high
  // Rising to the end is no bump.
  const std::vector<int16_t> rising{0, 1, 2, 3};
  EXPECT_EQ(FindProfileBump(rising, 1, end), -1);
  // Towards the free end at index 0 the fall is gentle; a cliff is not.
  EXPECT_TRUE(IsSmoothSlope(4, 12, values, 1));
  const std::vector<int16_t> cliff{0, 0, 1, 12, 12, 3};
  EXPECT_FALSE(IsSmoothSlope(3, 6, cliff, 1));
}

// Profiles read from the free end of stems of printed pages (spacing 21):
// each flag meets the stem in one bump and the ink leaves the stem between
// two flags; a rest's stroke taken for a stem reaches too little way out; a
// flag's tip meeting the stem again far from the free end is no further
// flag; a profile that dips between two bumps without leaving the stem is
// marked joined (one flag of this program's own drawing, whose hook meets
// the stem again, or its stacked flags).
TEST(FlagProfile, EachFlagMeetsTheStemInOneBumpNearTheOneBefore) {
  struct Case {
    const char* name;
    std::vector<int16_t> values;
    TFlagAttachments expected;
  };
  std::vector<int16_t> tipAgain{0, 5, 10, 8, 6, 4, 2, 0};
  tipAgain.resize(40, 0);
  tipAgain.insert(tipAgain.end(), {2, 6, 9, 4, 0});
  std::vector<int16_t> farFromTheEnd(30, 0);
  farFromTheEnd.insert(farFromTheEnd.end(), {4, 9, 8, 2, 0});
  const Case cases[] = {
      {"eighth", {0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 4, 0, 0, 0}, {1, 2, 13, false}},
      {"sixteenth", {0, 1, 2, 4, 6, 7, 7, 6, 4, 2, 0, 1, 2, 3, 5, 6, 7, 4, 0}, {2, 1, 18, false}},
      {"sixteenth, flags apart", {0, 4, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 3, 7, 6, 5, 4, 3, 2, 1}, {2, 1, 18, false}},
      {"the tip meeting the stem again", tipAgain, {1, 1, 6, false}},
      {"ink far from the free end", farFromTheEnd, {}},
      {"a rest's stroke", {0, 2, 3, 4, 4, 4, 4, 3, 2, 1, 0, 1, 2, 2, 2, 1, 0}, {}},
      {"a hook that meets the stem again", {2, 3, 5, 8, 11, 13, 7, 2, 2, 3, 5, 8, 11, 5, 0}, {2, 0, 14, true}},
      {"nothing", {0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    TFlagAttachments found;
    EXPECT_EQ(CountFlagAttachments(c.values, 6, 21, found), c.expected.count) << c.name;
    EXPECT_EQ(found.count, c.expected.count) << c.name;
    EXPECT_EQ(found.first, c.expected.first) << c.name;
    EXPECT_EQ(found.last, c.expected.last) << c.name;
    EXPECT_EQ(found.joined, c.expected.joined) << c.name;
  }
}

TEST(StemFlags, EachFlagShapeIsFoundAndNoMoreThanSixAStem) {
  for (const int drawnFlags : {0, 2, 8}) {
    TMarksPage page({});
    const int top = 60;
    const int bottom = top + 40 * std::max(drawnFlags, 2) + 30;
    page.Fill(197, top, 200, bottom);
    for (int k = 0; k < drawnFlags; ++k) DrawFlag(page, 200, top + 4 + 40 * k);
    const CFlagCounter flags(page.Load());
    TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
    stave.lineWeight = 10;
    CStaveParams params;
    params.Init(&stave, nullptr, 20, 20, 0);
    const RECT stem = StemAt(top, bottom);
    std::vector<int16_t> widths(static_cast<size_t>(bottom - top));
    flags.MeasureRightExtents(199, top, bottom - 1, 600, widths);
    RepairProfile(widths.data(), bottom - top, 16, true);
    RECT flag{};
    const int shapes = flags.FindFlagsByProfile(stem, 1, flag, params, widths);
    EXPECT_EQ(shapes, std::min(drawnFlags, 6)) << drawnFlags;
    if (drawnFlags > 0) {
      EXPECT_EQ(flag.left, 200);
      EXPECT_LE(flag.top, top + 4 + 12);
      EXPECT_GT(flag.bottom, top + 4 + 40 * (std::min(drawnFlags, 6) - 1) + 20);
    }
    // A free end with no black to its right: no shape, no short runs, and
    // no flag (the net is never reached).
    RECT none{};
    if (drawnFlags == 0) {
      EXPECT_FALSE(flags.FindFlagByRuns(stem, 1, none, params));
      EXPECT_EQ(flags.CountStemFlags(stem, 1, none, params), 0);
      EXPECT_EQ(none, RECT{});
    }
  }
}

// A flag as a thickened page shows it: below its widest row, where it leaves
// the stem, a stroke seven pixels wide whose outer edge turns back towards
// the stem, crossed by staff lines four rows thick.
TEST(StemFlags, TheTraceFollowsAnEdgeTurningBackAndCrossesThickStaffLines) {
  TMarksPage page({});
  page.Fill(197, 60, 200, 200);
  page.Fill(200, 100, 214, 101);
  for (int i = 1; i < 40; ++i) {
    const int outer = 14 + std::min(i, 10) / 2 - std::max(0, i - 10) / 4;
    page.Fill(200 + outer - 7, 100 + i, 200 + outer, 101 + i);
  }
  page.Fill(50, 117, 550, 121);
  page.Fill(50, 123, 550, 127);
  const CFlagCounter flags(page.Load());
  TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
  stave.lineWeight = 10;
  CStaveParams params;
  params.Init(&stave, nullptr, 20, 20, 0);
  RECT flag{};
  ASSERT_TRUE(flags.TraceFlag(flag, 100, 14, 3, params, 1, StemAt(60, 200)));
  EXPECT_EQ(flag, (RECT{200, 100, 219, 140}));
  // Without the flag the lines alone are no flag: the rows between them
  // lose the trace.
  TMarksPage bare({});
  bare.Fill(197, 60, 200, 200);
  bare.Fill(200, 100, 214, 101);
  bare.Fill(50, 117, 550, 121);
  const CFlagCounter again(bare.Load());
  EXPECT_FALSE(again.TraceFlag(flag, 100, 14, 3, params, 1, StemAt(60, 200)));
}

TEST(StemFlags, ShortRunsBesideTheFreeEndAreAFlagWhenTheProfileFindsNone) {
  TMarksPage page({});
  page.Fill(197, 60, 200, 160);
  // A flag that never touches the stem: short runs a few pixels right.
  for (int y = 62; y < 100; ++y) page.Fill(207 + (y - 62) / 4, y, 213 + (y - 62) / 4, y + 1);
  const CFlagCounter flags(page.Load());
  TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
  stave.lineWeight = 10;
  CStaveParams params;
  params.Init(&stave, nullptr, 20, 20, 0);
  RECT flag{};
  ASSERT_TRUE(flags.FindFlagByRuns(StemAt(60, 160), 1, flag, params));
  EXPECT_EQ(flag.left, 200);
  EXPECT_EQ(flag.right, 200 + 25);
  EXPECT_EQ(flag.top, 60);
  EXPECT_GE(flag.bottom - flag.top, 40);
  EXPECT_LE(flag.bottom - flag.top, 60);
  // Free end at the bottom: the window there holds nothing.
  EXPECT_FALSE(flags.FindFlagByRuns(StemAt(60, 160), 0, flag, params));
}

TEST(StemFlags, ASquareLeavingThePageGivesNoFlags) {
  TMarksPage page({});
  // The stem at the page's top: the net's square of the stave height
  // centred on the flag reaches above row 0.
  page.Fill(197, 0, 200, 120);
  DrawFlag(page, 200, 2);
  const CFlagCounter flags(page.Load());
  TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
  stave.lineWeight = 10;
  CStaveParams params;
  params.Init(&stave, nullptr, 20, 20, 0);
  std::vector<int16_t> widths(120);
  flags.MeasureRightExtents(199, 0, 119, 600, widths);
  RECT flag{};
  ASSERT_EQ(flags.FindFlagsByProfile(StemAt(0, 120), 1, flag, params, widths), 1);
  RECT counted{};
  EXPECT_EQ(flags.CountStemFlags(StemAt(0, 120), 1, counted, params), 0);
  EXPECT_EQ(counted, RECT{});
}

TEST(FlagBands, EachBandCountsByItsHeightAndSolidBlocksDoNot) {
  TMarksPage page({});
  page.Fill(197, 60, 200, 260);
  // Two bands of hollow ink beside the stem, 20 and 40 rows tall, and a
  // solid block.
  for (int y = 70; y < 90; ++y) page.Fill(200, y, 212, y + 1), page.Clear(204, y, 208, y + 1);
  for (int y = 110; y < 150; ++y) page.Fill(200, y, 212, y + 1), page.Clear(204, y, 208, y + 1);
  page.Fill(200, 180, 220, 200);
  const CFlagCounter flags(page.Load());
  TStaveRecord stave = fixtures::MakeStave(300, 5, 20, 50, 550);
  stave.lineWeight = 10;
  CStaveParams params;
  params.Init(&stave, nullptr, 20, 20, 0);
  ASSERT_EQ(params.GetBandWidth(), 20);
  RECT flag{};
  // Hs 80: a band adds (height + 10) / 20 flags.
  EXPECT_EQ(flags.CountFlagBands(RECT{197, 60, 200, 260}, 1, flag, params), 1 + 2);
  EXPECT_EQ(flag, (RECT{200, 70, 220, 150}));
  CStaveParams none;
  EXPECT_EQ(flags.CountFlagBands(RECT{197, 60, 200, 260}, 1, flag, none), 0);
}

}  // namespace
