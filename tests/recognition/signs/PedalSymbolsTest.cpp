// The release star's and the Ped sign's shape tests on drawn shapes, and
// the emission of both as pedal marks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "notation/PedalChunk.h"
#include "recognition/stems/MarksFixtures.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/symbols/LocSymbol.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

using marksfixtures::TMarksPage;

// Spacing 20; the stave's lines at rows 100 to 180.
constexpr int kPedalE = 20;

// A diamond whose widest row is its middle row, or a triangle standing on
// its point whose widest row is its top one, centred at x; rows from top.
void DrawStarShape(TMarksPage& page, int x, int top, int height, bool widestOnTop) {
  const int half = height / 2;
  for (int i = 0; i < height; ++i) {
    const int reach = widestOnTop ? half * (height - 1 - i) / (height - 1) : half - std::abs(half - i);
    page.Fill(x - reach, top + i, x + reach + 1, top + i + 1);
  }
}

TPedalShapeFeatures StarFeatures(int blackPixels) {
  return TPedalShapeFeatures{CPedalStar::kReference.invariants, blackPixels};
}

TEST(PedalStar, ShapeTestAsksForAMiddleWidestRowNoEmptyRowAndAPlaceBelowTheFirstStave) {
  struct TCase {
    const char* name;
    int top;
    bool widestOnTop;
    bool splitRow;
    bool pass;
  };
  const TCase cases[] = {
      {"diamond below the stave", 240, false, false, true},
      {"widest row on top", 240, true, false, false},
      {"empty row inside", 240, false, true, false},
      {"above the first stave", 40, false, false, false},
  };
  for (const TCase& c : cases) {
    TMarksPage page({100});
    DrawStarShape(page, 300, c.top, 21, c.widestOnTop);
    if (c.splitRow) page.Clear(280, c.top + 5, 320, c.top + 6);
    TPageState& state = page.Load();
    const RECT box{290, c.top, 311, c.top + 21};
    const int distance = state.locPage->pedalStar.ShapeTest(box, 0, StarFeatures(21 * 21));
    EXPECT_EQ(distance >= 0, c.pass) << c.name;
  }
}

TEST(PedalStar, DistanceUpToTheLimitAndInkDensityDecide) {
  TMarksPage page({100});
  DrawStarShape(page, 300, 240, 21, false);
  CLocPage& loc = *page.Load().locPage;
  const RECT box{290, 240, 311, 261};
  struct TCase {
    int shift;  // added to the first invariant
    int blackPixels;
    int expected;
  };
  const int area = 21 * 21;
  const TCase cases[] = {{0, area, 0}, {42, area, 42}, {43, area, -1}, {0, area * 4 / 10 - 1, -1}};
  for (const TCase& c : cases) {
    TPedalShapeFeatures features = StarFeatures(c.blackPixels);
    features.invariants[0] += c.shift;
    EXPECT_EQ(loc.pedalStar.ShapeTest(box, 0, features), c.expected) << c.shift << " " << c.blackPixels;
  }
}

TEST(PedalPed, SizeTestTakesTwoPointNineToThreePointEightSpacingsByAboutTwo) {
  struct TCase {
    int w, h;  // pixels at spacing 20
    bool fits;
  };
  const TCase cases[] = {{60, 40, true},  {56, 40, false}, {58, 33, true},  {76, 46, true},
                         {77, 40, false}, {60, 32, false}, {60, 47, false}};
  for (const TCase& c : cases) EXPECT_EQ(CPedalPed::FitsSize(c.w, c.h, kPedalE), c.fits) << c.w << " x " << c.h;
}

// A bracket of the Ped sign's proportions, 3E by 2E: a full-height stroke
// at the left, bars along the top and the bottom.
void DrawBracket(TMarksPage& page, int left, int top) {
  page.Fill(left, top, left + 4, top + 2 * kPedalE);
  page.Fill(left, top, left + 3 * kPedalE, top + 4);
  page.Fill(left, top + 2 * kPedalE - 4, left + 3 * kPedalE, top + 2 * kPedalE);
}

TEST(PedalPed, ABoxAboveTheFirstStaveIsRefusedWhateverItsStave) {
  TMarksPage page({100, 400});
  DrawBracket(page, 300, 240);
  DrawBracket(page, 300, 40);
  CLocPage& loc = *page.Load().locPage;
  const TPedalShapeFeatures features{CPedalPed::kReference.invariants, 0};
  const RECT below{300, 240, 360, 280};
  const RECT above{300, 40, 360, 80};
  EXPECT_EQ(loc.pedalPed.TestShape(below, 0, features), 0);
  TPedalShapeFeatures far = features;
  far.invariants[5] += 46;
  EXPECT_EQ(loc.pedalPed.TestShape(below, 0, far), -1);
  for (int s : {0, 1}) EXPECT_EQ(loc.pedalPed.TestShape(above, s, features), -1) << s;
  // Narrowed to 2.8 spacings the same ink is no Ped.
  EXPECT_EQ(loc.pedalPed.TestShape(RECT{300, 240, 356, 280}, 0, features), -1);
}

// A stem at the left whose top rows may be missing, bars along the top
// (right of the stem) and the bottom, and a full-height stroke at the right
// standing for the d's ascender, taller than the stem once rows go.
TEST(PedalPed, TheStemInTheLeftThirdNeedsThreeQuartersOfTheTallestColumn) {
  struct TCase {
    int missing;  // rows taken off the stem's top
    bool pass;
  };
  // 40 of 40, 30 of 40 (750 per mille), 29 of 40.
  const TCase cases[] = {{0, true}, {10, true}, {11, false}};
  for (const TCase& c : cases) {
    TMarksPage page({100});
    const int left = 300, top = 240, h = 2 * kPedalE;
    page.Fill(left, top + c.missing, left + 4, top + h);
    page.Fill(left + 4, top, left + 3 * kPedalE, top + 4);
    page.Fill(left, top + h - 4, left + 3 * kPedalE, top + h);
    page.Fill(left + 50, top, left + 54, top + h);
    CLocPage& loc = *page.Load().locPage;
    const TPedalShapeFeatures features{CPedalPed::kReference.invariants, 0};
    EXPECT_EQ(loc.pedalPed.TestShape(RECT{left, top, left + 3 * kPedalE, top + h}, 0, features) >= 0, c.pass)
        << c.missing;
  }
}

TEST(PedalSymbol, EmitAllStoresSortedByStavePedKindOneStarKindZero) {
  // Four staves, their top lines at rows 200, 400, 600 and 800.
  locfixtures::TBuilder builder({4});
  locfixtures::TStavePage stavePage({200, 400, 600, 800});
  CLocPage& page = stavePage.page;
  page.pedalPed.AddRectItem(3, RECT{300, 900, 360, 940});
  page.pedalStar.AddRectItem(3, RECT{600, 900, 620, 920});
  page.pedalPed.AddRectItem(1, RECT{500, 500, 560, 540});
  page.pedalPed.EmitAll(&builder.cursor, 0);
  page.pedalStar.EmitAll(&builder.cursor, 0);
  // Stave 1 was emitted before stave 3 although filed after it.
  EXPECT_EQ(page.pedalPed.GetItem(0)->stave, 1);
  std::vector<std::pair<int, int32_t>> stored;  // stave, kind
  for (int stave = 0; stave < 4; ++stave) {
    builder.cursor.SelectStave(0, stave);
    std::vector<CMeasureChunk*> chunks;
    builder.cursor.CollectStaffChunks(chunks, 0);
    for (CMeasureChunk* chunk : chunks) {
      if (auto* pedal = DynCast<CPedalChunk>(chunk)) stored.emplace_back(stave, pedal->GetKind());
    }
  }
  const std::vector<std::pair<int, int32_t>> expected{{1, 1}, {3, 1}, {3, 0}};
  EXPECT_EQ(stored, expected);
}

}  // namespace
