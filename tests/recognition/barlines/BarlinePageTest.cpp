/*
 * Draws a page with a two-stave and a three-stave system, lets the page analysis build the stave
 * table, then runs barline detection on the same state. The test reads back each stave's row of
 * barlines and the join words in the stave table and compares them with the ink drawn. Analysis
 * has to come first, because the detection works on the state it leaves behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/pipeline/SystemPage.h"

namespace {

constexpr int kBarlineThin = 2;
constexpr int kBarlineThick = 4;
// A bit added to the thin or thick class: a thin barline with repeat dots reads 2 | 16 = 18.
constexpr int kDots = 16;
constexpr int32_t kJoinNext = 4;
constexpr int32_t kJoinPrevious = 8;

struct TFoundBarline {
  int x0 = 0;
  int kind = 0;
  bool operator==(const TFoundBarline&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TFoundBarline for a failure to show the pairs.
void PrintTo(const TFoundBarline& f, std::ostream* os) { *os << "(" << f.x0 << ", " << f.kind << ")"; }

// The dots of a repeat sign in the two middle spaces of the stave from x.
void RepeatDots(CPageDrawer& d, const TDrawnStave& st, int x) {
  for (int space : {1, 2}) {
    const int centre = st.LineTop(space) + st.weight / 2 + st.spacing / 2;
    d.Rect(x, centre - 4, x + 8, centre + 4);
  }
}

}  // namespace

TEST(BarlinePage, EverySystemsBarlinesRepeatsBracesAndBracketsAreFound) {
  SystemPage drawn;
  CPageDrawer& d = drawn.drawer;
  // A piano system with a brace, repeats and a final barline, and notes.
  const TDrawnStave rh = d.Stave(400, 20, 3, 300, 2300);
  const TDrawnStave lh = d.Stave(600, 20, 3, 300, 2300);
  d.CurlyBrace(rh, lh, 290, 30, 7);
  for (int x : {300, 900, 1316, 1800, 2276}) d.Barline(rh, lh, x, 4);
  // Each of these strokes pairs with a thin one 6 pixels away: 1300 + 10 to 1316, and 1800 + 4 to
  // 1810. The dots stand on the thin stroke's outer side, so the thin one carries kDots in the
  // expected row.
  for (int x : {1300, 1810}) d.Barline(rh, lh, x, 10);
  d.Barline(rh, lh, 2288, 12);
  for (const TDrawnStave& st : {rh, lh}) {
    RepeatDots(d, st, 1326);
    RepeatDots(d, st, 1786);
    for (int x : {500, 620, 740, 1100, 1500, 1620, 2000}) d.Note(st, x, 3 + (x / 40) % 5, (x / 100) % 2 == 0);
  }
  // A choir system of three staves with a bracket.
  std::vector<TDrawnStave> choir;
  for (int top : {1000, 1200, 1400}) choir.push_back(d.Stave(top, 20, 3, 300, 2300));
  d.Bracket(choir.front(), choir.back(), 284);
  for (int x : {300, 1000, 1700, 2276}) d.Barline(choir.front(), choir.back(), x, 4);
  d.Barline(choir.front(), choir.back(), 2288, 12);
  for (const TDrawnStave& st : choir) {
    for (int x : {450, 700, 1250, 1450, 1900, 2100}) d.Note(st, x, 2 + (x / 50) % 6, (x / 50) % 2 == 0);
  }
  d.Speckle(400);

  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(drawn.result, EStepResult::kDone);
  ASSERT_EQ(table.count, 5);
  ASSERT_EQ(CBarlineDetection(drawn.pageRun.State()).GetBarlines(), EStepResult::kDone);

  auto row = [&drawn](int s) {
    std::vector<TFoundBarline> found;
    const TBarlineRow& r = drawn.pageRun.State().staveBarlines[static_cast<size_t>(s)];
    // Slot 0 holds no barline, so reading starts at 1.
    for (int k = 1; k <= r.Last(); ++k) found.push_back({r.entries[k].x0, r.entries[k].kind});
    return found;
  };
  const std::vector<TFoundBarline> piano{{300, kBarlineThin},         {900, kBarlineThin},          {1300, kBarlineThick}, {1316, kBarlineThin | kDots},
                                  {1800, kBarlineThin | kDots}, {1810, kBarlineThick},       {2276, kBarlineThin},  {2288, kBarlineThick}};
  const std::vector<TFoundBarline> chorus{{300, kBarlineThin}, {1000, kBarlineThin}, {1700, kBarlineThin}, {2276, kBarlineThin}, {2288, kBarlineThick}};
  for (int s = 0; s < 2; ++s) EXPECT_EQ(row(s), piano) << s;
  for (int s = 2; s < 5; ++s) EXPECT_EQ(row(s), chorus) << s;

  // Word 0 tells of brackets and word 2 of braces. A stave inside a group joins both ways, 4 | 8 =
  // 12.
  const std::vector<int> brackets{0, 0, kJoinNext, kJoinNext | kJoinPrevious, kJoinPrevious};
  const std::vector<int> braces{kJoinNext, kJoinPrevious, 0, 0, 0};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(table.staves[s].bracketWords[0], brackets[static_cast<size_t>(s)]) << s;
    EXPECT_EQ(table.staves[s].bracketWords[2], braces[static_cast<size_t>(s)]) << s;
  }
}
