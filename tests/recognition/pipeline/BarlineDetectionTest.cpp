#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"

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

std::vector<TFound> Row(CPageRecognizer& recogniser, int s) {
  std::vector<TFound> found;
  const TBarlineRow& row = recogniser.GetStaveBarlines()[static_cast<size_t>(s)];
  for (int k = 1; k <= row.Last(); ++k) found.push_back({row.entries[k].x0, row.entries[k].x1, row.entries[k].kind});
  return found;
}

std::vector<int> RunStarts(const CPageRecognizer& recogniser) {
  std::vector<int> starts;
  const int16_t* runs = recogniser.GetRunList();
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
// classes: the rows as the candidate tests leave them.
void SearchEachStave(SystemPage& drawn, TStaveTable& table) {
  std::vector<uint16_t> work(static_cast<size_t>(drawn.page.Width()) + 1);
  CPageRecognizer& r = drawn.recogniser;
  for (int s = 0; s < table.count; ++s) {
    table.current = s;
    table.staves[s].lineWeight = r.MeasureLineWeight(table.staves[s], work.data());
    r.FindStaveBarlines(s, work.data());
  }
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
  ASSERT_EQ(drawn.recogniser.GetBarlines(), 1);
  EXPECT_EQ(drawn.recogniser.GetStaveTable()->staves[0].lineWeight, 15);
  // The clef's upright, the stems and the clef's loop did reach the threshold.
  const std::vector<int> runs = RunStarts(drawn.recogniser);
  for (int x : {330, 462, 542, 812}) EXPECT_TRUE(HasRunNear(runs, x, 4)) << x;
  const std::vector<TFound> expected{{300, 304, kThin},   {700, 704, kThin},   {1100, 1110, kThick},
                                     {1500, 1504, kThin}, {1512, 1516, kThin}, {2268, 2272, kThin},
                                     {2280, 2292, kThick}};
  EXPECT_EQ(Row(drawn.recogniser, 0), expected);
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
    EXPECT_EQ(drawn.recogniser.MeasureLineWeight(table.staves[0], work.data()), c.weight) << c.dpi << " " << c.spacing;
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
    SearchEachStave(drawn, loaded);
    EXPECT_EQ(loaded.staves[0].lineWeight, 8);
    EXPECT_EQ(HasRunNear(RunStarts(drawn.recogniser), 600, 2), dpi < 192) << dpi;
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
  EXPECT_EQ(Row(drawn.recogniser, 0), (std::vector<TFound>{{300, 304, 1}, {800, 804, kThin}}));
  EXPECT_EQ(Row(drawn.recogniser, 1), (std::vector<TFound>{{300, 304, 8}, {800, 804, kThin}}));
  EXPECT_EQ(Row(drawn.recogniser, 2), (std::vector<TFound>{{800, 804, kThin}}));
  const std::vector<TFound> left = Row(drawn.recogniser, 3);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].kind, 0);
  EXPECT_EQ(left[1], (TFound{800, 804, kThin}));
}
