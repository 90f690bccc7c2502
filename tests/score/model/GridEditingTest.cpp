/*
 * Runs edits on the grid of a sample score and checks both the new shape and the undo history. The
 * usual path is to build the sample, read whatever the edit may destroy, run one edit through the
 * document's transaction, and then look the grid up again by index. Indices shift when a bar goes
 * away, so the same index can name another measure after the edit than before it.
 */
#include <gtest/gtest.h>

#include "editing/undo/EditLevel.h"
#include "editing/undo/PartOperations.h"
#include "score/file/ScoreFileTestSupport.h"

namespace {

// Keeps the order of the chunk list, so a comparison with an expected vector checks the order of
// the chunks as well as their positions.
std::vector<int32_t> GridPositionsOf(const CMeasure& measure, uint32_t tag) {
  std::vector<int32_t> positions;
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetTag() == tag) positions.push_back(chunk->GetPosition());
  }
  return positions;
}

TEST(GridEditing, EmptyingLeavesOneBareUnselectedCell) {
  FileDocument d;
  BuildRichSampleScore(d);
  // The measure, one of its chunks and the time signature are selected first, so the unselected
  // cell found later is a result of the reset and not the starting state.
  d.Measure(0, 0)->SelectMeasure();
  d.Measure(0, 0)->GetChunks().back()->Select();
  d.grid->GetSystem(0)->GetTimeSignature()->Select();
  const ScoreState before = StateOf(d);
  {
    // The level lives in a block of its own, which ends it before the checks and the undo that
    // follow.
    CEditLevel level(d.Transaction(), 1);
    d.grid->ResetToSingleCell(d.Transaction());
  }
  ASSERT_EQ(d.grid->GetStaffCount(), 1);
  ASSERT_EQ(d.grid->GetSystemCount(), 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  const CMeasure* cell = d.Measure(0, 0);
  EXPECT_TRUE(cell->GetChunks().empty());
  EXPECT_EQ(cell->GetKeySignature(), nullptr);
  EXPECT_FALSE(cell->IsMeasureSelected());
  EXPECT_FALSE(cell->IsRepeatLast());
  EXPECT_EQ(d.grid->GetSystem(0)->GetTimeSignature(), nullptr);
  EXPECT_TRUE(d.grid->GetStaff(0)->GetSpans().empty());

  // A single undo has to bring back the whole grid.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == before);
}

TEST(GridEditing, DeletingABarlineMovesTheRightBarIntoTheLeftOne) {
  FileDocument d;
  BuildRichSampleScore(d);
  CSystem* left = d.grid->GetSystem(0);
  const int32_t leftWidth = left->GetWidth();
  const int32_t rightWidth = d.grid->GetSystem(1)->GetWidth();
  const std::vector<int32_t> ownColumns = GridPositionsOf(*d.Measure(0, 0), tags::kVertical);
  const std::vector<int32_t> movedColumns = GridPositionsOf(*d.Measure(0, 1), tags::kVertical);
  ASSERT_EQ(ownColumns.size(), 5u);
  ASSERT_EQ(movedColumns.size(), 3u);

  // The positions and widths above are read before this call, because it rescales the left bar and
  // removes the right column.
  ASSERT_TRUE(left->GetRightBarline()->Delete(d.Transaction()));
  ASSERT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // The deletion moves content, widths and barlines, yet it must count as one undo step.
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  // The bar is split by the columns' widths: the left bar's content is
  // squeezed before the split, the right bar's after it.
  const int32_t split = static_cast<int32_t>(int64_t{leftWidth} * 0x8000 / (leftWidth + rightWidth));
  std::vector<int32_t> expected;
  // With widths 2000 and 3000 the split is 13107, and a left position of 0x4000 becomes 16384 *
  // 13107 / 32768 = 6553. Each division truncates, so the expected values use the already
  // truncated split.
  for (int32_t p : ownColumns) expected.push_back(static_cast<int32_t>(int64_t{p} * split / 0x8000));
  // With the same widths a right position of 0x4000 becomes 13107 + 16384 * 19661 / 32768 = 22937.
  for (int32_t p : movedColumns) expected.push_back(split + static_cast<int32_t>(int64_t{p} * (0x8000 - split) / 0x8000));
  EXPECT_EQ(GridPositionsOf(*d.Measure(0, 0), tags::kVertical), expected);
  // The clef change of the bass staff's second bar comes along.
  EXPECT_EQ(GridPositionsOf(*d.Measure(1, 0), tags::kClef).size(), 2u);
  EXPECT_EQ(left->GetWidth(), leftWidth + rightWidth);
}

TEST(GridEditing, AnUndoneDrumPartDeletionGivesBackTheDrumPart) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  const uint32_t id = sample.drums->GetId();
  d.score->DeletePart(sample.drums, d.Transaction());
  EXPECT_EQ(d.score->GetDrumPart(), nullptr);
  ASSERT_TRUE(d.History().Undo());
  // Without this check the comparison below would also pass if both lookups gave null.
  ASSERT_NE(d.score->GetDrumPart(), nullptr);
  EXPECT_EQ(d.score->GetDrumPart(), d.score->FindPartById(id));
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.score->GetDrumPart(), nullptr);
}

TEST(GridEditing, RemovingOrAddingAPartTwiceFailsAndRecordsNothing) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  TPartSkeletonIds ids;
  // An id that no part of the sample has, so there is nothing to delete.
  ids.part = 999999;
  EXPECT_FALSE(d.Transaction().Execute(std::make_unique<COpPartDel>(0, ids)));
  // The drum part is still in the score, so inserting it under its id must be refused.
  ids.part = sample.drums->GetId();
  EXPECT_FALSE(d.Transaction().Execute(std::make_unique<COpPartIns>(0, ids)));
  EXPECT_EQ(d.score->GetPartCount(), 3);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

TEST(GridEditing, ATimeSignatureChangeChecksTheRhythmOfItsBarsAgain) {
  FileDocument d;
  BuildRichSampleScore(d);
  CMeasure* second = d.Measure(0, 1);
  // A quarter, a half and a quarter: too long for 3/4, right for 4/4.
  ASSERT_TRUE(second->HasRhythmError());
  // Nothing here asks for a new rhythm check: the error flag has to follow the metre change
  // itself, and the undo as well.
  d.grid->GetSystem(1)->SetTimeSignature(d.Transaction(), 4, 4);
  EXPECT_FALSE(second->HasRhythmError());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(second->HasRhythmError());
}

TEST(GridEditing, ADeletedBarHandsItsKeyChangeToTheNextBar) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Copied as plain numbers, since the signature object may not outlive the bar deleted below.
  const int32_t count = d.Measure(0, 1)->GetKeySignature()->GetCount();
  const int32_t kind = d.Measure(0, 1)->GetKeySignature()->GetKind();
  // The next bar only borrows its key at first, so owning one afterwards proves the handover.
  ASSERT_FALSE(d.Measure(0, 2)->OwnsKeySignature());
  d.grid->GetSystem(1)->Delete(d.Transaction());
  // Index 1 now names the bar that was at index 2.
  CMeasure* next = d.Measure(0, 1);
  ASSERT_TRUE(next->OwnsKeySignature());
  EXPECT_EQ(next->GetKeySignature()->GetCount(), count);
  EXPECT_EQ(next->GetKeySignature()->GetKind(), kind);
}

TEST(GridEditing, ADeletedBarHandsItsClefChangeToTheNextBar) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Different start and end clefs mean that the clef changes inside this bar.
  ASSERT_NE(d.Measure(1, 1)->GetEndClef(), d.Measure(1, 1)->GetStartClef());
  d.grid->GetSystem(1)->Delete(d.Transaction());
  CMeasure* next = d.Measure(1, 1);
  ASSERT_NE(next->GetStartClef(), nullptr);
  EXPECT_EQ(next->GetStartClef()->GetKind(), kClefTenor);
  EXPECT_EQ(next->GetStartClef()->GetMeasure(), next);
  // The clef changed somewhere within the deleted bar, but the next bar must have it from its very
  // start.
  EXPECT_EQ(next->GetStartClef()->GetPosition(), 0);
}

}  // namespace
