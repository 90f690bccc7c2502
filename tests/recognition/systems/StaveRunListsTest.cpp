#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/stems/StemFixtures.h"

namespace {

std::vector<std::vector<int>> Entries(const TRunList& list) {
  std::vector<std::vector<int>> entries;
  for (int at = 4; at < list.End(); at += 4) {
    const int16_t* e = list.Entry(at);
    entries.push_back({e[0], e[1], e[2], e[3]});
  }
  return entries;
}

TEST(StaveRunLists, RunsAreFoundInsertedMergedAndSubtracted) {
  stemfixtures::TDrawnPage page(600, 400);  // a unit of 4
  const std::vector<uint16_t> profile{0, 5, 6, 0, 0, 7, 7, 7, 1};
  TRleRect rect;
  rect.Set(100, 0, 109, 50);
  TRunList runs;
  EXPECT_EQ(CStaveRunLists(page.pageRun.State()).FindProfileRuns(5, rect, profile.data(), &runs), 2);
  EXPECT_EQ(Entries(runs), (std::vector<std::vector<int>>{{101, 2, 6, 0}, {105, 3, 7, 0}}));
  const int16_t between[4] = {103, 1, 9, 9};
  EXPECT_EQ(CStaveRunLists::InsertSortedEntry(between, &runs), 1);
  EXPECT_EQ(runs.First(), 8);
  EXPECT_EQ(Entries(runs)[1], (std::vector<int>{103, 1, 9, 9}));

  // Runs within a unit of each other merge; a run far off stands alone.
  TRunList a, b, c, out;
  const int16_t first[4] = {100, 4, 40, 0}, near[4] = {104, 4, 80, 0}, far[4] = {200, 2, 4, 0};
  CStaveRunLists::InsertSortedEntry(first, &a);
  CStaveRunLists::InsertSortedEntry(near, &b);
  CStaveRunLists::InsertSortedEntry(far, &c);
  a.values[1] = b.values[1] = c.values[1] = 4;
  EXPECT_EQ(CStaveRunLists(page.pageRun.State()).MergeRunLists(&out, &a, &b, &c), 2);
  EXPECT_EQ(Entries(out), (std::vector<std::vector<int>>{{98, 14, 20, 0}, {198, 6, 8, 0}}));

  std::vector<uint16_t> p1{5, 5, 5, 5};
  const std::vector<uint16_t> p2{1, 2, 3};
  TRleRect r1, r2, apart;
  r1.Set(10, 0, 14, 10);
  r2.Set(12, 5, 15, 20);
  apart.Set(20, 0, 30, 10);
  EXPECT_EQ(CStaveRunLists::SubtractProfile(r1, p1.data(), r2, p2.data()), 1);
  EXPECT_EQ(p1, (std::vector<uint16_t>{5, 5, 4, 3}));
  EXPECT_EQ(CStaveRunLists::SubtractProfile(r1, p1.data(), apart, p2.data()), 0);
}

TEST(StaveRunLists, ARunThatRisesAndFallsTwiceSteeplyBecomesTwoStrokes) {
  stemfixtures::TDrawnPage page(600, 400);
  const std::vector<uint16_t> profile{0, 0, 10, 10, 0, 0, 10, 10, 0, 0};
  TRleRect band;
  band.Set(0, 0, 10, 50);
  TRunList runs;
  ASSERT_EQ(CStaveRunLists(page.pageRun.State()).FindProfileRuns(0, band, profile.data(), &runs), 1);  // one run of every column
  CStaveRunLists(page.pageRun.State()).SplitRunsIntoStrokes(9, 4, band, &runs, profile.data());
  ASSERT_EQ(runs.EntryCount(), 2);
  EXPECT_EQ(runs.Entry(4)[0], 2);
  EXPECT_EQ(runs.Entry(4)[1], 2);
  EXPECT_EQ(runs.Entry(8)[0], 6);
  EXPECT_EQ(runs.Entry(8)[1], 2);
}

// A stroke standing more than two spacings above the first stave is found
// with its reach; a shorter one is not. Measured over the bands above and
// below the stave, each stretch of its ink longer than half a spacing is
// added, the stave's one-row lines are not, and what lies under a known
// object above is left out.
TEST(StaveRunLists, TallStrokesAboveAStaveAreFoundAndMeasuredAroundIt) {
  stemfixtures::TDrawnPage page(600, 400);
  const int stave = page.AddStave(150);  // lines 150 to 230, spacing 20
  page.Fill(300, 40, 303, 148);          // tall, above the stave
  page.Fill(400, 120, 402, 148);         // short, above it
  page.Fill(300, 240, 303, 300);         // the tall one's part below the stave
  page.Build();
  // The strokes are read from the page state's own run-length page, as the
  // stages build it.
  TPageState& state = page.pageRun.State();
  state.rleImage.Init(state.bitmap, state.sixth, state.unit);
  ASSERT_TRUE(state.rleImage.Build(state.bitmap, page.drawn.Bits()));
  const TStaveZones zones = page.Zones(stave);
  TStrokeBuffers buffers(600);
  const TStaveRefs refs = page.Context(stave).staves;
  ASSERT_EQ(CStaveRunLists(state).FindTallStrokesAbove(refs, buffers, &zones), 1);
  // The band stops a unit above the top line: the stroke's top and height.
  EXPECT_EQ(Entries(buffers.runs), (std::vector<std::vector<int>>{{300, 3, 40, 106}}));

  TStrokeBuffers measured = buffers;
  ASSERT_EQ(CStaveRunLists(state).MeasureStrokeRuns(refs, measured, &zones), 1);
  EXPECT_EQ(Entries(measured.runs),
            (std::vector<std::vector<int>>{{300, 3, 40, 106}, {300, 3, 108, 94}, {300, 3, 60, 270}}));

  // A known object above over the stroke's top: only the rows below it.
  TStrokeBuffers covered = buffers;
  const int16_t object[4] = {290, 0, 310, 100};
  std::copy(object, object + 4, covered.above.Entry(4));
  covered.above.values[0] = 8;
  ASSERT_EQ(CStaveRunLists(state).MeasureStrokeRuns(refs, covered, &zones), 1);
  EXPECT_EQ(Entries(covered.runs),
            (std::vector<std::vector<int>>{{300, 3, 40, 106}, {300, 3, 48, 124}, {300, 3, 60, 270}}));
}

}  // namespace
