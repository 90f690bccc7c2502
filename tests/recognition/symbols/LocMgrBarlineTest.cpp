// The barline manager: strokes of headless stems grouped into barlines
// through whole systems, and what reaches the page builder. Staves of five
// lines 20 pixels apart from x 100 to 1000, their tops 200 pixels apart from
// y 200; their spans reach from 5 rows below the top line to 5 above the
// bottom line (205 to 275 on the first).

#include "recognition/symbols/LocMgrBarline.h"

#include <gtest/gtest.h>

#include <vector>

#include "LocFixtures.h"
#include "app/document/Varentolio4Doc.h"
#include "notation/BarlineChunk.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

using locfixtures::Rect;

// The page builder of a document's page, its systems of the given sizes
// (staves as the fixtures draw them), at 300 dpi.
struct TDocumentBuilder {
  explicit TDocumentBuilder(std::initializer_list<int> systems) {
    doc.SetScore(std::make_unique<CScore>());
    results = std::make_unique<CRecogResults>(doc.GetScore(), 0);
    CScoreCursor& page = *results->NewPage();
    page.NewPart();
    TPageSetup setup;
    setup.Width = 2550 * 9144 / 300;
    setup.Height = 3300 * 9144 / 300;
    page.SetUpPage(nullptr, 1, setup, 300);
    TStaveTable staves{};
    fixtures::FillSystems(staves, systems);
    page.TakeStaves(staves);
  }
  CScoreCursor& Cursor() const { return *results->GetPage(0); }

  CVarentolio4Doc doc;
  std::unique_ptr<CRecogResults> results;
};

// A localiser page over a drawn run-length page, its staves with line
// tables and work buffers.
struct TInkedPage {
  explicit TInkedPage(std::initializer_list<int> tops, const std::function<void(CTestPage&)>& draw = {})
      : drawn(1100, 700) {
    if (draw) draw(drawn);
    page = std::make_unique<CLocPage>(&drawn.Build(), nullptr, nullptr);
    uint16_t* const* buffers = page->PrepareTransitionBuffers(700);
    for (int top : tops) {
      const int n = table->count++;
      table->staves[n] = fixtures::MakeStave(top);
      page->InitStaveParams(n, &table->staves[n], nullptr, 10, 12, 0);
      page->GetOrCreateStave(n).GetParams().SetTrBufs(buffers);
    }
  }
  CLocMgrBarline& Manager() { return page->barlines; }
  std::vector<TBarlineGroup> Build(const std::vector<TLocRect>& strokes, CScoreCursor& cursor) {
    Manager().GetCandidates() = strokes;
    Manager().BuildGroups(&cursor);
    return Manager().GetGroups();
  }

  CTestPage drawn;
  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  std::unique_ptr<CLocPage> page;
};

}  // namespace

TEST(LocMgrBarline, StrokesTwoPixelsApartGroupAndThreeApartDoNot) {
  struct Case {
    int second;
    size_t groups;
  };
  for (const Case& c : {Case{502, 1}, Case{503, 2}, Case{498, 1}, Case{497, 2}}) {
    TInkedPage page({200});
    TDocumentBuilder builder({1});
    const std::vector<TBarlineGroup> groups = page.Build({{500, 200, 1, 81}, {c.second, 200, 1, 81}}, builder.Cursor());
    ASSERT_EQ(groups.size(), c.groups) << c.second;
    // Rebuilt, a group reaches from its system's top line to its bottom line.
    EXPECT_EQ(groups[0].key, 0);
    EXPECT_EQ(groups[0].box.top, 200);
    EXPECT_EQ(groups[0].box.height, 81);
    EXPECT_EQ(groups[0].count, 1);
  }
}

TEST(LocMgrBarline, AGroupOverPartOfASystemVanishes) {
  TInkedPage page({200, 400});
  TDocumentBuilder builder({2});
  EXPECT_TRUE(page.Build({{500, 200, 1, 81}}, builder.Cursor()).empty());
  const std::vector<TBarlineGroup> whole = page.Build({{500, 200, 1, 281}}, builder.Cursor());
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].box.height, 480 - 200 + 1);
  // Between the staves a stroke only lengthens a barline found on them.
  EXPECT_EQ(page.Build({{500, 200, 1, 81}, {501, 290, 1, 100}, {501, 400, 1, 81}}, builder.Cursor()).size(), 1u);
  EXPECT_TRUE(page.Build({{500, 300, 1, 80}}, builder.Cursor()).empty());
}

TEST(LocMgrBarline, UncoveredSpansAreTheMissingEnds) {
  struct Case {
    std::vector<TLocRect> rects;
    std::vector<TRowSpan> spans;
  };
  const Case cases[] = {
      {{}, {{205, 275}}},
      {{{500, 205, 1, 31}}, {{236, 275}}},                       // only the top covered
      {{{500, 215, 1, 51}}, {{205, 214}, {266, 275}}},           // both ends open
      {{{500, 205, 1, 16}, {500, 230, 1, 46}}, {}},              // a break inside: no gap
      {{{500, 230, 1, 46}, {501, 180, 1, 20}}, {{205, 229}}},    // sorted by top; the gap holds y0
      {{{500, 200, 1, 20}, {501, 215, 1, 10}}, {{225, 275}}},    // overlapping rectangles merge
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(GetUncoveredSpans(205, 275, cases[i].rects), cases[i].spans) << i;
  }
}

TEST(LocMgrBarline, OnlyALastQuarterInkedNearTheMiddleIsBridged) {
  struct Case {
    int inkX, inkTop;  // a column of ink down to row 275
    std::vector<TRowSpan> gaps;
    bool bridged;
  };
  const Case cases[] = {
      {502, 258, {{258, 275}}, true},              // the last quarter, inked 3 pixels off
      {504, 258, {{258, 275}}, false},             // 4 pixels off
      {502, 262, {{258, 275}}, false},             // 14 of 18 rows: not above 90 %
      {502, 236, {{236, 275}}, false},             // more than half the span open
      {502, 200, {{205, 214}, {266, 275}}, false}, // both ends open, both inked
  };
  for (const Case& c : cases) {
    TInkedPage page({200}, [&c](CTestPage& drawn) { drawn.FillRect(c.inkX, c.inkTop, c.inkX + 1, 276); });
    EXPECT_EQ(page.Manager().IsGapBridged(500, 205, 275, c.gaps, 0), c.bridged) << c.inkX << " " << c.inkTop;
  }
  // Through the rebuild: strokes down to row 257 and ink below them.
  TInkedPage page({200}, [](CTestPage& drawn) { drawn.FillRect(500, 250, 501, 282); });
  TDocumentBuilder builder({1});
  EXPECT_EQ(page.Build({{500, 200, 1, 58}}, builder.Cursor()).size(), 1u);
  EXPECT_TRUE(page.Build({{500, 200, 1, 40}}, builder.Cursor()).empty());
}

TEST(LocMgrBarline, GroupsOnArpeggioStrokesGoOneABox) {
  TInkedPage page({200});
  TDocumentBuilder builder({1});
  page.Build({{300, 200, 1, 81}, {600, 200, 1, 81}, {900, 200, 1, 81}}, builder.Cursor());
  ASSERT_EQ(page.Manager().GetGroups().size(), 3u);
  // The first box meets two groups, the second one; touching does not count.
  const RECT boxes[] = {{290, 210, 605, 230}, {899, 270, 905, 300}, {0, 0, 299, 199}};
  page.Manager().RemoveGroupsInRegions(boxes);
  ASSERT_EQ(page.Manager().GetGroups().size(), 1u);
  EXPECT_EQ(page.Manager().GetGroups()[0].box.left, 600);
}

TEST(LocMgrBarline, ItemsAndGroupsReachTheBuilderUnlessSkipped) {
  TInkedPage page({200});
  CLocMgrBarline& manager = page.Manager();
  manager.AddBarline(0, Rect(400, 200, 403, 281), 1, 1);
  manager.AddBarline(0, Rect(300, 200, 303, 281), 0, 3);
  manager.AddBarline(0, Rect(400, 200, 402, 281), 0, 2);  // same left: before the first
  ASSERT_EQ(manager.GetCount(), 3);
  EXPECT_EQ(manager.GetBarline(1).type, 2);
  EXPECT_EQ(manager.GetBarline(2).skip, 1);
  // Items and group strokes count for the overlap.
  manager.GetCandidates() = {{700, 200, 1, 81}};
  TDocumentBuilder builder({1});
  manager.BuildGroups(&builder.Cursor());
  EXPECT_EQ(manager.GetMaxExtent({400, 200, 10, 10}), 30);
  EXPECT_EQ(manager.GetMaxExtent({700, 190, 5, 20}), 10);

  // Item x counts from the stave's left end (100); the group's is its middle
  // less that. Items go right to left: at 400, then 300; then the group.
  manager.EmitAll(&builder.Cursor(), 1);
  const CSystemManager& grid = *builder.Cursor().GetPart()->GetGrid();
  ASSERT_EQ(grid.GetSystemCount(), 4);
  const int32_t widths[] = {9144, 12192 - 9144, 18288 - 12192, 27432 - 18288};
  const int32_t kinds[] = {3, 2, 1};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(grid.GetSystem(k)->GetWidth(), widths[k]) << k;
    if (k < 3) {
      EXPECT_EQ(grid.GetSystem(k)->GetRightBarline()->GetKind(), kinds[k]) << k;
    }
  }

  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_TRUE(manager.GetCandidates().empty());
  EXPECT_TRUE(manager.GetGroups().empty());
}

TEST(LocMgrBarline, AGroupOnAnItemsBarlineLeavesItsKind) {
  TInkedPage page({200});
  CLocMgrBarline& manager = page.Manager();
  // A repeat barline both ways at 300 from the stave's start (page x 400),
  // its thin stroke a headless stem too; another stroke alone at page x 700.
  manager.AddBarline(0, Rect(300, 200, 322, 281), 0, 6);
  manager.GetCandidates() = {{400, 200, 2, 81}, {700, 200, 1, 81}};
  TDocumentBuilder builder({1});
  manager.BuildGroups(&builder.Cursor());
  ASSERT_EQ(manager.GetGroups().size(), 2u);
  manager.EmitAll(&builder.Cursor(), 1);
  const CSystemManager& grid = *builder.Cursor().GetPart()->GetGrid();
  ASSERT_EQ(grid.GetSystemCount(), 3);
  EXPECT_EQ(grid.GetSystem(0)->GetRightBarline()->GetKind(), 6);
  EXPECT_EQ(grid.GetSystem(1)->GetRightBarline()->GetKind(), 1);
}
