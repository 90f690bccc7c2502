// The arpeggio table: segments joined into arpeggios, the chord each one
// belongs to, and the arpeggios stored on the chords of a two-stave system
// (staves' top lines at rows 200 and 400, spacing 20).

#include <gtest/gtest.h>

#include "LocFixtures.h"
#include "notation/ArpeggioChunk.h"
#include "notation/StemChunk.h"
#include "recognition/symbols/ArpeggioCollector.h"
#include "score/chunks/VerticalEventChunk.h"

namespace {

struct TArpeggioPage {
  TArpeggioPage() {
    table->staves[0] = fixtures::MakeStave(200);
    table->staves[1] = fixtures::MakeStave(400);
    table->count = 2;
  }
  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  TStaveTable* holder = table.get();
  CLocPage page{nullptr, &holder, nullptr};
  TArpeggioCollector& collector = page.arpeggios;
};

TEST(ArpeggioCollector, SegmentsInOneColumnJoinAcrossGapsBelowTwiceTheMeanWidth) {
  TArpeggioPage p;
  // Segments 10 wide: gaps under 20 rows are bridged.
  ASSERT_TRUE(p.collector.AddSegment(500, 210, 510, 260, 0));
  ASSERT_TRUE(p.collector.AddSegment(500, 279, 510, 300, 0));
  ASSERT_EQ(p.collector.GetCount(), 1);
  EXPECT_EQ(p.collector.GetSegment(0).bottom, 300);
  // One above it, as the wavy-line finder may report it later.
  ASSERT_TRUE(p.collector.AddSegment(502, 185, 512, 200, 0));
  ASSERT_EQ(p.collector.GetCount(), 1);
  EXPECT_EQ(p.collector.GetSegment(0).top, 185);
  ASSERT_TRUE(p.collector.AddSegment(500, 321, 510, 350, 0));
  ASSERT_TRUE(p.collector.AddSegment(700, 210, 710, 260, 0));
  EXPECT_EQ(p.collector.GetCount(), 3);
}

// The stems hand over a wavy stroke with the band of its swing, and the
// signs pass finds the same stroke again trimmed to its ink; a stroke two
// staves share comes once from each. Each was a second arpeggio of its own.
TEST(ArpeggioCollector, TheSameStrokeOfferedAgainStaysOneSegment) {
  TArpeggioPage p;
  ASSERT_TRUE(p.collector.AddSegment(1966, 1148, 1987, 1234, 0));
  ASSERT_TRUE(p.collector.AddSegment(1969, 1146, 1983, 1234, 0));
  ASSERT_TRUE(p.collector.AddSegment(1966, 1148, 1987, 1240, 0));
  ASSERT_EQ(p.collector.GetCount(), 1);
  const RECT segment = p.collector.GetSegment(0);
  EXPECT_EQ(segment.left, 1969);
  EXPECT_EQ(segment.right, 1983);
  EXPECT_EQ(segment.top, 1146);
  EXPECT_EQ(segment.bottom, 1240);
  // Beside it, touching none of its columns: a stroke of its own.
  ASSERT_TRUE(p.collector.AddSegment(1940, 1148, 1960, 1234, 0));
  EXPECT_EQ(p.collector.GetCount(), 2);
}

TEST(ArpeggioCollector, TheHundredAndFirstSeparateSegmentIsRefused) {
  TArpeggioPage p;
  for (int i = 0; i < TArpeggioCollector::kCapacity; ++i) {
    ASSERT_TRUE(p.collector.AddSegment(30 * i, 210, 30 * i + 10, 260, 0)) << i;
  }
  EXPECT_FALSE(p.collector.AddSegment(30 * 100, 210, 30 * 100 + 10, 260, 0));
  EXPECT_EQ(p.collector.GetCount(), TArpeggioCollector::kCapacity);
  p.page.ClearPage();
  EXPECT_EQ(p.collector.GetCount(), 0);
}

TEST(ArpeggioCollector, AChordTakesTheSegmentJustLeftOfItWithinOneAndAHalfMeanWidths) {
  TArpeggioPage p;
  ASSERT_TRUE(p.collector.AddSegment(500, 200, 510, 280, 0));  // m1 = 20
  EXPECT_EQ(p.collector.GetFirstStave(0), 0);
  EXPECT_EQ(p.collector.GetLastStave(0), 0);
  struct TCase {
    const char* name;
    int stave;
    RECT chord;
    bool found;
  };
  const TCase cases[] = {
      {"20 right", 0, RECT{530, 220, 545, 240}, true},
      {"29 right", 0, RECT{539, 220, 554, 240}, true},
      {"30 right", 0, RECT{540, 220, 555, 240}, false},
      {"left of it", 0, RECT{490, 220, 505, 240}, false},
      {"below it", 0, RECT{530, 281, 545, 300}, false},
      {"other stave", 1, RECT{530, 220, 545, 240}, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(p.collector.FindForChord(c.stave, c.chord) == 0, c.found) << c.name;
}

CStemChunk* StoreHeadedChord(locfixtures::TBuilder& builder, int stave, int x, const RECT& head) {
  builder.cursor.SelectStave(0, stave);
  CStemChunk* chord = builder.cursor.StoreChord(0, x, 4, 0, true, nullptr);
  if (chord) builder.cursor.NewNoteChunk(0, 0, 1, head);
  return chord;
}

TEST(ArpeggioCollector, AnArpeggioFromTrebleToBassGivesLinkedArpeggiosOnBothStaves) {
  TArpeggioPage p;
  locfixtures::TBuilder builder({2});
  CStemChunk* upper = StoreHeadedChord(builder, 0, 600, RECT{600, 250, 615, 262});
  CStemChunk* lower = StoreHeadedChord(builder, 1, 600, RECT{600, 430, 615, 442});
  CStemChunk* alone = StoreHeadedChord(builder, 0, 800, RECT{800, 250, 815, 262});
  ASSERT_TRUE(upper && lower && alone);
  ASSERT_TRUE(p.collector.AddSegment(580, 240, 590, 450, 0));
  EXPECT_EQ(p.collector.GetLastStave(0), 1);
  EXPECT_EQ(p.collector.EmitAll(&builder.cursor, 0), 1);
  CArpeggioChunk* top = upper->GetColumn()->GetArpeggio();
  CArpeggioChunk* bottom = lower->GetColumn()->GetArpeggio();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(top->GetArpeggioBelow(), bottom);
  EXPECT_EQ(bottom->GetArpeggioAbove(), top);
  EXPECT_EQ(alone->GetColumn()->GetArpeggio(), nullptr);
  EXPECT_EQ(p.collector.GetCount(), 0);
}

}  // namespace
