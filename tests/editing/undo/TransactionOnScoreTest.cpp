/*
 * Runs width, spacing and deletion changes on real score fixtures through edit transactions. The
 * first two tests build a transaction with a null history and check that Abort alone puts the
 * score back from the group that Begin opened. The parameterized test uses the document's own
 * transaction instead, with no level open, and expects each routine to leave one step that Undo
 * and Redo can cross.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editing/undo/MeasureOperations.h"
#include "editing/undo/SystemOperations.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/GridTestSupport.h"

namespace {

TEST(TransactionOnScore, AbortWithoutHistoryRestoresWidthAndSpacing) {
  GridDocument d;
  CSystem* column = d.grid->GetSystem(0);
  CMeasure* measure = column->GetMeasure(0);
  // Set directly and before Begin, so 100 is the state the abort has to come back to, not a change
  // it takes back.
  column->SetWidth(100);
  measure->SetParam(CMeasure::kParamTopDistance, 100);
  // As an import builds a score: nothing records, yet a failure rolls back.
  CEditTransaction scratch(&d.doc, nullptr, d.doc.GetIdCounter());
  scratch.Begin(0);
  ASSERT_TRUE(scratch.Execute(std::make_unique<COpSystemResize>(column, 5000)));
  ASSERT_TRUE(scratch.Execute(std::make_unique<COpMeasureParam>(measure, CMeasure::kParamTopDistance, 5000)));
  EXPECT_EQ(column->GetWidth(), 5000);
  EXPECT_EQ(measure->GetParam(CMeasure::kParamTopDistance), 5000);
  scratch.Abort();
  EXPECT_EQ(column->GetWidth(), 100);
  EXPECT_EQ(measure->GetParam(CMeasure::kParamTopDistance), 100);
  // Abort also has to close the level that Begin opened.
  EXPECT_EQ(scratch.GetNestingDepth(), 0);
}

// The routines an import calls, through a transaction with no history: each
// change is kept in the open group, so that an abort takes all of them back.
TEST(TransactionOnScore, AbortWithoutHistoryTakesBackWidthsAndDeletions) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Done before the snapshots below, so that both already contain the width of 100.
  d.grid->GetSystem(0)->SetWidth(100);
  const ScoreState before = StateOf(d);
  const std::string described = DescribeScore(*d.score);
  CEditTransaction scratch(&d.doc, nullptr, d.doc.GetIdCounter());
  scratch.Begin(0);
  d.grid->GetSystem(0)->Resize(scratch, 5000);
  EXPECT_EQ(d.grid->GetSystem(0)->GetWidth(), 5000);
  ASSERT_TRUE(d.grid->GetStaff(1)->Delete(scratch));
  d.grid->GetSystem(2)->Delete(scratch);
  // Both deletions took effect before the abort: three staves became two and four systems became
  // three.
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  ASSERT_EQ(d.grid->GetSystemCount(), 3);
  scratch.Abort();
  EXPECT_EQ(d.grid->GetSystem(0)->GetWidth(), 100);
  EXPECT_EQ(DescribeScore(*d.score), described);
  EXPECT_TRUE(StateOf(d) == before);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

// Routines that execute one operation without opening a level themselves.
struct IdleChange {
  // Used as the suffix of the test's name, so it must be unique and hold just letters, digits or
  // underscores.
  const char* name;
  std::function<void(CMeasure&, CEditTransaction&)> change;
  // Must be false on a fresh measure, since the test expects false again after Undo.
  std::function<bool(const CMeasure&)> changed;
};

class ChangeWithNoLevelOpen : public ::testing::TestWithParam<IdleChange> {};

TEST_P(ChangeWithNoLevelOpen, IsAppliedAndRecordedAsAStep) {
  GridDocument d;
  CMeasure* measure = d.grid->GetSystem(0)->GetMeasure(0);
  // Drops whatever building the document recorded, so the count of 1 below can come from the
  // routine alone.
  d.History().DeleteAll();
  ASSERT_EQ(d.Transaction().GetNestingDepth(), 0);
  GetParam().change(*measure, d.Transaction());
  EXPECT_TRUE(GetParam().changed(*measure));
  EXPECT_EQ(d.Transaction().GetNestingDepth(), 0);
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_FALSE(GetParam().changed(*measure));
  ASSERT_TRUE(d.History().Redo());
  EXPECT_TRUE(GetParam().changed(*measure));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, ChangeWithNoLevelOpen,
    ::testing::Values(IdleChange{"ChangeParam",
                                 [](CMeasure& m, CEditTransaction& t) {
                                   // The value has to differ from the one a fresh measure holds,
                                   // or the check after Undo would fail.
                                   m.ChangeParam(t, CMeasure::kParamLineDistance, 777);
                                 },
                                 [](const CMeasure& m) { return m.GetParam(CMeasure::kParamLineDistance) == 777; }},
                      IdleChange{"MakeRepeatLast", [](CMeasure& m, CEditTransaction& t) { m.MakeRepeatLast(t, true); },
                                 [](const CMeasure& m) { return m.IsRepeatLast(); }},
                      IdleChange{"SetVisible", [](CMeasure& m, CEditTransaction& t) { m.SetVisible(t, false); },
                                 [](const CMeasure& m) { return !m.IsVisible(); }}),
    [](const ::testing::TestParamInfo<IdleChange>& info) { return info.param.name; });

}  // namespace
