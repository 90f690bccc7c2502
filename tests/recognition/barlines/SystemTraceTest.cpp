#include <gtest/gtest.h>

#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"

namespace {

constexpr int32_t kTraceLinkNext = 4;
constexpr int32_t kTraceLinkPrevious = 8;
constexpr int32_t kLinkSystem = 16;
constexpr int32_t kTraced = 2;
constexpr int kTraceThin = 2;
constexpr int kTraceThick = 4;

struct TTracedBar {
  int x0 = 0;
  int kind = 0;
  bool operator==(const TTracedBar&) const = default;
};

void PrintTo(const TTracedBar& f, std::ostream* os) { *os << "(" << f.x0 << ", " << f.kind << ")"; }

// One system of staves at 300 dpi (U = 4, S = 20), drawn from x 300 to 1300
// 200 pixels apart, linked as system detection links them.
struct TSystemDrawing {
  explicit TSystemDrawing(int count, int firstTop = 200) : drawn(1500, 400 + 200 * count) {
    for (int s = 0; s < count; ++s) {
      staves.push_back(drawn.drawer.Stave(firstTop + 200 * s, 20, 3, 300, 1300));
      TStaveRecord stave = fixtures::MakeStave(firstTop + 200 * s + 1, 5, 20, 300, 1300);
      if (s + 1 < count) stave.groupFlags |= kGroupContinued;
      if (s > 0) stave.groupFlags |= kGroupContinues;
      stave.linkFlags = kLinkSystem | (s > 0 ? kTraceLinkPrevious : 0) | (s + 1 < count ? kTraceLinkNext : 0);
      table.staves[table.count++] = stave;
    }
  }
  // A barline through the whole system.
  void Barline(int x, int width = 4) { drawn.drawer.Barline(staves.front(), staves.back(), x, width); }
  TStaveTable& Detect() {
    TStaveTable& loaded = drawn.Load(table);
    EXPECT_EQ(CBarlineDetection(drawn.pageRun.State()).GetBarlines(), EStepResult::kDone);
    return loaded;
  }
  std::vector<TTracedBar> Row(int s) {
    std::vector<TTracedBar> found;
    const TBarlineRow& row = drawn.pageRun.State().staveBarlines[static_cast<size_t>(s)];
    for (int k = 1; k <= row.Last(); ++k) found.push_back({row.entries[k].x0, row.entries[k].kind});
    return found;
  }

  SystemPage drawn;
  TStaveTable table{};
  std::vector<TDrawnStave> staves;
};

}  // namespace

TEST(SystemTrace, SystemBarlinesAreEnteredInEveryStaveAtOneSlot) {
  TSystemDrawing system(4);
  for (int x : {300, 700, 1000}) system.Barline(x);
  system.Barline(1276, 4);
  system.Barline(1288, 12);
  const TStaveTable& table = system.Detect();
  const std::vector<TTracedBar> expected{{300, kTraceThin}, {700, kTraceThin}, {1000, kTraceThin}, {1276, kTraceThin}, {1288, kTraceThick}};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(system.Row(s), expected) << s;
    EXPECT_NE(table.staves[s].barlineFlags & kTraced, 0) << s;
  }
}

TEST(SystemTrace, ABarlineWhoseStavesDisagreeOnItsPlaceIsEnteredNowhere) {
  // Each stave's stroke stands `step` right of the one above; only the first
  // gap holds a piece of it. With a step of 10 the deviations, corrected by
  // their mean, reach 3/4 of a spacing.
  for (const int step : {6, 10}) {
    TSystemDrawing system(4);
    for (int x : {300, 1000, 1200}) system.Barline(x);
    for (int s = 0; s < 4; ++s) {
      const TDrawnStave& st = system.staves[static_cast<size_t>(s)];
      system.drawn.drawer.Rect(700 + step * s, st.top, 704 + step * s, st.Bottom());
    }
    system.drawn.drawer.Rect(700, system.staves[0].Bottom(), 704, system.staves[1].top);
    system.Detect();
    for (int s = 0; s < 4; ++s) {
      std::vector<TTracedBar> expected{{300, kTraceThin}, {1000, kTraceThin}, {1200, kTraceThin}};
      if (step == 6) expected.insert(expected.begin() + 1, TTracedBar{700 + step * s, kTraceThin});
      EXPECT_EQ(system.Row(s), expected) << step << " " << s;
    }
  }
}

TEST(SystemTrace, AtHighResolutionTwoStavesCrossedOnlyPartlyRejectTheBarline) {
  // With four staves both budgets start at 1: one stave whose stroke covers
  // only half its height is forgiven, two are not.
  for (const int partial : {1, 2}) {
    TSystemDrawing system(4);
    for (int x : {300, 1000, 1200}) system.Barline(x);
    for (int s = 0; s < 4; ++s) {
      const TDrawnStave& st = system.staves[static_cast<size_t>(s)];
      const bool half = s >= 1 && s <= partial;
      system.drawn.drawer.Rect(700, half ? st.top + 40 : st.top, 704, s < 3 ? system.staves[s + 1].top : st.Bottom());
    }
    system.Detect();
    for (int s = 0; s < 4; ++s) {
      std::vector<TTracedBar> expected{{300, kTraceThin}, {1000, kTraceThin}, {1200, kTraceThin}};
      if (partial == 1) expected.insert(expected.begin() + 1, TTracedBar{700, kTraceThin});
      EXPECT_EQ(system.Row(s), expected) << partial << " " << s;
    }
  }
}

TEST(SystemTrace, AStrokeBeforeTheStaveStartIsTheStartBarline) {
  // The piece in the gap reaches the start; the strokes in the staves stand
  // 10 pixels before it.
  TSystemDrawing system(2);
  for (const TDrawnStave& st : system.staves) system.drawn.drawer.Rect(290, st.top, 294, st.Bottom());
  system.drawn.drawer.Rect(298, system.staves[0].Bottom(), 302, system.staves[1].top);
  for (int x : {700, 1000, 1200}) system.Barline(x);
  system.Detect();
  for (int s = 0; s < 2; ++s) {
    const TBarlineEntry& start =
        system.drawn.pageRun.State().staveBarlines[static_cast<size_t>(s)].entries[1];
    EXPECT_EQ(start.x0, 300) << s;
    EXPECT_EQ(start.x1, 304) << s;
    EXPECT_EQ(start.kind, kTraceThin) << s;
  }
}

TEST(SystemTrace, StavesWithTooFewTracedBarlinesOrWithoutPiecesAreSearchedOneByOne) {
  {
    // Two system barlines only: both staves are searched on their own too.
    TSystemDrawing system(2);
    for (int x : {300, 1000}) system.Barline(x);
    const TStaveTable& table = system.Detect();
    for (int s = 0; s < 2; ++s) EXPECT_EQ(table.staves[s].barlineFlags & kTraced, 0) << s;
  }
  {
    // Barlines of each stave alone: nothing in the gap, so no trace and no links.
    TSystemDrawing system(2);
    for (const TDrawnStave& st : system.staves) {
      for (int x : {300, 700, 1000}) system.drawn.drawer.Barline(st, st, x);
    }
    const TStaveTable& table = system.Detect();
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(table.staves[s].barlineFlags & kTraced, 0) << s;
      EXPECT_EQ(table.staves[s].linkFlags & (kLinkSystem | kTraceLinkNext | kTraceLinkPrevious), 0) << s;
      EXPECT_EQ(system.Row(s), (std::vector<TTracedBar>{{300, kTraceThin}, {700, kTraceThin}, {1000, kTraceThin}})) << s;
    }
  }
}

TEST(SystemTrace, ASideSlightlyDarkerThanTheLinesLeavesATracedBarlineThin) {
  // The lowest stave is not linked to the one above: its barlines stop at it
  // and get the in-stave check. Beside its barline at 700 a sparse hatching
  // makes the stem-or-barline test answer -2, which marks the stroke as
  // checked only.
  TSystemDrawing system(3);
  system.table.staves[1].linkFlags = kLinkSystem | kTraceLinkPrevious;
  system.table.staves[2].linkFlags = kLinkSystem;
  CPageDrawer& d = system.drawn.drawer;
  const TDrawnStave& low = system.staves[2];
  for (int x : {300, 700, 1000, 1200}) {
    d.Barline(system.staves[0], system.staves[1], x);
    d.Barline(low, low, x);
  }
  for (int y = low.top + 5; y < low.Bottom(); y += 10) d.Rect(704, y, 712, y + 1);
  system.Detect();
  const std::vector<TTracedBar> expected{{300, kTraceThin}, {700, kTraceThin}, {1000, kTraceThin}, {1200, kTraceThin}};
  for (int s = 0; s < 3; ++s) EXPECT_EQ(system.Row(s), expected) << s;
}
