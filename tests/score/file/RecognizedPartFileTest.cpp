// A recognised part, completed, is saved and opened again as it was; the
// completion leaves nothing to undo.

#include <gtest/gtest.h>

#include <vector>

#include "notation/BarlineChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

TEST(RecognizedPartFile, ACompletedPartIsSavedAndOpenedAsItIs) {
  FileDocument source;
  source.Shape(2, 3);
  // The lower staff was read with six lines; the barline after the second
  // bar starts an ending whose number was not read.
  for (int32_t bar = 0; bar < 3; ++bar) {
    source.Measure(0, bar)->SetVisibleDirect(true);
    source.Measure(1, bar)->SetVisibleDirect(true);
    source.Measure(1, bar)->SetLineCount(6);
  }
  source.grid->GetSystem(1)->GetRightBarline()->SetEndingNumbersDirect(255);
  const size_t undoSteps = source.History().GetUndoCount();

  source.part->CompleteRecognizedContent(0, nullptr);
  EXPECT_EQ(source.History().GetUndoCount(), undoSteps);
  const CStaff* upper = source.grid->GetStaff(0);
  const CStaff* tablature = source.grid->GetStaff(1);
  ASSERT_TRUE(tablature->IsTablatureStaff());
  EXPECT_EQ(upper->GetInstrumentIndex(), 0);
  EXPECT_EQ(tablature->GetInstrumentIndex(), 9);
  EXPECT_TRUE(upper->IsInSameBrace(tablature));
  EXPECT_EQ(source.grid->GetSystem(1)->GetRightBarline()->GetEndingNumbers(), 1u);

  FileDocument loaded;
  NumberAsLoaded(*source.score, *loaded.doc.GetIdCounter());
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);
  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(*loaded.doc.GetScore()), DescribeScore(*source.score));
  const CSystemManager* grid = loaded.doc.GetScore()->GetPartAt(0)->GetGrid();
  ASSERT_EQ(grid->GetStaffCount(), 2);
  EXPECT_TRUE(grid->GetStaff(1)->IsTablatureStaff());
  EXPECT_EQ(grid->GetStaff(1)->GetFirstMeasure()->GetLineCount(), 6);
  EXPECT_EQ(grid->GetStaff(1)->GetInstrumentIndex(), 9);
  EXPECT_EQ(grid->GetSystem(1)->GetRightBarline()->GetEndingNumbers(), 1u);
}
