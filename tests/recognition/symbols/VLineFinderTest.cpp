#include "recognition/symbols/LocVLineFinder.h"

#include <gtest/gtest.h>

#include "recognition/staves/StaveZones.h"
#include "recognition/stems/StemFixtures.h"

using stemfixtures::TDrawnPage;

namespace {

TEST(StaveZones, TheOuterStavesStopAtThePageEdgesAndNeighboursKeepApart) {
  TDrawnPage page(600, 420);
  page.AddStave(30);   // lines 30 to 110
  page.AddStave(160);  // 160 to 240: a gap of 50 above
  page.AddStave(320);  // 320 to 400, near the page's bottom
  const TStaveZones first = page.Zones(0);
  EXPECT_EQ(first.above.top, 0);
  EXPECT_EQ(first.inside.top, 0);
  EXPECT_EQ(first.above.bottom, 30);
  EXPECT_EQ(first.above.left, 50);
  EXPECT_EQ(first.above.right, 550);
  // Stave 1: zone B stays a quarter of the gap below stave 0's bottom line;
  // zone A starts a quarter of the height below it.
  const TStaveZones middle = page.Zones(1);
  EXPECT_EQ(middle.inside.top, 110 + 50 / 4);
  EXPECT_EQ(middle.above.top, 110 + 80 / 4);
  EXPECT_EQ(middle.above.bottom, 160);
  EXPECT_EQ(middle.below.top, 240);
  EXPECT_EQ(middle.below.bottom, 320 - 80 / 4);
  const TStaveZones last = page.Zones(2);
  EXPECT_EQ(last.inside.bottom, 420);
  EXPECT_EQ(last.below.bottom, 420);
  EXPECT_EQ(last.below.top, 400);
}

TEST(StaveZones, SectionsLieBetweenTheDriversIntervals) {
  TDrawnPage page(1100, 400);
  page.AddStave(100, 20, 10, 100, 1000);
  TStaveSections sections;
  sections.count = 1;
  sections.intervals[0] = {400, 600};
  TStaveZones zones;
  TStaffLines left, right;
  const TStaveRefs refs = page.Context(0).staves;
  ASSERT_EQ(CStaveZoneFinder(page.pageRun.State()).ComputeSectionZones(0, refs, left, right, &zones, sections), 1);
  EXPECT_EQ(zones.inside.left, 104);  // a unit in from the stave's start
  EXPECT_EQ(zones.inside.right, 396);
  EXPECT_EQ(zones.inside.top, 60);  // the stave's height above its middle
  EXPECT_EQ(zones.above.bottom, 100);
  EXPECT_EQ(zones.below.top, 180);
  ASSERT_EQ(CStaveZoneFinder(page.pageRun.State()).ComputeSectionZones(1, refs, left, right, &zones, sections), 1);
  EXPECT_EQ(zones.inside.left, 604);
  EXPECT_EQ(zones.inside.right, 996);
  // An interval ending within a spacing of the stave's end leaves nothing.
  sections.intervals[0] = {400, 981};
  zones = TStaveZones{};
  EXPECT_EQ(CStaveZoneFinder(page.pageRun.State()).ComputeSectionZones(1, refs, left, right, &zones, sections), 0);
  EXPECT_EQ(zones.inside, TRleRect{});
  sections.intervals[0] = {400, 979};
  EXPECT_EQ(CStaveZoneFinder(page.pageRun.State()).ComputeSectionZones(1, refs, left, right, &zones, sections), 1);
}

TEST(VLineFinder, ShortGapsAreBridgedAndLongerOnesSplitAStroke) {
  // Spacing 20: gaps of 6 rows are bridged, 7 split.
  for (const auto& [gap, strokes] : {std::pair{6, 1}, std::pair{7, 2}}) {
    TDrawnPage page(600, 400);
    page.AddStave(200);
    page.Fill(300, 60, 302, 190);
    page.Clear(300, 110, 302, 110 + gap);
    page.Build();
    page.Scan(0);
    const auto list = page.page.GetFinderA().GetList();
    ASSERT_EQ(static_cast<int>(list.size()), strokes) << gap;
    EXPECT_EQ(list.front().left, 300);
    EXPECT_EQ(list.front().right, 302);
    if (strokes == 1) {
      EXPECT_EQ(list[0].top, 60);
      EXPECT_EQ(list[0].bottom, 190);
    } else {
      // Descending top within one column.
      EXPECT_EQ(list[0].top, 110 + gap);
      EXPECT_EQ(list[1].bottom, 110);
    }
  }
}

TEST(VLineFinder, StemsAcrossTheStaveAreFoundWithTheirWidth) {
  TDrawnPage page(600, 400);
  page.AddStave(200);
  page.Fill(150, 160, 153, 270);  // crosses the lines
  page.Fill(400, 230, 402, 330);  // hangs below the stave
  page.Fill(480, 150, 490, 280);  // too wide for finder A, not for B? 10 columns
  page.Build();
  page.Scan(0);
  const auto a = page.page.GetFinderA().GetList();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], (TRleRect{400, 230, 402, 330}));
  EXPECT_EQ(a[1], (TRleRect{150, 160, 153, 270}));
  // Finder B takes strokes up to 8 wide at this reference size: the block
  // of 10 is neither's.
  EXPECT_EQ(page.page.GetFinderB().GetCount(), 2);
}

TEST(VLineFinder, ClefsHideTheStrokesInsideThemAndCutThoseReachingIn) {
  TDrawnPage page(600, 400);
  page.AddStave(200);
  page.Fill(100, 60, 102, 150);   // wholly inside the clef
  page.Fill(130, 110, 132, 190);  // reaches into it from below
  page.page.clefs.AddItem(0, RECT{90, 50, 140, 160}, 1);
  page.Build();
  page.Scan(0);
  const auto list = page.page.GetFinderA().GetList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (TRleRect{130, 160, 132, 190}));
}

TEST(VLineFinder, StrokesOfOneColumnMergeAndTheListStaysOrdered) {
  TDrawnPage page(600, 400);
  page.AddStave(200);
  CLocVLineFinder& finder = page.page.GetFinderA();
  finder.BeginStave(0);
  finder.Insert(TRleRect{200, 60, 203, 120});
  finder.Insert(TRleRect{201, 100, 204, 190});  // a pixel over, another height
  ASSERT_EQ(finder.GetCount(), 1);
  EXPECT_EQ(finder.GetList()[0], (TRleRect{200, 60, 203, 190}));
  finder.Insert(TRleRect{203, 150, 206, 300});  // three over: a stroke of its own
  finder.Insert(TRleRect{100, 10, 102, 50});
  finder.Insert(TRleRect{300, 10, 302, 50});
  ASSERT_EQ(finder.GetCount(), 4);
  EXPECT_EQ(finder.GetList()[0].left, 300);
  EXPECT_EQ(finder.GetList()[1].left, 203);
  EXPECT_EQ(finder.GetList()[2].left, 200);
  EXPECT_EQ(finder.GetList()[3].left, 100);
  // One inside its neighbour goes; a new stave starts empty, the same keeps.
  finder.Insert(TRleRect{101, 15, 103, 45});
  finder.Compact();
  EXPECT_EQ(finder.GetCount(), 4);
  finder.BeginStave(0);
  EXPECT_EQ(finder.GetCount(), 4);
  finder.BeginStave(1);
  EXPECT_EQ(finder.GetCount(), 0);
}

TEST(VLineFinder, AStrokeBetweenStavesStaysWithTheNearerOne) {
  TDrawnPage page(600, 500);
  page.AddStave(100);  // bottom line 180
  page.AddStave(300);  // top line 300
  page.Fill(250, 190, 252, 230);  // 10 below stave 0, 70 above stave 1
  page.Build();
  page.Scan(0);
  ASSERT_EQ(page.page.GetFinderA().GetCount(), 1);
  EXPECT_EQ(page.page.GetFinderA().GetList()[0], (TRleRect{250, 190, 252, 230}));
  page.Scan(1);
  EXPECT_EQ(page.page.GetFinderA().GetCount(), 0);
  EXPECT_EQ(page.page.GetFinderA().GetStave(), 1);
}

}  // namespace
