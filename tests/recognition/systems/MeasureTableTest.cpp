#include "recognition/systems/MeasureTable.h"

#include <gtest/gtest.h>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/StaveLengths.h"

using namespace fixtures;

namespace {

TEST(MeasureTable, AHeaderOnlyBlockGetsAClosingEntryAtTheLineEnd) {
  // Lines from 100 to 1000, spacing 20; 4 pixels to the unit.
  const TStaveRecord stave = MakeStave(200);
  for (int header : {0, 1}) {
    TBarlineRow row;
    row.entries[0].x0 = static_cast<int16_t>(header);
    EXPECT_EQ(CloseBarlineBlock(row, stave, 4), 1) << header;
    EXPECT_EQ(row.entries[0].kind, header + 1);
    EXPECT_EQ(row.entries[2].x0, 1000 - 8);
    EXPECT_EQ(row.entries[2].x1, 1000);
  }
  // A block with barlines keeps them; one at the line start is the start
  // barline, and the first measure follows it.
  TBarlineRow row;
  row.Add(110, 200, 113, 280, 1);
  row.Add(500, 200, 503, 280, 1);
  EXPECT_EQ(CloseBarlineBlock(row, stave, 4), 2);
  EXPECT_EQ(row.entries[0].kind, 3);
  EXPECT_EQ(row.entries[2].x0, 500);
}

TEST(MeasureTable, ABarlineAtTheLineStartStretchesOverTheClefAndKey) {
  // H = 80: within 10 pixels of the line start.
  struct Case {
    int x1, expected;
  };
  for (const Case& c : {Case{109, 260}, Case{110, 110}, Case{300, 300}}) {
    TBarlineEntry entry{100, 200, static_cast<int16_t>(c.x1), 280, 1};
    StretchStartBarline(entry, 100, 80, 260);
    EXPECT_EQ(entry.x1, c.expected) << c.x1;
  }
}

TEST(MeasureTable, AShortStretchAfterTheLastBarlineIsNoMeasure) {
  TBarlineRow row;
  row.Add(400, 200, 403, 280, 1);
  row.Add(700, 200, 703, 280, 1);
  const int n = row.Count();  // 3
  int end = 0;
  ASSERT_TRUE(MeasureEnd(row, 1, n, 1000, 80, end));
  EXPECT_EQ(end, 403);
  ASSERT_TRUE(MeasureEnd(row, 2, n, 1000, 80, end));
  EXPECT_EQ(end, 703);
  // The stretch after entry 2 against H / 4 = 20.
  ASSERT_TRUE(MeasureEnd(row, 3, n, 723, 80, end));
  EXPECT_EQ(end, 723);
  EXPECT_FALSE(MeasureEnd(row, 3, n, 722, 80, end));
}

TEST(MeasureTable, StaveLengthsArePackedIntoTwoBytes) {
  // Height 48, spacing 12: 2 + 12 and 3 + 12.
  EXPECT_EQ(PackStaveLengths(MakeStave(100, 5, 12)), 14 | (15 << 8));
  // Fewer than three lines go by the spacing: 12 + 6 and 12 + 3.
  TStaveRecord two = MakeStave(100, 2, 12);
  EXPECT_EQ(PackStaveLengths(two), 18 | (15 << 8));
}

TEST(MeasureTable, OssiaStavesShareTheBlockOfTheirStaveAndKeepARowOfTheirOwn) {
  TStaveTable table{};
  FillSystems(table, {3});
  table.staves[1].ossiaMark = 1;  // inserted before the stave it belongs to
  const std::vector<TStaveBlock> map = MapStaveBlocks(table, 2);
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[0].block, 0);
  EXPECT_EQ(map[1].block, 1);
  EXPECT_EQ(map[2].block, 1);
  EXPECT_EQ(map[1].row, 1);
  EXPECT_EQ(map[2].row, 2);
  // A stave beyond the blocks has none.
  EXPECT_EQ(MapStaveBlocks(table, 1)[2].block, -1);
  TBarlineTable blocks(2);
  blocks[1].Add(300, 0, 303, 10, 1);
  blocks[1].Add(600, 0, 603, 10, 1);
  EXPECT_EQ(LargestBarlineCount(blocks, map), 3);
  EXPECT_EQ(MakeMeasureTable(3).size(), 6u);
}

}  // namespace

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/systems/MeasureColumns.h"
#include "recognition/systems/MeasureDivider.h"

namespace {

TEST(MeasureTable, StavesAreDividedIntoMeasuresEndingAtTheirBarlines) {
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  pageRun.State().SetResolution(11811, 11811);  // 4 pixels to the unit
  TStaveTable staves{};
  FillSystems(staves, {2});  // lines 100 to 1000, 80 high
  TBarlineTable blocks(2);
  // Stave 0: a start barline ending 9 pixels in, two more, and a last
  // stretch of 19 pixels, under H / 4.
  blocks[0].Add(100, 200, 109, 280, 1);
  blocks[0].Add(500, 200, 503, 280, 1);
  blocks[0].Add(978, 200, 981, 280, 1);
  // Stave 1: one barline and a long last stretch.
  blocks[1].Add(600, 400, 603, 480, 1);
  const std::vector<TStaveBlock> map = MapStaveBlocks(staves, 2);
  std::vector<TMeasureSlot> measures = MakeMeasureTable(LargestBarlineCount(blocks, map));
  // The clef and a one-sharp key of stave 0 end at 150 and 180.
  measures[0].rows[0][0].Set(110, 190, 150, 290);
  measures[0].rows[0][1].Set(160, 200, 180, 240);
  measures[0].values[0][0] = 1;
  TMeasureColumnBuffers columns(0);
  ASSERT_TRUE(CMeasureDivider(pageRun.State()).DivideMeasures(staves, blocks, measures, map, columns));
  EXPECT_EQ(blocks[0].entries[1].x1, 180);
  EXPECT_EQ(blocks[1].entries[1].x1, 603);
  // Each measure's box 0 is the barline box at its end, one unit wide; the
  // clef code is carried along.
  EXPECT_EQ(measures[1].rows[0][0].left, 180);
  EXPECT_EQ(measures[2].rows[0][0].left, 503);
  EXPECT_EQ(measures[2].rows[0][0].right, 507);
  EXPECT_EQ(measures[3].rows[0][0].left, 981);
  EXPECT_EQ(measures[3].values[0][0], 1);
  // Stave 0's stretch after its last barline is no measure: slot 4 only
  // took over slot 3's row.
  EXPECT_EQ(measures[4].rows[0][0].left, 981);
  EXPECT_EQ(measures[2].rows[1][0].left, 1000);
  EXPECT_EQ(measures[2].rows[1][0].top, 400);
  EXPECT_EQ(measures[2].rows[1][0].bottom, 480);
}

}  // namespace
