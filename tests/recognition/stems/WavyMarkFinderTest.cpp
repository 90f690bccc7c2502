// The zigzag mark beyond a stem's end on drawn pages, and the scoring of a
// blob's edges on column lists made by hand.

#include <gtest/gtest.h>

#include <vector>

#include "MarksFixtures.h"
#include "recognition/stems/WavyMarkFinder.h"

namespace {

using marksfixtures::TMarksPage;

// The upper edge of a zigzag 24 columns wide: troughs (row 14) at columns 0,
// 8 and 16, crests (row 10) at 4, 12 and from 20 to the end. The lower edge,
// 6 rows below, runs one column ahead, as the slanting strokes of the
// ornament put it.
int ZigzagTop(int x) {
  if (x >= 20) return 10;
  const int phase = x % 8;
  return phase <= 4 ? 14 - phase : 6 + phase;
}

std::vector<std::pair<int16_t, int16_t>> ZigzagColumns(int crests) {
  std::vector<std::pair<int16_t, int16_t>> columns;
  const int width = crests == 3 ? 24 : 16;
  for (int x = 0; x < width; ++x) {
    const int top = crests == 3 ? ZigzagTop(x) : (x >= 12 ? 10 : ZigzagTop(x));
    const int ahead = crests == 3 ? ZigzagTop(x + 1) : (x + 1 >= 12 ? 10 : ZigzagTop(x + 1));
    columns.emplace_back(static_cast<int16_t>(top), static_cast<int16_t>(ahead + 6 + 1));
  }
  return columns;
}

// A zigzag drawn with its left column at x and its rows from y on.
void DrawZigzag(TMarksPage& page, int x, int y) {
  const auto columns = ZigzagColumns(3);
  for (size_t i = 0; i < columns.size(); ++i) {
    page.Fill(x + static_cast<int>(i), y + columns[i].first, x + static_cast<int>(i) + 1, y + columns[i].second);
  }
}

struct TWavyPage {
  explicit TWavyPage(TMarksPage& page)
      : state(page.Load()),
        finder(state.rleImage, *page.Params(0).GetStaveRecord(), state.bitmap) {
  }
  TPageState& state;
  CWavyMarkFinder finder;
};

TEST(WavyMarkScore, ThreeCrestsAndTroughsInStepReachTheThresholdAndOthersDoNot) {
  TMarksPage page({300});
  TWavyPage wavy(page);
  struct TCase {
    const char* name;
    std::vector<std::pair<int16_t, int16_t>> columns;
    double low, high;
  };
  std::vector<std::pair<int16_t, int16_t>> straight(24, {10, 17});
  std::vector<std::pair<int16_t, int16_t>> inPlace = ZigzagColumns(3);
  // Lower edge exactly under the upper one: the order of the features no
  // longer shows the slant.
  for (size_t i = 0; i < inPlace.size(); ++i) inPlace[i].second = static_cast<int16_t>(ZigzagTop(static_cast<int>(i)) + 7);
  const TCase cases[] = {
      {"three of each, lower edge ahead", ZigzagColumns(3), CWavyMarkFinder::kAccept, 1.0},
      {"two of each", ZigzagColumns(2), 0.0, CWavyMarkFinder::kAccept - 0.01},
      {"straight band", straight, 0.0, 0.0},
      {"edges in place", inPlace, 0.0, CWavyMarkFinder::kAccept - 0.01},
  };
  for (const TCase& c : cases) {
    wavy.finder.Columns() = c.columns;
    const double score = wavy.finder.ScoreShape();
    EXPECT_GE(score, c.low) << c.name;
    EXPECT_LE(score, c.high) << c.name;
  }
}

TEST(WavyMarkFinder, AZigzagAboveAStemIsFoundUpwardsWithItsStrokeAndScoredOnce) {
  for (const bool stroke : {false, true}) {
    TMarksPage page({300});
    DrawZigzag(page, 200, 100);                 // rows 110 to 121, columns 200 to 223
    page.Fill(212, 150, 214, 260);              // the stem, below it
    if (stroke) page.Fill(211, 104, 213, 128);  // the ornament's middle stroke
    TWavyPage wavy(page);
    const RECT stem{212, 150, 214, 260};
    // Pointing down or up, the mark above the stem's top is found upwards.
    ASSERT_TRUE(wavy.finder.FindAtStem(stem, 0, 1)) << stroke;
    EXPECT_EQ(wavy.finder.GetStatus(), stroke ? CWavyMarkFinder::kStroked : CWavyMarkFinder::kPlain);
    EXPECT_EQ(wavy.finder.FoundUpwards(), 1);
    EXPECT_EQ(wavy.finder.GetRect(), (RECT{200, stroke ? 104 : 110, 224, stroke ? 128 : 121}));
    // Kept from the first search, the same blob is not scored again.
    EXPECT_FALSE(wavy.finder.FindAtStem(stem, 0, 0));
    EXPECT_TRUE(wavy.finder.FindAtStem(stem, 0, 0));
    // Searching only downwards finds nothing.
    EXPECT_FALSE(wavy.finder.FindAtStem(stem, 1, 0));
  }
}

TEST(WavyMarkFinder, BlobsTooNarrowOrTooLargeAreNotScoredAndTheWalkGoesOn) {
  TMarksPage page({300});
  page.Fill(210, 140, 216, 146);  // a dot: narrower than a spacing
  page.Fill(180, 128, 250, 134);  // a beam: wider than 2.5 spacings
  DrawZigzag(page, 200, 100);
  page.Fill(212, 150, 214, 260);
  TWavyPage wavy(page);
  EXPECT_FALSE(wavy.finder.GrowBlob(212, 142));
  EXPECT_FALSE(wavy.finder.GrowBlob(212, 130));
  EXPECT_TRUE(wavy.finder.FindAtStem(RECT{212, 150, 214, 260}, -1, 0));
  EXPECT_EQ(wavy.finder.GetRect().top, 110);
}

TEST(WavyMarkFinder, TheWalkStopsAtThePageEdgeAndBeyondItsWindow) {
  TMarksPage page({300});
  DrawZigzag(page, 200, 0);  // touching row 0
  page.Fill(100, 0, 102, 50);
  TWavyPage wavy(page);
  int y = 0;
  EXPECT_FALSE(wavy.finder.NextRunAlongColumn(101, y, -1, -100, 100));
  y = page.drawn.page.Height() - 1;
  EXPECT_FALSE(wavy.finder.NextRunAlongColumn(101, y, 1, 0, 10000));
  // From the stem's foot the next ink upwards is the stem's own top run.
  y = 60;
  EXPECT_TRUE(wavy.finder.NextRunAlongColumn(101, y, -1, 0, 100));
  EXPECT_EQ(y, 49);
  // A zigzag more than 2.7 spacings (54 rows) above the stem is not reached.
  TMarksPage far({300});
  DrawZigzag(far, 200, 100);
  far.Fill(212, 180, 214, 260);
  TWavyPage farWavy(far);
  EXPECT_FALSE(farWavy.finder.FindAtStem(RECT{212, 180, 214, 260}, -1, 0));
}

TEST(WavyMarkFinder, TheChordEdgeMovesToTheEndsOfTheRunsCrossingItsMiddle) {
  TMarksPage page({300});
  page.Fill(100, 80, 104, 145);  // crosses the middle row, reaching far above it
  page.Fill(110, 100, 112, 190);
  TWavyPage wavy(page);
  const RECT chord{95, 120, 120, 160};
  EXPECT_EQ(wavy.finder.ExtendChordEdge(chord, -1), (RECT{95, 80, 120, 160}));
  EXPECT_EQ(wavy.finder.ExtendChordEdge(chord, 1), (RECT{95, 120, 120, 190}));
}

}  // namespace
