// Pedal visitors are never stored: an opened score makes them again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editing/undo/DirectTransaction.h"
#include "notation/PedalChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// Matches by tag and adds each comparison's bool as 0 or 1, so a measure with no chunks or no
// visitors gives 0.
int VisitorsIn(const CMeasure& measure) {
  int count = 0;
  for (const CMeasureChunk* chunk : measure.GetChunks()) count += chunk->GetTag() == CVisitingPedalChunk::kTag;
  return count;
}

}  // namespace

TEST(PedalFile, VisitorsAreLeftOutOfTheFileAndMadeAgainWhenItOpens) {
  FileDocument source;
  source.Shape(2, 1);
  source.grid->GetStaff(0)->SetBracketFlagsDirect(0x100 | 0x200);
  source.grid->GetStaff(1)->SetBracketFlagsDirect(0x100 | 0x400);
  CPedalChunk* mark = InsertPedalMark(DirectTransaction(), source.Measure(0, 0), 1, 0x3000);
  ASSERT_NE(mark, nullptr);
  ASSERT_EQ(VisitorsIn(*source.Measure(1, 0)), 1);
  FileDocument loaded;
  // The source takes its ids from the counter of the document that will load it, before either the
  // save or the load moves that counter. The byte comparison at the end depends on this order.
  NumberAsLoaded(*source.score, *loaded.doc.GetIdCounter());
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);
  // The visitor's record would carry its tag.
  const std::string tag = "pdv~";
  EXPECT_EQ(std::search(saved.begin(), saved.end(), tag.begin(), tag.end()), saved.end());

  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  CSystemManager* grid = loaded.doc.GetScore()->GetPartAt(0)->GetGrid();
  const CMeasure* lower = grid->GetSystem(0)->GetMeasure(1);
  // Asserted before the loop, which would otherwise pass without checking anything if no visitor
  // had been made.
  ASSERT_EQ(VisitorsIn(*lower), 1);
  for (const CMeasureChunk* chunk : lower->GetChunks()) {
    if (chunk->GetTag() == CVisitingPedalChunk::kTag) {
      EXPECT_EQ(chunk->GetPosition(), 0x3000);
    }
  }
  // The loaded score holds its visitor again by now, so equal bytes show that the new visitor is
  // neither written nor shifts the stored ids.
  EXPECT_EQ(ScoreBytes(*loaded.doc.GetScore()), saved);
}
