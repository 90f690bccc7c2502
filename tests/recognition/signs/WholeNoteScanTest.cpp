// The whole-note scan's bookkeeping: how found heads group into chords and
// how candidate regions cluster, barlines keeping measures apart.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/signs/WholeNoteScan.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The boxes share top, width and height, so records differ only in column, step code and stave.
// The width of 30 is the head width the grouping cases measure against.
TWholeNoteRecord Note(int x, int code, int stave = 0) { return {TLocRect{x, 400, 30, 20}, code, stave}; }

TEST(WholeNoteGrouping, HeadsOfOneStaveAtOneXOnDifferentStepsFormOneChord) {
  struct TCase {
    const char* name;
    std::vector<TWholeNoteRecord> records;
    std::vector<int> groupSizes;
  };
  // A distance of 330 - 300 = 30 columns, a full head width, still joins; 331 does not. A step
  // already in the chord keeps a head out even at the same column, so in 131, 133, 131 the third
  // record starts a group of its own. A group holds at most ten heads: eleven different steps
  // split into 10 and 1.
  const TCase cases[] = {
      {"a step apart at one x", {Note(300, 131), Note(300, 132)}, {2}},
      {"the same step twice at one x", {Note(300, 131), Note(302, 131)}, {1, 1}},
      {"a third on the same step stays out", {Note(300, 131), Note(300, 133), Note(301, 131)}, {2, 1}},
      {"a head width apart", {Note(300, 131), Note(330, 133)}, {2}},
      {"more than a head width apart", {Note(300, 131), Note(331, 133)}, {1, 1}},
      {"another stave", {Note(300, 131), Note(300, 133, 1)}, {1, 1}},
      {"eleven steps at one x", {Note(300, 120), Note(300, 121), Note(300, 122), Note(300, 123), Note(300, 124),
                                 Note(300, 125), Note(300, 126), Note(300, 127), Note(300, 128), Note(300, 129),
                                 Note(300, 130)},
       {10, 1}},
  };
  for (const TCase& c : cases) {
    // The grouping drains the vector it is given, as the end of the loop checks, so each case
    // hands over a copy.
    std::vector<TWholeNoteRecord> records = c.records;
    std::vector<int> sizes;
    for (const auto& group : GroupWholeNoteRecords(records)) {
      sizes.push_back(static_cast<int>(group.size()));
      for (size_t i = 0; i < group.size(); ++i) {
        for (size_t k = i + 1; k < group.size(); ++k) EXPECT_NE(group[i].code, group[k].code) << c.name;
      }
    }
    // Sizes are compared in order, so the larger chord of a {2, 1} case has to come out first.
    EXPECT_EQ(sizes, c.groupSizes) << c.name;
    EXPECT_TRUE(records.empty()) << c.name;
  }
}

TEST(WholeNoteScanClusters, NeighbouringRegionsJoinUnlessABarlineParts) {
  struct TCase {
    const char* name;
    bool barline;
    std::vector<TLocRect> rects;
    size_t clusters;
  };
  // From right edge to left edge the first pair is 335 - 320 = 15 columns apart, under the spacing
  // of 20; the third pair is 345 - 320 = 25 apart. In the last case 320 to 350 is too far, but the
  // region over 325 to 335, given last, lies 5 and 15 columns from its neighbours and has to fuse
  // them into one.
  const TCase cases[] = {
      {"within a spacing", false, {{300, 420, 20, 20}, {335, 425, 20, 20}}, 1},
      {"a barline between", true, {{300, 420, 20, 20}, {335, 425, 20, 20}}, 2},
      {"farther than a spacing", false, {{300, 420, 20, 20}, {345, 425, 20, 20}}, 2},
      {"a third joins both", false, {{300, 420, 20, 20}, {350, 420, 20, 20}, {325, 420, 10, 20}}, 1},
  };
  for (const TCase& c : cases) {
    SystemPage drawn(1000, 900);
    TStaveTable table;
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(400, 5, 20, 100, 900);
    TStaveTable& loaded = drawn.Load(table);
    CLocPage& page = *drawn.pageRun.State().locPage;
    page.InitStaveParams(0, &loaded.staves[0], &drawn.page.Bitmap(), 10, 12, 0);
    // Columns 326 to 329 fall inside the gap from 320 to 335, and the rows cover the stave's lines
    // at 400 to 480.
    if (c.barline) page.barlines.AddBarline(0, RECT{326, 400, 329, 481}, 0, 1);
    CWholeNoteScan scan(&page, &drawn.page.Bitmap());
    EXPECT_EQ(scan.ClusterRects(c.rects).size(), c.clusters) << c.name;
  }
}

TEST(WholeNoteChecks, OfNearbyPassingWindowsTheBestScoredStays) {
  using TEntry = CWholeNoteChecks::TSpaceEntry;
  const auto entry = [](int x, int score, int middle) { return TEntry{TLocRect{x, 0, 30, 20}, score, middle}; };
  struct TCase {
    const char* name;
    std::vector<TEntry> entries;
    std::vector<int> kept;  // lefts
  };
  // Nearby is closer than (4 * 30 + 3) / 6 - (2 * 30 + 3) / 6 = 10 columns.
  const TCase cases[] = {
      {"a better newcomer replaces", {entry(100, 800, 5), entry(105, 900, 5)}, {105}},
      {"a worse newcomer goes", {entry(100, 900, 5), entry(105, 800, 5)}, {100}},
      {"a tie goes to less middle ink", {entry(100, 800, 9), entry(105, 800, 5)}, {105}},
      {"a tie with as much middle ink keeps the first", {entry(100, 800, 5), entry(105, 800, 5)}, {100}},
      {"far apart both stay", {entry(100, 800, 5), entry(110, 900, 5)}, {100, 110}},
  };
  for (const TCase& c : cases) {
    // The list is pruned after each addition, so the newest window is at the back whenever
    // KeepBestNearby runs. Lefts 100 and 105 compete; 100 and 110 are exactly ten apart and do
    // not.
    std::vector<TEntry> entries{c.entries.front()};
    for (size_t i = 1; i < c.entries.size(); ++i) {
      entries.push_back(c.entries[i]);
      CWholeNoteChecks::KeepBestNearby(entries);
    }
    std::vector<int> lefts;
    for (const TEntry& e : entries) lefts.push_back(e.rect.left);
    EXPECT_EQ(lefts, c.kept) << c.name;
  }
}

}  // namespace
