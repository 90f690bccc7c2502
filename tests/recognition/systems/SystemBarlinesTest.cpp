/*
 * Checks how barlines found stave by stave are made to agree across a system, coded by their kinds
 * and handed on as records. The page tests put barlines into the page state's rows, run one step
 * of CPageBarlineSteps on those same rows, and read the outcome back from them or from the barline
 * manager. Alignment shows only in the rows, while emission changes the rows and fills the manager
 * too. The coding test needs no page, as it calls the free functions directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/pipeline/PageBarlineSteps.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/symbols/LocMgrBarline.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/BarlineCodes.h"
#include "recognition/systems/SystemBarlines.h"

namespace {

// Kinds are bits that combine: a thin barline with repeat dots is 2 | 16 = 18.
constexpr int kThin = 2;
constexpr int kThick = 4;
constexpr int kDots = 16;

// A recogniser holding a page of systems of the given sizes (staves from x
// 100 to 1000) and empty barline rows.
struct BarlinePage {
  // Each number is the stave count of one system, so {4} is a single system of four staves, not
  // four systems.
  explicit BarlinePage(std::initializer_list<int> systems) : drawn(1200, 3300) {
    TStaveTable table{};
    fixtures::FillSystems(table, systems);
    drawn.Load(table);
    for (int s = 0; s < table.count; ++s) Row(s).entries[0].x0 = 1;
  }
  TBarlineRow& Row(int s) { return drawn.pageRun.State().staveBarlines[static_cast<size_t>(s)]; }
  // Every barline gets the same rows, 0 to 80, whatever its stave, so the tests tell barlines
  // apart by x and kind alone.
  void Add(int s, int x, int width, int kind) { Row(s).Add(x, 0, x + width, 80, kind); }
  std::vector<int> Lefts(int s) {
    std::vector<int> lefts;
    // Barlines count from entry 1 and Last() is the index of the last one, hence the inclusive
    // bound. Count() takes in entry 0 as well: five barlines give 6.
    for (int k = 1; k <= Row(s).Last(); ++k) lefts.push_back(Row(s).entries[k].x0);
    return lefts;
  }
  TStaveTable& Table() { return *drawn.pageRun.State().staveTable; }
  std::vector<CLocMgrBarline::TBarlineRecord> Handed() {
    return drawn.pageRun.State().locPage->GetBarlineManager().GetBarlines();
  }

  SystemPage drawn;
};

}  // namespace

TEST(SystemBarlines, ABarlineOnOneOfFourStavesIsRemoved) {
  BarlinePage page({4});
  for (int s = 0; s < 4; ++s) {
    page.Add(s, 400, 3, kThin);
    // One stave of four has a barline at 550, too few to keep it, while 400 and 700 stand on all
    // four.
    if (s == 2) page.Add(s, 550, 3, kThin);
    page.Add(s, 700, 3, kThin);
  }
  CPageBarlineSteps(page.drawn.pageRun.State())
      .MakeSystemBarlines()
      .AlignSystemBarlines(page.Table(), page.drawn.pageRun.State().staveBarlines);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(page.Lefts(s), (std::vector<int>{400, 700})) << s;
}

TEST(SystemBarlines, ABarlineMissingOnOneOfThreeStavesIsInserted) {
  BarlinePage page({3});
  for (int s = 0; s < 3; ++s) {
    page.Add(s, 400, 3, kThin);
    // Two staves of three agree on 550, so the middle one gains it between its own two, keeping
    // the row in order of x.
    if (s != 1) page.Add(s, 550, 3, kThin);
    page.Add(s, 700, 3, kThin);
  }
  CPageBarlineSteps(page.drawn.pageRun.State())
      .MakeSystemBarlines()
      .AlignSystemBarlines(page.Table(), page.drawn.pageRun.State().staveBarlines);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(page.Lefts(s), (std::vector<int>{400, 550, 700})) << s;
  // The inserted barline is a unit wide.
  EXPECT_EQ(page.Row(1).entries[2].x1, 554);
}

TEST(SystemBarlines, KindsAreVotedAcrossTheSystem) {
  BarlinePage page({3});
  page.Add(0, 400, 3, kThin);
  page.Add(1, 400, 3, kThin | kDots);
  page.Add(2, 400, 3, kThin | kDots);
  CPageBarlineSteps(page.drawn.pageRun.State())
      .MakeSystemBarlines()
      .AlignSystemBarlines(page.Table(), page.drawn.pageRun.State().staveBarlines);
  // Two of three staves have dots, so the first stave's plain 2 becomes 18 like the others.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(page.Row(s).entries[1].kind, kThin | kDots) << s;
}

TEST(SystemBarlines, PairsAndTriplesAreCodedFromTheirKinds) {
  struct Case {
    int left, right, gap;
    int32_t code;
  };
  const int U = 4;
  // A pair with no row of its own falls back to 131, as dotted thin before plain thin does at a
  // gap of 10. At 18 the same two thin barlines give 129, the code of a single one.
  for (const Case& c : {Case{kThin, kThin, 10, 131}, Case{kThin, kThick, 10, 132},
                        Case{kThick, kThin | kDots, 10, 136}, Case{kThin | kDots, kThick, 10, 137},
                        Case{kThin | kDots, kThin | kDots, 10, 139}, Case{kThin | kDots, kThin, 10, 131},
                        Case{kThick, kThin, 10, 131}, Case{kThick, kThick, 10, 131},
                        Case{kThick, kThick | kDots, 10, 143}, Case{kThick | kDots, kThick, 10, 144},
                        Case{kThick | kDots, kThick | kDots, 10, 145},
                        // Two thin barlines far apart: no row matches, a single barline.
                        Case{kThin, kThin, 18, 129}, Case{1, 1, 4, 129}}) {
    EXPECT_EQ(PairBarlineCode(c.left, c.right, c.gap, U), c.code) << c.left << " " << c.right << " " << c.gap;
  }
  EXPECT_EQ(TripleBarlineCode(kThin, kThick, kThin), 140);
  // Only the order thin, thick, thin makes a triple here; the reverse falls back to the single
  // code.
  EXPECT_EQ(TripleBarlineCode(kThick, kThin, kThick), 129);
  EXPECT_EQ(SingleBarlineCode(kThin), 129);
  EXPECT_EQ(SingleBarlineCode(kThick | 8), 129);
  EXPECT_EQ(SingleBarlineCode(1), 128);
  // Several codes share a style, so a code can't be recovered from it: 139, 140 and 145 all give
  // 6.
  const std::pair<int32_t, int32_t> styles[] = {{128, 1}, {129, 1}, {131, 2}, {132, 3}, {136, 4}, {137, 5},
                                                {139, 6}, {140, 6}, {143, 4}, {144, 5}, {145, 6}, {146, 2}};
  for (const auto& [code, style] : styles) EXPECT_EQ(BarlineStyleFromCode(code), style) << code;
}

TEST(SystemBarlines, EmissionJoinsCloseBarlinesAndHandsTheFirstStavesToTheManager) {
  BarlinePage page({2});
  for (int s = 0; s < 2; ++s) {
    page.Add(s, 100, 3, kThin);            // at the stave start
    page.Add(s, 400, 3, kThin);            // single
    page.Add(s, 600, 3, kThin);            // thin-thick final pair
    page.Add(s, 610, 8, kThick);
    page.Add(s, 800, 3, kThin);            // thin-thick-thin
    page.Add(s, 810, 8, kThick);
    page.Add(s, 824, 3, kThin);
    page.Add(s, 998, 3, kThin);            // the closing barline
  }
  EXPECT_EQ(CPageBarlineSteps(page.drawn.pageRun.State())
                .MakeSystemBarlines()
                .EmitSystemBarlines(page.Table(), page.drawn.pageRun.State().staveBarlines, 1),
            EStepResult::kDone);
  std::vector<int> styles;
  std::vector<int> lefts;
  for (const auto& record : page.Handed()) {
    EXPECT_EQ(record.stave, 0);
    EXPECT_EQ(record.flag, 0);
    styles.push_back(record.style);
    lefts.push_back(record.left);
  }
  // One record for each joined barline of the first stave, not one per stave: 129 gives 1, 132
  // gives 3 and 140 gives 6. The barlines at the stave's start and end are not handed over.
  EXPECT_EQ(styles, (std::vector<int>{1, 3, 6}));
  // Relative to the stave's start, with the drawn edges: the table's entry
  // is widened to 2 units, the manager's barline is not.
  EXPECT_EQ(lefts, (std::vector<int>{400 - 100, 500, 700}));
  for (int s = 0; s < 2; ++s) {
    // The start barline, the three joined ones and the closing one, centred
    // on the system's right edge.
    ASSERT_EQ(page.Row(s).Count(), 6) << s;
    EXPECT_EQ(page.Lefts(s), (std::vector<int>{94, 393, 600, 800, 999})) << s;
    // A joined entry runs from its first barline's left to its last one's right: 610 + 8 here, 824
    // + 3 for the triple.
    EXPECT_EQ(page.Row(s).entries[3].x1, 618);
    EXPECT_EQ(page.Row(s).entries[4].x1, 827);
  }
}

TEST(SystemBarlines, ARepeatBothWaysFirstInASystemWithoutStartBarlineStaysWhole) {
  BarlinePage page({1});
  // Nothing stands at the stave's start, x 100, so this dotted triple is the row's first entry.
  page.Add(0, 300, 3, kThin | kDots);
  page.Add(0, 310, 8, kThick);
  page.Add(0, 324, 3, kThin | kDots);
  page.Add(0, 600, 3, kThin);
  page.Add(0, 998, 3, kThin);
  CPageBarlineSteps(page.drawn.pageRun.State())
      .MakeSystemBarlines()
      .EmitSystemBarlines(page.Table(), page.drawn.pageRun.State().staveBarlines, 1);
  std::vector<int> styles, lefts;
  for (const auto& record : page.Handed()) styles.push_back(record.style), lefts.push_back(record.left);
  // The triple gives one record of style 6 and the barline at 600 one of style 1; the closing one
  // at 998 gives none.
  EXPECT_EQ(styles, (std::vector<int>{6, 1}));
  EXPECT_EQ(lefts, (std::vector<int>{300 - 100, 600 - 100}));
}
