// Edits of the whole score: one undo step over every part, or none when no
// part changed; the clean-up after a recognition run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/progress/ProgressTask.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/ClefChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/RichSampleScore.h"

namespace {

// The labels of the steps that can be undone, so a test can check the number of steps and their
// wording in one comparison.
std::vector<std::string> UndoLabels(CUndoHistory& history) {
  std::vector<std::string> lines;
  history.FillList(lines, cmd::kUndo);
  return lines;
}

// The first measure holding at least two columns with notes, and those columns.
std::vector<CVerticalEventChunk*> NoteColumnsOfAMeasure(const CScore& score) {
  // Parts, staves and bars are searched in order, and a bar's columns are dropped again when it
  // has fewer than two with notes.
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager& grid = *score.GetPartAt(p)->GetGrid();
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      for (int32_t m = 0; m < grid.GetStaff(s)->GetMeasureCount(); ++m) {
        std::vector<CVerticalEventChunk*> columns;
        for (CMeasureChunk* chunk : grid.GetStaff(s)->GetMeasure(m)->GetChunks()) {
          auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
          if (column && column->CountNotes() > 0) columns.push_back(column);
        }
        if (columns.size() >= 2) return columns;
      }
    }
  }
  // An empty result means no bar qualified; callers check the size before they index the columns.
  return {};
}

int CountClefs(const CMeasure& measure) {
  int count = 0;
  for (const CMeasureChunk* chunk : measure.GetChunks()) count += dynamic_cast<const CClefChunk*>(chunk) ? 1 : 0;
  return count;
}

// Compression must leave the history alone when no velocity changes, and otherwise pack all its
// changes into one step.
TEST(ScoreEdits, CompressingVelocitiesIsOneStepOrNone) {
  FileDocument d;
  BuildRichSampleScore(d);
  std::vector<CVerticalEventChunk*> columns = NoteColumnsOfAMeasure(*d.score);
  ASSERT_GE(columns.size(), 2u);
  // Equal velocities everywhere: nothing to move toward the middle.
  {
    std::vector<CVerticalEventChunk*> all;
    for (int p = 0; p < d.score->GetPartCount(); ++p) {
      const CSystemManager& grid = *d.score->GetPartAt(p)->GetGrid();
      for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
        for (int32_t m = 0; m < grid.GetStaff(s)->GetMeasureCount(); ++m) {
          for (CMeasureChunk* chunk : grid.GetStaff(s)->GetMeasure(m)->GetChunks()) {
            // DirectTransaction writes past the undo history, so this preparation does not spoil
            // the count of 0 checked below.
            if (auto* column = dynamic_cast<CVerticalEventChunk*>(chunk)) column->SetVelocity(DirectTransaction(), 80);
          }
        }
      }
    }
  }
  EXPECT_FALSE(d.score->CompressVelocities(d.Transaction(), 0.5));
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  // With the other columns at 80, these two lie on either side of the middle, so one has to rise
  // and the other to fall.
  columns[0]->SetVelocity(DirectTransaction(), 20);
  columns[1]->SetVelocity(DirectTransaction(), 120);
  // Taken after the direct changes, because one undo has to lead back to this state and not to the
  // sample as it was built.
  const std::string before = DescribeScore(*d.score);
  EXPECT_TRUE(d.score->CompressVelocities(d.Transaction(), 0.5));
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  EXPECT_EQ(UndoLabels(d.History()), std::vector<std::string>{"Change velocity"});
  // Only the direction of the move is checked, not the exact velocities that the factor 0.5 gives.
  EXPECT_GT(columns[0]->GetAverageVelocity(), 20);
  EXPECT_LT(columns[1]->GetAverageVelocity(), 120);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeScore(*d.score), before);
}

TEST(ScoreEdits, RemovingUselessClefsStepsOncePerPartInOneUndoStep) {
  FileDocument d;
  BuildRichSampleScore(d);
  // A clef at the start of a bar without one repeats the clef in force.
  CStaff* staff = d.score->GetPartAt(0)->GetGrid()->GetStaff(0);
  const CClefChunk* inForce = nullptr;
  CMeasure* bare = nullptr;
  for (int32_t m = 0; m < staff->GetMeasureCount() && !bare; ++m) {
    CMeasure* measure = staff->GetMeasure(m);
    // This test comes before the bar's own clefs are looked at, so the clef in force stems from an
    // earlier bar. A bar that precedes the first clef is passed over, as there would be nothing to
    // repeat.
    if (inForce && CountClefs(*measure) == 0) bare = measure;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      if (const auto* clef = dynamic_cast<const CClefChunk*>(chunk)) inForce = clef;
    }
  }
  ASSERT_NE(bare, nullptr);
  CMeasure& second = *bare;
  const int clefsBefore = 0;
  // The same kind as the clef in force, at the very start of the bar: it changes nothing for the
  // reader and so counts as useless.
  AddClef(second, d.doc.NewObjectId(), 0, inForce->GetKind());
  staff->AfterLoad();
  CProgressTask task(nullptr, nullptr, 0);
  d.score->RemoveUselessClefs(d.Transaction(), &task);
  EXPECT_EQ(CountClefs(second), clefsBefore);
  // One stage of a step per part, the last step filling it.
  EXPECT_DOUBLE_EQ(task.GetFraction(), 1.0);
  // The stage opened for the removal has been closed again; a depth above 0 would leave later
  // progress counted inside it.
  EXPECT_EQ(task.GetStageDepth(), 0u);
  EXPECT_EQ(UndoLabels(d.History()), std::vector<std::string>{"Remove useless clefs"});
  ASSERT_TRUE(d.History().Undo());
  // The undo brings back the clef that was added by hand, since the removal was the only recorded
  // step.
  EXPECT_EQ(CountClefs(second), clefsBefore + 1);
}

// The second bar repeats the bass clef of the first, so only the first one stays. The tempo is
// taken from the time signature: in 2/2 the beat is a half note, which is note value 3, at 60 to
// the minute.
TEST(ScoreEdits, FinishingRecognitionTidiesClefsWithoutUndo) {
  MeasureDocument d(1, 2);
  AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0, CClefChunk::kBass);
  AddClef(*d.Measure(0, 1), d.doc.NewObjectId(), 0, CClefChunk::kBass);
  d.grid->GetStaff(0)->AfterLoad();
  d.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), 2, 2);
  d.score->FinishRecognition(0, nullptr);
  EXPECT_EQ(CountClefs(*d.Measure(0, 0)), 1);
  EXPECT_EQ(CountClefs(*d.Measure(0, 1)), 0);
  int32_t noteValue = 0, dots = 0, bpm = 0;
  d.score->GetDefaultTempo(noteValue, dots, bpm);
  EXPECT_EQ(noteValue, 3);
  EXPECT_EQ(bpm, 60);
  // The tidying belongs to the recognition itself, so the user gets no separate step to take back.
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

}  // namespace
