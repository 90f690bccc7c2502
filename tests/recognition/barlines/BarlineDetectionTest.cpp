#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "support/TruthPage.h"

namespace {

constexpr int32_t kLinkRightEnd = 2;
constexpr int kThin = 2;
constexpr int kThick = 4;

// The stave table's record of a drawn stave: its lines' middle rows.
TStaveRecord TableStave(const TDrawnStave& drawn) {
  return fixtures::MakeStave(drawn.top + drawn.weight / 2, drawn.lines, drawn.spacing, drawn.x0, drawn.x1);
}

struct TFound {
  int x0 = 0;
  int x1 = 0;
  int kind = 0;
  bool operator==(const TFound&) const = default;
};

void PrintTo(const TFound& f, std::ostream* os) { *os << "(" << f.x0 << ", " << f.x1 << ", " << f.kind << ")"; }

std::vector<TFound> Row(TPageState& page, int s) {
  std::vector<TFound> found;
  const TBarlineRow& row = page.staveBarlines[static_cast<size_t>(s)];
  for (int k = 1; k <= row.Last(); ++k) found.push_back({row.entries[k].x0, row.entries[k].x1, row.entries[k].kind});
  return found;
}

std::vector<int> RunStarts(const CBarlineDetection& barlines) {
  std::vector<int> starts;
  const int16_t* runs = barlines.GetRunList();
  for (int i = 0; i < runs[0] / 2; ++i) starts.push_back(runs[2 + 2 * i]);
  return starts;
}

bool HasRunNear(const std::vector<int>& starts, int x, int reach) {
  for (int s : starts) {
    if (std::abs(s - x) <= reach) return true;
  }
  return false;
}

// Each stave searched on its own, without the group end's alignment and
// classes: the rows as the candidate tests leave them. The detection that
// searched holds the last stave's run list.
CBarlineDetection SearchEachStave(SystemPage& drawn, TStaveTable& table) {
  std::vector<uint16_t> work(static_cast<size_t>(drawn.page.Width()) + 1);
  CBarlineDetection barlines(drawn.pageRun.State());
  for (int s = 0; s < table.count; ++s) {
    table.current = s;
    table.staves[s].lineWeight = barlines.MeasureLineWeight(table.staves[s], work.data());
    barlines.FindStaveBarlines(s, work.data());
  }
  return barlines;
}

}  // namespace

TEST(BarlineDetection, ASingleStaveListsItsBarlinesAndNoStemOrClefStroke) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  const TDrawnStave st = d.Stave(600, 20, 3, 300, 2292);
  d.Barline(st, st, 300);  // the stroke that begins the stave
  d.Clef(st, 330);
  d.Note(st, 450, 8, true);   // its stem inside the stave
  d.Note(st, 530, 3, true);   // a stem rising 40 pixels above the stave
  d.Note(st, 620, 3, false);  // a stem down, with a flag
  d.Flag(620 - 12 - 2, 600 + 31 + 70, false);
  d.Note(st, 800, 6, true);
  d.Barline(st, st, 700);
  d.Barline(st, st, 1100, 10);
  d.Barline(st, st, 1500);  // double
  d.Barline(st, st, 1512);
  d.Barline(st, st, 2268);  // final
  d.Barline(st, st, 2280, 12);
  TStaveTable table{};
  table.count = 1;
  table.staves[0] = TableStave(st);
  drawn.Load(table);
  CBarlineDetection barlines(drawn.pageRun.State());
  ASSERT_EQ(barlines.GetBarlines(), EStepResult::kDone);
  EXPECT_EQ(drawn.pageRun.State().staveTable->staves[0].lineWeight, 15);
  // The clef's upright, the stems and the clef's loop did reach the threshold.
  const std::vector<int> runs = RunStarts(barlines);
  for (int x : {330, 462, 542, 812}) EXPECT_TRUE(HasRunNear(runs, x, 4)) << x;
  const std::vector<TFound> expected{{300, 304, kThin},   {700, 704, kThin},   {1100, 1110, kThick},
                                     {1500, 1504, kThin}, {1512, 1516, kThin}, {2268, 2272, kThin},
                                     {2280, 2292, kThick}};
  EXPECT_EQ(Row(drawn.pageRun.State(), 0), expected);
}

// Stems whose head sits at their foot (or, stems down, at their top) and
// which reach from the bottom line to the top line span a single stave as a
// barline does; the head beside one end tells them apart. A note a space
// after or before a barline leaves it a barline. The painter's notes, on a
// clean page and with strokes a pixel thicker or thinner.
TEST(BarlineDetection, StemsSpanningASingleStaveWithAHeadAtOneEndAreNoBarlines) {
  for (const int delta : {0, 1, -1}) {
    CTruthPage truth(300, 1, 3, 630, ETruthContent::kTopLineStems);
    if (delta != 0) truth.Degrade({delta, 0, 0, 0, 1});
    SystemPage drawn(truth.Width(), truth.Height());
    truth.CopyTo(drawn.page);
    const TStaveTable& table = drawn.Analyse();
    ASSERT_EQ(table.count, 3) << delta;
    ASSERT_EQ(CBarlineDetection(drawn.pageRun.State()).GetBarlines(), EStepResult::kDone);
    const int U = drawn.drawer.Unit();
    for (int s = 0; s < table.count; ++s) {
      std::vector<int> drawnAt;
      for (const TTruthSymbol& symbol : truth.Symbols()) {
        if (symbol.kind == ETruthKind::kBarline && symbol.stave == s) drawnAt.push_back(symbol.box.left);
      }
      std::vector<int> listed;
      for (const TFound& f : Row(drawn.pageRun.State(), s)) {
        if (f.kind != 0 && f.x0 > table.staves[s].xStart + 2 * U) listed.push_back(f.x0);
      }
      ASSERT_EQ(listed.size(), drawnAt.size()) << "stave " << s << ", strokes " << delta;
      for (size_t k = 0; k < listed.size(); ++k) EXPECT_NEAR(listed[k], drawnAt[k], U) << "stave " << s;
    }
  }
}

TEST(BarlineDetection, LineWeightOfBlankAndOfTallBands) {
  struct Case {
    int dpi, spacing, weight;
  };
  // A band without ink gives the histogram's bound S + S/4; one of 2000 rows
  // or more keeps U / 2, or 2 below U = 4.
  for (const Case& c : {Case{300, 20, 25}, Case{300, 500, 2}, Case{150, 500, 2}, Case{600, 500, 4}}) {
    SystemPage drawn(2200, 2400, c.dpi);
    TStaveTable table{};
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(100, 5, c.spacing, 100, 2000);
    drawn.Load(table);
    std::vector<uint16_t> work(2201);
    const CBarlineDetection barlines(drawn.pageRun.State());
    EXPECT_EQ(barlines.MeasureLineWeight(table.staves[0], work.data()), c.weight) << c.dpi << " " << c.spacing;
  }
}

TEST(BarlineDetection, TheRunThresholdIsRaisedToTwoSpacingsAtHighResolution) {
  // Four lines of 2 pixels: w = 8, and with S = 20 the threshold 2w - w/8 = 15
  // becomes 40 at 300 dpi. A stroke of about 27 black pixels is a run only
  // below 192 dpi.
  for (int dpi : {300, 150}) {
    SystemPage drawn(1200, 800, dpi);
    const TDrawnStave st = drawn.drawer.Stave(300, 20, 2, 100, 1100, 4);
    drawn.drawer.Rect(600, 325, 602, 350);
    TStaveTable table{};
    table.count = 1;
    table.staves[0] = TableStave(st);
    TStaveTable& loaded = drawn.Load(table);
    const CBarlineDetection barlines = SearchEachStave(drawn, loaded);
    EXPECT_EQ(loaded.staves[0].lineWeight, 8);
    EXPECT_EQ(HasRunNear(RunStarts(barlines), 600, 2), dpi < 192) << dpi;
  }
}

TEST(BarlineDetection, StrokesAtTheStaveStart) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  std::vector<TDrawnStave> staves;
  for (int k = 0; k < 4; ++k) staves.push_back(d.Stave(300 + 300 * k, 20, 3, 300, 1300));
  d.Rect(300, 300, 304, 340);              // a short stroke at the start: alone
  d.Rect(298, 600, 310, 683);              // a start barline 12 wide
  d.Rect(296, 900, 316, 983);              // 20 wide: no barline
  d.Rect(240, 1190, 250, 1300);            // left of the lines
  for (const TDrawnStave& st : staves) d.Barline(st, st, 800);
  TStaveTable table{};
  table.count = 4;
  for (int k = 0; k < 4; ++k) table.staves[k] = TableStave(staves[static_cast<size_t>(k)]);
  TStaveTable& loaded = drawn.Load(table);
  SearchEachStave(drawn, loaded);
  EXPECT_EQ(Row(drawn.pageRun.State(), 0), (std::vector<TFound>{{300, 304, 1}, {800, 804, kThin}}));
  EXPECT_EQ(Row(drawn.pageRun.State(), 1), (std::vector<TFound>{{300, 304, 8}, {800, 804, kThin}}));
  EXPECT_EQ(Row(drawn.pageRun.State(), 2), (std::vector<TFound>{{800, 804, kThin}}));
  const std::vector<TFound> left = Row(drawn.pageRun.State(), 3);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].kind, 0);
  EXPECT_EQ(left[1], (TFound{800, 804, kThin}));
}

namespace {

// Hatching: every fourth row black over the columns and rows.
void Hatch(CPageDrawer& d, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; y += 4) d.Rect(left, y, right, y + 1);
}

}  // namespace

TEST(BarlineDetection, CandidateTestsTellBarlinesFromOtherStrokes) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  struct Case {
    const char* what;
    int32_t groupFlags;
    int32_t linkFlags;
    int tested;              // the stroke in question, a run of the band
    std::vector<int> found;  // the left edges listed
  };
  const std::vector<Case> cases{
      {"a stem rising 48 above the stave, grouped", kGroupContinues, 0, 1000, {600}},
      {"the same as the last run of a stave linked at the right end", kGroupContinues, kLinkRightEnd, 1000, {600, 1000}},
      {"thin strokes where a clef stands and just after it", 0, 0, 325, {360, 600}},
      {"a stem with a head beside it under a beam", 0, 0, 712, {1000}},
      {"both sides darker than the bound, grouped", kGroupContinues, 0, 1000, {600}},
      {"both sides darker than w + w/2, single", 0, 0, 1000, {600, 1000}},
  };
  TStaveTable table{};
  std::vector<TDrawnStave> staves;
  for (size_t k = 0; k < cases.size(); ++k) {
    const TDrawnStave st = d.Stave(300 + 400 * static_cast<int>(k), 20, 3, 300, 1300);
    staves.push_back(st);
    table.staves[k] = TableStave(st);
    table.staves[k].groupFlags = cases[k].groupFlags;
    table.staves[k].linkFlags = cases[k].linkFlags;
  }
  table.count = static_cast<int>(cases.size());
  for (int k : {0, 1, 4, 5}) d.Barline(staves[static_cast<size_t>(k)], staves[static_cast<size_t>(k)], 600);
  for (int k : {0, 1}) d.Rect(1000, staves[static_cast<size_t>(k)].top - 48, 1004, staves[static_cast<size_t>(k)].Bottom());
  d.Barline(staves[2], staves[2], 325);
  d.Barline(staves[2], staves[2], 360);
  d.Barline(staves[2], staves[2], 600);
  d.Barline(staves[3], staves[3], 1000);
  d.Note(staves[3], 700, 7, true);
  d.Rect(700, staves[3].top - 8, 760, staves[3].top - 2);
  d.Rect(712, staves[3].top - 8, 714, staves[3].top + 70);
  for (int k : {4, 5}) {
    const TDrawnStave& st = staves[static_cast<size_t>(k)];
    d.Rect(1000, st.top - 9, 1004, st.Bottom() + 8);
    Hatch(d, 992, st.top, 1000, st.Bottom());
    Hatch(d, 1004, st.top, 1012, st.Bottom());
  }
  TStaveTable& loaded = drawn.Load(table);
  CBarlineDetection barlines = SearchEachStave(drawn, loaded);
  std::vector<uint16_t> work(static_cast<size_t>(drawn.page.Width()) + 1);
  for (size_t k = 0; k < cases.size(); ++k) {
    loaded.current = static_cast<int>(k);
    barlines.FindStaveBarlines(static_cast<int>(k), work.data());
    EXPECT_TRUE(HasRunNear(RunStarts(barlines), cases[k].tested, 2)) << cases[k].what;
    std::vector<int> lefts;
    for (const TFound& f : Row(drawn.pageRun.State(), static_cast<int>(k))) {
      EXPECT_NE(f.kind, 0) << cases[k].what;
      lefts.push_back(f.x0);
    }
    EXPECT_EQ(lefts, cases[k].found) << cases[k].what;
  }
}

TEST(BarlineDetection, AtLowResolutionAStrokeWithWhiteRowsBeyondTheStaveIsABarline) {
  // At 150 dpi (U = 2) a stroke just after a start barline is measured from
  // where the start barline's run ends. With a head pressed against its side
  // it is still a barline, as only white rows beyond the stave are asked for;
  // the same stroke rising above the stave is not.
  SystemPage drawn(1400, 900, 150);
  TStaveTable table{};
  table.count = 2;
  for (int k = 0; k < 2; ++k) {
    const TDrawnStave st = drawn.drawer.Stave(300 + 300 * k, 20, 2, 100, 1300);
    drawn.drawer.Barline(st, st, 100, 4);
    drawn.drawer.Rect(106, k == 0 ? st.top : st.top - 40, 108, st.Bottom());
    drawn.drawer.Rect(108, st.top + 37, 116, st.top + 43);
    table.staves[k] = TableStave(st);
    table.staves[k].groupFlags = kGroupContinues;
  }
  TStaveTable& loaded = drawn.Load(table);
  SearchEachStave(drawn, loaded);
  const std::vector<TFound> withHead = Row(drawn.pageRun.State(), 0);
  ASSERT_EQ(withHead.size(), 2u);
  EXPECT_EQ(withHead[0].kind, 8);
  EXPECT_EQ(withHead[1].x0, 104);
  EXPECT_NE(withHead[1].kind, 0);
  EXPECT_EQ(Row(drawn.pageRun.State(), 1).size(), 1u);
}

TEST(BarlineDetection, OnlyTheFirst99RunsOfABandAreExamined) {
  // Stems rising far above the stave are runs that no test accepts; the
  // barline after them is the 99th or the 100th run.
  for (int stems : {98, 99}) {
    SystemPage drawn;
    const TDrawnStave st = drawn.drawer.Stave(600, 20, 3, 100, 2400);
    for (int k = 0; k < stems; ++k) drawn.drawer.Rect(300 + 12 * k, 540, 302 + 12 * k, st.Bottom());
    drawn.drawer.Barline(st, st, 2200);
    TStaveTable table{};
    table.count = 1;
    table.staves[0] = TableStave(st);
    TStaveTable& loaded = drawn.Load(table);
    const CBarlineDetection barlines = SearchEachStave(drawn, loaded);
    const std::vector<TFound> row = Row(drawn.pageRun.State(), 0);
    EXPECT_EQ(barlines.GetRunList()[0], 2 * std::min(stems + 1, 99)) << stems;
    EXPECT_EQ(row.size(), stems == 98 ? 1u : 0u) << stems;
  }
}

TEST(BarlineDetection, AtAGroupEndTheBarlinesAreAlignedAndClassedTogether) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  std::vector<TDrawnStave> staves;
  for (int k = 0; k < 4; ++k) staves.push_back(d.Stave(300 + 300 * k, 20, 3, 300, 1300));
  // The first system: its last stave holds only its lines.
  d.Barline(staves[0], staves[0], 300);
  d.Barline(staves[0], staves[0], 800);
  // The second: a start stroke, a barline and a thick one in both staves, and
  // a stroke only the upper stave has.
  for (int k : {2, 3}) {
    d.Barline(staves[static_cast<size_t>(k)], staves[static_cast<size_t>(k)], 300);
    d.Barline(staves[static_cast<size_t>(k)], staves[static_cast<size_t>(k)], 800);
    d.Barline(staves[static_cast<size_t>(k)], staves[static_cast<size_t>(k)], 1100, 10);
  }
  d.Barline(staves[2], staves[2], 1000);
  TStaveTable table{};
  fixtures::FillSystems(table, {2, 2});
  for (int k = 0; k < 4; ++k) {
    const int32_t flags = table.staves[k].groupFlags;
    table.staves[k] = TableStave(staves[static_cast<size_t>(k)]);
    table.staves[k].groupFlags = flags;
  }
  drawn.Load(table);
  ASSERT_EQ(CBarlineDetection(drawn.pageRun.State()).GetBarlines(), EStepResult::kDone);
  // No group end: the start barline keeps its kind.
  EXPECT_EQ(Row(drawn.pageRun.State(), 0), (std::vector<TFound>{{300, 304, 8}, {800, 804, kThin}}));
  EXPECT_TRUE(Row(drawn.pageRun.State(), 1).empty());
  const std::vector<TFound> aligned{{300, 304, kThin}, {800, 804, kThin}, {1100, 1110, kThick}};
  EXPECT_EQ(Row(drawn.pageRun.State(), 2), aligned);
  EXPECT_EQ(Row(drawn.pageRun.State(), 3), aligned);
}

TEST(BarlineDetection, TheTracedCheckTellsBarlinesFromStrokesThatRunOnOrHaveADarkSide) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  const TDrawnStave st = d.Stave(600, 20, 3, 300, 1300);
  d.Barline(st, st, 500);
  // Beside this one a sparse hatching: a side a little darker than the lines.
  d.Barline(st, st, 900);
  for (int y = st.top + 5; y < st.Bottom(); y += 10) d.Rect(904, y, 912, y + 1);
  d.Rect(1100, st.top - 40, 1104, st.Bottom());
  // A block (a beam's end, a chord) dark on one side of the upper half.
  d.Barline(st, st, 1000);
  d.Rect(990, st.top + 5, 1000, st.top + 35);
  TStaveTable table{};
  table.count = 1;
  table.staves[0] = TableStave(st);
  TStaveTable& loaded = drawn.Load(table);
  loaded.staves[0].lineWeight = 15;
  const TStaveRecord& stave = loaded.staves[0];
  CBarlineDetection r(drawn.pageRun.State());
  const int top = st.top;
  const int bottom = st.Bottom();
  struct Case {
    int x0, x1;
    EStrokeSides stemOrBarline;
    ETracedStroke traced;
  };
  for (const Case& c : {Case{500, 504, EStrokeSides::kBarline, ETracedStroke::kBarline},
                        Case{900, 904, EStrokeSides::kSlightlyDarkSide, ETracedStroke::kBarline},
                        Case{1000, 1004, EStrokeSides::kNoBarline, ETracedStroke::kNoBarline}}) {
    EXPECT_EQ(r.TestStemOrBarline(stave, c.x0, top, c.x1, bottom, 20), c.stemOrBarline) << c.x0;
    EXPECT_EQ(r.VerifyTracedBarline(stave, c.x0, top, c.x1, bottom, 22), c.traced) << c.x0;
  }
  // A stroke that goes on above the stave has no white row there.
  EXPECT_EQ(r.VerifyTracedBarline(stave, 1100, top + 10, 1104, bottom, 22), ETracedStroke::kRunsOn);
}
