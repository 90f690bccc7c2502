#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editing/undo/MeasureOperations.h"
#include "editing/undo/SystemOperations.h"
#include "score/model/GridTestSupport.h"

namespace {

TEST(TransactionOnScore, AbortWithoutHistoryRestoresWidthAndSpacing) {
  GridDocument d;
  CSystem* column = d.grid->GetSystem(0);
  CMeasure* measure = column->GetMeasure(0);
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
  EXPECT_EQ(scratch.GetNestingDepth(), 0);
}

// Routines that execute one operation without opening a level themselves.
struct IdleChange {
  const char* name;
  std::function<void(CMeasure&, CEditTransaction&)> change;
  std::function<bool(const CMeasure&)> changed;
};

class ChangeWithNoLevelOpen : public ::testing::TestWithParam<IdleChange> {};

TEST_P(ChangeWithNoLevelOpen, IsAppliedAndRecordedAsAStep) {
  GridDocument d;
  CMeasure* measure = d.grid->GetSystem(0)->GetMeasure(0);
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
                                   m.ChangeParam(&t, CMeasure::kParamLineDistance, 777);
                                 },
                                 [](const CMeasure& m) { return m.GetParam(CMeasure::kParamLineDistance) == 777; }},
                      IdleChange{"MakeRepeatLast", [](CMeasure& m, CEditTransaction& t) { m.MakeRepeatLast(&t, true); },
                                 [](const CMeasure& m) { return m.IsRepeatLast(); }},
                      IdleChange{"SetVisible", [](CMeasure& m, CEditTransaction& t) { m.SetVisible(&t, false); },
                                 [](const CMeasure& m) { return !m.IsVisible(); }}),
    [](const ::testing::TestParamInfo<IdleChange>& info) { return info.param.name; });

}  // namespace
