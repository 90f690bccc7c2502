/*
 * Checks the grid that CSystemManager keeps, in which neighbouring columns share a barline and
 * each measure is reached both through its staff and through its column. The tests insert, remove
 * and swap parts of the grid, some through DirectTransaction and some through the document's
 * transaction, whose steps are then undone and redone. After a change CheckGrid has to answer an
 * empty string, and DescribeGrid gives the text by which two states are compared. The rest covers
 * bar numbers, which run on from column to column, and the counting of regular staves beside ossia
 * staves.
 */
#include "score/model/SystemManager.h"

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/SystemOperations.h"

namespace {

// sideFlag says on which side of the inserted column the new barline goes, and dropLeft which
// barline of that column goes with it when it is removed.
struct BarlineCase {
  int sideFlag;
  bool dropLeft;
  // Which barline the first column keeps on its right after the removal.
  bool keepsNew;
};

class BarlineSharing : public ::testing::TestWithParam<BarlineCase> {};

}  // namespace

TEST_P(BarlineSharing, InsertAndRemoveKeepTheNamedBarline) {
  const BarlineCase c = GetParam();
  GridDocument d;
  CSystem* first = d.grid->GetSystem(0);
  CBarlineChunk* start = first->GetLeftBarline();
  CBarlineChunk* old = first->GetRightBarline();
  ASSERT_NE(start, old);

  CSystem* added = d.grid->InsertSystem(DirectTransaction(), 1, c.sideFlag);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // With the flag clear the new barline goes on the new column's right.
  CBarlineChunk* created = c.sideFlag == 0 ? added->GetRightBarline() : added->GetLeftBarline();
  EXPECT_NE(created, old);
  EXPECT_EQ(c.sideFlag == 0 ? added->GetLeftBarline() : added->GetRightBarline(), old);
  EXPECT_EQ(first->GetLeftBarline(), start);

  // The identity is read before the removal, because the dropped barline must not be touched
  // afterwards.
  const TObjectIdentity dropped = c.keepsNew ? old->GetIdentity() : created->GetIdentity();
  CRemovedList removed;
  // The grid gives up ownership here. Holding the column in this pointer keeps the address valid
  // for the second call, which must find nothing to remove.
  const std::unique_ptr<CSystem> taken = d.grid->RemoveSystem(added, c.dropLeft, &removed);
  ASSERT_EQ(taken.get(), added);
  ASSERT_EQ(removed.size(), 1u);
  // A column the grid no longer holds is not handed out twice.
  EXPECT_EQ(d.grid->RemoveSystem(added, c.dropLeft, &removed), nullptr);
  EXPECT_EQ(removed.size(), 1u);
  EXPECT_EQ(d.grid->GetSystemCount(), 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_EQ(first->GetRightBarline(), c.keepsNew ? created : old);
  EXPECT_EQ(removed.front(), dropped);
}

// With flag 0 the added column has the old barline on its left and the new one on its right, so
// dropping the left one leaves the new barline to the first column. With flag 1 the sides are
// exchanged, and dropping the right one has that effect.
INSTANTIATE_TEST_SUITE_P(Cases, BarlineSharing,
                         ::testing::Values(BarlineCase{0, false, false}, BarlineCase{0, true, true},
                                           BarlineCase{1, false, true}, BarlineCase{1, true, false}));

TEST(SystemManager, OneColumnHasTwoBarlinesAndEveryChangeKeepsTheLinks) {
  GridDocument d;
  const CSystem* only = d.grid->GetSystem(0);
  EXPECT_NE(only->GetLeftBarline(), nullptr);
  EXPECT_NE(only->GetRightBarline(), nullptr);
  EXPECT_NE(only->GetLeftBarline(), only->GetRightBarline());

  CEditTransaction& t = d.Transaction();
  d.Shape(3, 2);
  const struct {
    int index;
    // Index 99 lies far past the end and must still give a column.
    int flag;
  } inserts[] = {{0, 0}, {0, 1}, {2, 1}, {99, 0}, {3, 1}};
  for (auto step : inserts) {
    ASSERT_NE(d.grid->InsertSystem(t, step.index, step.flag), nullptr);
    ASSERT_EQ(CheckGrid(*d.grid), "") << step.index << "," << step.flag;
  }
  d.grid->SwapMeasures(d.grid->GetStaff(0), 1, d.grid->GetStaff(2), 4);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  d.grid->InsertStaff(t, kRegularStaff, 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // Seven columns stand here, two from the shape and five inserted. Removing 5, then 0, then 2
  // takes an inner column, the first one and another inner one; the parity of the index varies
  // which barline goes.
  for (int index : {5, 0, 2}) {
    CSystem* victim = d.grid->GetSystem(index);
    EXPECT_EQ(d.grid->RemoveSystem(victim, index % 2 == 0, nullptr).get(), victim);
    ASSERT_EQ(CheckGrid(*d.grid), "") << index;
  }
  d.grid->RemoveStaff(d.grid->GetStaff(0));
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // Three staves plus the inserted one, less the removed one.
  EXPECT_EQ(d.grid->GetStaffCount(), 3);
  EXPECT_EQ(d.grid->GetSystemCount(), 4);
}

// A column numbers itself and those after it; the new barline may stand on
// either side of it, at the end of the grid as anywhere.
TEST(SystemManager, InsertedColumnsNumberTheBarsAfterThem) {
  GridDocument d;
  d.Shape(2, 3);
  const struct {
    int index;
    int flag;
  } inserts[] = {{3, 1}, {4, 0}, {0, 1}, {0, 0}, {2, 1}, {3, 0}};
  for (auto step : inserts) {
    ASSERT_NE(d.grid->InsertSystem(d.Transaction(), step.index, step.flag), nullptr);
    ASSERT_EQ(CheckGrid(*d.grid), "") << step.index << "," << step.flag;
  }
  const CSystem* last = d.grid->GetSystem(d.grid->GetSystemCount() - 1);
  // Each column counts one bar, so with three columns and six insertions the last barline stands 9
  // above the first.
  EXPECT_EQ(last->GetRightBarline()->GetBarNumber(),
            d.grid->GetSystem(0)->GetLeftBarline()->GetBarNumber() + d.grid->GetSystemCount());
}

TEST(SystemManager, UndoAndRedoOfInsertionsGiveTheSameGridBack) {
  GridDocument d;
  d.Shape(2, 2);
  const std::string before = DescribeGrid(*d.grid);
  d.grid->InsertSystem(d.Transaction(), 0, 0);
  d.grid->InsertStaff(d.Transaction(), kRegularStaff, 1);
  const std::string after = DescribeGrid(*d.grid);
  // Each insertion was a step of its own, so two undos are needed, and later two redos.
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeGrid(*d.grid), before);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  ASSERT_TRUE(d.History().Redo());
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(DescribeGrid(*d.grid), after);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(SystemManager, RemovingTheFirstColumnAndUndoingKeepsTheOpeningBarline) {
  GridDocument d;
  d.Shape(1, 3);
  CSystem* first = d.grid->GetSystem(0);
  // The id is kept rather than the pointer, since undoing may bring the barline back as another
  // object.
  const uint32_t opening = first->GetLeftBarline()->GetId();
  const std::string before = DescribeGrid(*d.grid);
  // Each pass ends undone, so the second starts from the same grid and the one snapshot serves
  // both.
  for (int flag : {0, 1}) {
    CSystem* victim = d.grid->GetSystem(0);
    // Begin and End bind the three operations together, so the single Undo below has to restore
    // the width, the measure and the column.
    d.Transaction().Begin(0);
    victim->Resize(d.Transaction(), victim->GetWidth());
    victim->GetMeasure(0)->DeleteUndoable(d.Transaction());
    EXPECT_TRUE(d.Transaction().Execute(std::make_unique<COpSystemDel>(victim, flag)));
    d.Transaction().End();
    EXPECT_EQ(CheckGrid(*d.grid), "");
    ASSERT_TRUE(d.History().Undo());
    EXPECT_EQ(d.grid->GetSystem(0)->GetLeftBarline()->GetId(), opening) << flag;
    EXPECT_EQ(DescribeGrid(*d.grid), before) << flag;
  }
}

TEST(SystemManager, AColumnIdThatStandsAlreadyIsNotInsertedTwice) {
  GridDocument d;
  const uint32_t existing = d.grid->GetSystem(0)->GetId();
  COpSystemIns twice(d.part, existing, 999, 1, 0);
  // The operation is applied by hand and not through a transaction, so the test has to give it its
  // document itself.
  twice.SetContext(&d.doc);
  EXPECT_FALSE(twice.Apply());
  EXPECT_EQ(d.grid->GetSystemCount(), 1);
}

TEST(SystemManager, BarNumbersFollowTheStartingNumberAndMultiMeasureRests) {
  GridDocument d;
  d.Shape(1, 3);
  EXPECT_EQ(d.grid->GetSystem(0)->GetStartBarNumber(), 1);
  EXPECT_EQ(d.grid->GetSystem(2)->GetStartBarNumber(), 3);

  d.SetOption(kStartingNumber, 10);
  // The column now stands for bars 10 to 13, so the next starts at 14, the third at 15, and the
  // closing barline has 16.
  d.grid->GetSystem(0)->SetMultiRestCount(4);
  EXPECT_EQ(d.grid->GetSystem(0)->GetStartBarNumber(), 10);
  EXPECT_EQ(d.grid->GetSystem(1)->GetStartBarNumber(), 14);
  EXPECT_EQ(d.grid->GetEndBarlineValue(), 16);
  // Counts 0 and 1 both stand for one bar.
  d.grid->GetSystem(1)->SetMultiRestCount(1);
  EXPECT_EQ(d.grid->GetSystem(2)->GetStartBarNumber(), 15);

  // This part belongs to no score that could give a starting number, and its first barline then
  // counts from 0 and not from 1.
  CPart bare(1);
  uint32_t counter = 0;
  bare.CreateGrid(&counter);
  bare.GetGrid()->BuildDefault(&bare);
  EXPECT_EQ(bare.GetGrid()->GetStartBarlineValue(), 0);
}

TEST(SystemManager, FindSystemByBarNumber) {
  GridDocument d;
  d.Shape(1, 3);
  d.SetOption(kStartingNumber, 10);
  CSystem* rest = d.grid->GetSystem(1);
  rest->SetMultiRestCount(4);  // bars 11 to 14
  d.grid->GetSystem(2)->SetMultiRestCount(3);  // bars 15 to 17
  EXPECT_EQ(d.grid->FindSystemByBarNumber(10), d.grid->GetSystem(0));
  // Bar 13 lies inside the rest of bars 11 to 14, so the whole column is the answer. Bars 9 and 18
  // lie just outside the range 10 to 17 and give null.
  EXPECT_EQ(d.grid->FindSystemByBarNumber(13), rest);
  EXPECT_EQ(d.grid->FindSystemByBarNumber(15), d.grid->GetSystem(2));
  EXPECT_EQ(d.grid->FindSystemByBarNumber(17), d.grid->GetSystem(2));
  EXPECT_EQ(d.grid->FindSystemByBarNumber(18), nullptr);
  EXPECT_EQ(d.grid->FindSystemByBarNumber(9), nullptr);
  EXPECT_EQ(d.grid->GetSystem(-1), nullptr);
  EXPECT_EQ(d.grid->GetSystem(3), nullptr);
}

TEST(SystemManager, SwappingTwiceGivesTheGridBack) {
  GridDocument d;
  d.Shape(2, 2);
  const std::string before = DescribeGrid(*d.grid);
  CStaff* top = d.grid->GetStaff(0);
  CStaff* bottom = d.grid->GetStaff(1);
  const CMeasure* topFirst = top->GetMeasure(0);
  d.grid->SwapMeasures(top, 0, bottom, 1);
  // The staff and the column each list the measure, so a swap has to update both; the next line
  // looks from the column's side.
  EXPECT_EQ(bottom->GetMeasure(1), topFirst);
  EXPECT_EQ(d.grid->GetSystem(1)->GetMeasure(1), topFirst);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  d.grid->SwapMeasures(top, 0, bottom, 1);
  EXPECT_EQ(DescribeGrid(*d.grid), before);
}

TEST(SystemManager, RegularStavesAreCountedWithoutOssiaStaves) {
  GridDocument d;
  d.grid->InsertStaff(DirectTransaction(), kOssiaAbove, 0);
  d.grid->InsertStaff(DirectTransaction(), kRegularStaff, 2);
  EXPECT_EQ(d.grid->CountRegularStaves(), 2);
  EXPECT_EQ(d.grid->GetRegularStaff(1), d.grid->GetStaff(2));
  // The ossia staff stands at index 0 and the regular ones at 1 and 2, so regular index 1 means
  // staff 2, and the ossia staff has no regular index.
  EXPECT_EQ(d.grid->IndexOfRegularStaff(d.grid->GetStaff(0)), CSystemManager::kAbsent);
  EXPECT_EQ(d.grid->IndexOfRegularStaff(d.grid->GetStaff(2)), 1);

  // The two regular staves are joined, wherever they stand in the grid: the upper gets 768 and the
  // lower 1280 beside the 7.
  d.grid->JoinTwoStavesWithBrace(DirectTransaction());
  EXPECT_EQ(d.grid->GetStaff(1)->GetBracketFlags(), 7u | 768u);
  EXPECT_EQ(d.grid->GetStaff(2)->GetBracketFlags(), 7u | 1280u);
  // The ossia staff stands before the first regular staff: outside the brace.
  EXPECT_EQ(d.grid->GetStaff(0)->GetBracketFlags(), 7u);
}
