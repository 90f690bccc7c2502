/*
 * Checks which barlines of a stave are marked as having repeat dots. KindsAfterSearch draws
 * barlines and dots, writes the same barlines into the stave's row by hand, runs the dots search
 * and returns the kinds left in the row. The table of cases varies the classes, the distances and
 * the ink beside the strokes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"

namespace {

constexpr int kRepeatThin = 2;
constexpr int kRepeatThick = 4;
constexpr int kRepeatDots = 16;

struct TBar {
  int x = 0;
  int kind = kRepeatThin;
  int Width() const { return kind == kRepeatThick ? 10 : 4; }
};

struct TDots {
  int x = 0;               // the dots' left column
  bool blotAbove = false;  // a blot in the first space as well
};

// One stave at 300 dpi (U = 4, S = 20, w = 15) with the barlines in its row
// as barline detection leaves them, and the dots drawn; the kinds after the
// dots search.
std::vector<int> KindsAfterSearch(const std::vector<TBar>& bars, const std::vector<TDots>& dots) {
  SystemPage drawn(1400, 900);
  CPageDrawer& d = drawn.drawer;
  const TDrawnStave st = d.Stave(400, 20, 3, 100, 1300);
  for (const TBar& bar : bars) d.Barline(st, st, bar.x, bar.Width());
  for (const TDots& dot : dots) {
    for (int space : {1, 2}) {
      const int centre = st.LineTop(space) + 1 + 10;
      d.Rect(dot.x, centre - 4, dot.x + 8, centre + 4);
    }
    // Same size and height within its space as a dot, 7 to 15 below the line's top, so only its
    // being in the first space sets it apart.
    if (dot.blotAbove) d.Rect(dot.x, st.LineTop(0) + 7, dot.x + 8, st.LineTop(0) + 15);
  }
  TStaveTable table{};
  table.count = 1;
  table.staves[0] = fixtures::MakeStave(401, 5, 20, 100, 1300);
  TStaveTable& loaded = drawn.Load(table);
  loaded.staves[0].lineWeight = 15;
  TBarlineRow& row = drawn.pageRun.State().staveBarlines[0];
  row.entries[0].x0 = 1;
  // The expected kinds hold no 0, so this stroke must be gone from the row by the time the kinds
  // are read.
  row.Add(150, 396, 152, 486, 0);  // a measured stroke that is no barline
  for (const TBar& bar : bars) row.Add(bar.x, 396, bar.x + bar.Width(), 486, bar.kind);
  CBarlineDetection(drawn.pageRun.State()).FindAllRepeatDots();
  std::vector<int> kinds;
  for (int k = 1; k <= row.Last(); ++k) kinds.push_back(row.entries[k].kind);
  return kinds;
}

}  // namespace

TEST(RepeatDots, CloseBarlinePairsAreSearchedOnTheSidesTheirClassesAllow) {
  struct Case {
    const char* name;
    std::vector<TBar> bars;
    std::vector<TDots> dots;
    std::vector<int> kinds;
  };
  // Distances run from left edge to left edge: 612 - 600 = 12 is 3U, 620 - 600 = 20 is 5U. Dots
  // beside a thick stroke's outer side, as at 584 before the thick one at 600, change nothing. In
  // the row of three thin strokes the middle one is used up by the first pair, so the dots at 634
  // mark no barline. A blot above the dots makes the search reject them, and the kinds stay as
  // given.
  const std::vector<Case> cases{
      {"thin thin 3U apart: both sides", {{600}, {612}}, {{584}, {622}}, {kRepeatThin | kRepeatDots, kRepeatThin | kRepeatDots}},
      {"thin thin 5U apart: neither side", {{600}, {620}}, {{584}, {630}}, {kRepeatThin, kRepeatThin}},
      {"thick thin: right of the thin one only",
       {{600, kRepeatThick}, {616}},
       {{584}, {626}},
       {kRepeatThick, kRepeatThin | kRepeatDots}},
      {"thin thick: left of the thin one (an end repeat)",
       {{600}, {610, kRepeatThick}},
       {{584}},
       {kRepeatThin | kRepeatDots, kRepeatThick}},
      {"thin thick thin: both pairs",
       {{600}, {610, kRepeatThick}, {626}},
       {{584}, {636}},
       {kRepeatThin | kRepeatDots, kRepeatThick, kRepeatThin | kRepeatDots}},
      {"thin thin thin: the second pair is skipped",
       {{600}, {612}, {624}},
       {{584}, {634}},
       {kRepeatThin | kRepeatDots, kRepeatThin, kRepeatThin}},
      {"a blot in the first space", {{600, kRepeatThick}, {616}}, {{626, true}}, {kRepeatThick, kRepeatThin}},
      {"no dots", {{600, kRepeatThick}, {616}}, {}, {kRepeatThick, kRepeatThin}},
  };
  for (const Case& c : cases) EXPECT_EQ(KindsAfterSearch(c.bars, c.dots), c.kinds) << c.name;
}
