// Editing bar columns: splitting, joining, reordering staves, merging lines
// and dropping empty columns, each undone back to the state before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/DurationCodes.h"
#include "score/MeasureTestSupport.h"

namespace {

struct ColumnDocument : MeasureDocument {
  // Every measure shown, as in a recognised score.
  ColumnDocument(int32_t staves, int32_t columns) : MeasureDocument(staves, columns) {
    for (int32_t c = 0; c < columns; ++c) {
      for (int32_t s = 0; s < staves; ++s) Measure(s, c)->SetVisibleDirect(true);
    }
  }
  CSystem* Column(int32_t index) const { return grid->GetSystem(index); }
  void Fill(int32_t staff, int32_t column) {
    CVerticalEventChunk* chunk = AddColumn(*Measure(staff, column), doc.NewObjectId(), 0x2000);
    AddRest(*chunk, doc.NewObjectId(), 0, kDurationQuarter);
  }
  // The measure ids of a column's regular staves, top to bottom.
  std::vector<uint32_t> RegularIds(int32_t column) const {
    std::vector<uint32_t> ids;
    for (int32_t n = 0; const CMeasure* measure = Column(column)->GetRegularMeasure(n); ++n) {
      ids.push_back(measure->GetId());
    }
    return ids;
  }
  // Runs the edit as one step, checks the grid, then undoes it and
  // compares with the grid before; redo brings the edit back.
  template <typename Edit>
  void EditAndUndo(Edit edit) {
    const std::string before = DescribeGrid(*grid);
    {
      CEditLevel level(&Transaction(), 1);
      edit();
    }
    EXPECT_EQ(CheckGrid(*grid), "");
    const std::string after = DescribeGrid(*grid);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(DescribeGrid(*grid), before);
    EXPECT_EQ(CheckGrid(*grid), "");
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(DescribeGrid(*grid), after);
  }
};

}  // namespace

TEST(ColumnEditing, SplittingSharesTheWidthAndMovesALeftSplitMultiRest) {
  struct Case {
    int32_t x;
    int32_t firstRest;
    int32_t secondRest;
  };
  for (const Case& c : {Case{6000, 3, 0}, Case{4000, 0, 3}}) {
    ColumnDocument d(2, 1);
    d.Column(0)->SetWidth(10000);
    d.Column(0)->SetMultiRestCount(3);
    d.Column(0)->SetParam(kSystemLeftIndent, 50);
    d.EditAndUndo([&] { ASSERT_NE(d.Column(0)->SplitAt(c.x, &d.Transaction()), nullptr); });
    ASSERT_EQ(d.grid->GetSystemCount(), 2);
    EXPECT_EQ(d.Column(0)->GetWidth(), c.x);
    EXPECT_EQ(d.Column(1)->GetWidth(), 10000 - c.x);
    EXPECT_EQ(d.Column(0)->GetMultiRestCount(), c.firstRest) << c.x;
    EXPECT_EQ(d.Column(1)->GetMultiRestCount(), c.secondRest) << c.x;
    EXPECT_EQ(d.Column(1)->GetParam(kSystemLeftIndent), 50);
  }
}

TEST(ColumnEditing, JoiningEmptyColumnsKeepsTheLongerMultiRest) {
  ColumnDocument d(1, 2);
  d.Column(0)->SetMultiRestCount(2);
  d.Column(1)->SetMultiRestCount(5);
  d.EditAndUndo([&] { d.Column(0)->Absorb(*d.Column(1), &d.Transaction()); });
  EXPECT_EQ(d.Column(0)->GetMultiRestCount(), 5);
}

TEST(ColumnEditing, ReorderingStavesMovesTheVisibleOnesPastTheHidden) {
  struct Case {
    int32_t hidden;
    std::vector<int32_t> order;
    std::vector<int> expected;  // old regular index of each new place
  };
  for (const Case& c : {Case{0, {0, 1}, {1, 2, 0}}, Case{2, {1, 2}, {2, 0, 1}}}) {
    ColumnDocument d(3, 2);
    for (int32_t column = 0; column < 2; ++column) d.Measure(c.hidden, column)->SetVisibleDirect(false);
    const std::vector<uint32_t> first = d.RegularIds(0);
    const std::vector<uint32_t> second = d.RegularIds(1);
    d.EditAndUndo([&] {
      d.Column(0)->ReorderStaves(c.order.data(), 2, &d.Transaction(), CSystem::kReorderFollowing);
    });
    std::vector<uint32_t> expectFirst;
    std::vector<uint32_t> expectSecond;
    for (int old : c.expected) expectFirst.push_back(first[old]), expectSecond.push_back(second[old]);
    EXPECT_EQ(d.RegularIds(0), expectFirst) << c.hidden;
    EXPECT_EQ(d.RegularIds(1), expectSecond) << c.hidden;
  }
}

TEST(ColumnEditing, ReorderingWithAWrongCountOrOnlyThisColumn) {
  ColumnDocument d(3, 2);
  const std::vector<uint32_t> first = d.RegularIds(0);
  const std::vector<uint32_t> second = d.RegularIds(1);
  const int32_t order[] = {1, 2};
  d.Column(0)->ReorderStaves(order, 2, &d.Transaction(), 0);
  EXPECT_EQ(d.RegularIds(0), first);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);

  const int32_t shift[] = {0, 2, 1};
  d.Column(0)->ReorderStaves(shift, 3, &d.Transaction(), 0);
  EXPECT_EQ(d.RegularIds(1), second);
  // An order that exchanges staves still ends with every measure in place
  // once.
  std::vector<uint32_t> ids = d.RegularIds(0);
  std::sort(ids.begin(), ids.end());
  std::vector<uint32_t> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ids, sorted);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(ColumnEditing, MergingLinesAddsAStaffOnceThenFails) {
  ColumnDocument d(1, 3);
  d.Fill(0, 0);
  d.Fill(0, 1);
  d.Fill(0, 2);
  const uint32_t moved = d.Measure(0, 1)->GetId();
  d.EditAndUndo([&] { ASSERT_TRUE(d.Column(0)->MergeInto(*d.Column(1), &d.Transaction())); });
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(d.Measure(1, 0)->GetId(), moved);
  EXPECT_TRUE(d.Measure(1, 0)->IsVisible());

  CEditLevel level(&d.Transaction(), 1);
  EXPECT_FALSE(d.Column(1)->MoveVisibleMeasuresTo(*d.Column(0), &d.Transaction()));
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(ColumnEditing, OnlyEmptyColumnsAtTheEndsAreDropped) {
  ColumnDocument d(1, 4);
  d.Fill(0, 0);
  d.Fill(0, 2);
  EXPECT_TRUE(d.Column(1)->IsEmpty());
  EXPECT_FALSE(d.Column(1)->DeleteIfEmpty(nullptr, true));
  EXPECT_FALSE(d.Column(2)->DeleteIfEmpty(nullptr, false));
  EXPECT_TRUE(d.Column(3)->AllFollowingEmpty());
  EXPECT_FALSE(d.Column(1)->AllPrecedingEmpty());
  CScoreObjectList removed;
  const CSystem* last = d.Column(3);
  EXPECT_TRUE(d.Column(3)->DeleteIfEmpty(&removed, true));
  ASSERT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_NE(std::find(removed.begin(), removed.end(), last), removed.end());
  EXPECT_TRUE(d.Column(1)->DeleteIfEmpty(nullptr, false));
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
}
