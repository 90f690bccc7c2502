// Editing bar columns: splitting, joining, reordering staves, merging lines
// and dropping empty columns, each undone back to the state before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/DurationCodes.h"
#include "score/model/PasteOptions.h"
#include "score/MeasureTestSupport.h"

namespace {

// A grid of the given size to edit by column index. Its checks come in pairs: EditAndUndo covers
// the history, and it ends on the redo, so whatever a test asserts afterwards describes the redone
// edit.
struct ColumnDocument : MeasureDocument {
  // Every measure shown, as in a recognised score.
  ColumnDocument(int32_t staves, int32_t columns) : MeasureDocument(staves, columns) {
    for (int32_t c = 0; c < columns; ++c) {
      for (int32_t s = 0; s < staves; ++s) Measure(s, c)->SetVisibleDirect(true);
    }
  }
  CSystem* Column(int32_t index) const { return grid->GetSystem(index); }
  void Fill(int32_t staff, int32_t column) {
    // One chunk with a quarter rest is enough to make the column count as filled; columns that no
    // test fills stay empty.
    CVerticalEventChunk* chunk = AddColumn(*Measure(staff, column), doc.NewObjectId(), 0x2000);
    AddRest(*chunk, doc.NewObjectId(), 0, kDurationQuarter);
  }
  // The measure ids of a column's regular staves, top to bottom.
  std::vector<uint32_t> RegularIds(int32_t column) const {
    std::vector<uint32_t> ids;
    // The walk ends at the first null measure. Hidden staves are listed too, as the reordering
    // test relies on.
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
      // The level closes at the end of this block, before the undo. Everything the edit did is
      // then one step, and a single Undo has to take all of it back.
      CEditLevel level(Transaction(), 1);
      edit();
    }
    EXPECT_EQ(CheckGrid(*grid), "");
    const std::string after = DescribeGrid(*grid);
    // A failed ASSERT leaves only this function, so the calling test still runs on to its own
    // expectations.
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(DescribeGrid(*grid), before);
    EXPECT_EQ(CheckGrid(*grid), "");
    ASSERT_TRUE(History().Redo());
    // Redo is compared as text with the state after the edit, so objects may be rebuilt as long as
    // the description is the same.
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
  // The width is 10000. A split at 6000 leaves 6000 and 4000, and the rest count 3 stays on the
  // left; a split at 4000 leaves 4000 and 6000, and the count goes to the right. In both cases the
  // wider part holds it and the other has 0.
  for (const Case& c : {Case{6000, 3, 0}, Case{4000, 0, 3}}) {
    ColumnDocument d(2, 1);
    d.Column(0)->SetWidth(10000);
    d.Column(0)->SetMultiRestCount(3);
    d.Column(0)->SetParam(kSystemLeftIndent, 50);
    // The ASSERT returns from the lambda alone, which is why the column count is asserted again
    // after the edit.
    d.EditAndUndo([&] { ASSERT_NE(d.Column(0)->SplitAt(c.x, d.Transaction()), nullptr); });
    ASSERT_EQ(d.grid->GetSystemCount(), 2);
    EXPECT_EQ(d.Column(0)->GetWidth(), c.x);
    EXPECT_EQ(d.Column(1)->GetWidth(), 10000 - c.x);
    EXPECT_EQ(d.Column(0)->GetMultiRestCount(), c.firstRest) << c.x;
    EXPECT_EQ(d.Column(1)->GetMultiRestCount(), c.secondRest) << c.x;
    // The new column takes over the left indent of the one it was split from.
    EXPECT_EQ(d.Column(1)->GetParam(kSystemLeftIndent), 50);
  }
}

TEST(ColumnEditing, JoiningEmptyColumnsKeepsTheLongerMultiRest) {
  ColumnDocument d(1, 2);
  d.Column(0)->SetMultiRestCount(2);
  d.Column(1)->SetMultiRestCount(5);
  // Neither column has content, so the counts 2 and 5 stand for the same silence: the result is
  // the larger, 5, and not the sum 7.
  d.EditAndUndo([&] { d.Column(0)->Absorb(*d.Column(1), d.Transaction()); });
  EXPECT_EQ(d.Column(0)->GetMultiRestCount(), 5);
}

TEST(ColumnEditing, ReorderingStavesMovesTheVisibleOnesPastTheHidden) {
  struct Case {
    int32_t hidden;
    std::vector<int32_t> order;
    std::vector<int> expected;  // old regular index of each new place
  };
  // Entry i of the order is the new place of the i-th visible staff, and the hidden staff takes
  // the place left over. With staff 0 hidden, {0, 1} sends staves 1 and 2 to places 0 and 1,
  // giving {1, 2, 0}. With staff 2 hidden, {1, 2} sends staves 0 and 1 to places 1 and 2, giving
  // {2, 0, 1}.
  for (const Case& c : {Case{0, {0, 1}, {1, 2, 0}}, Case{2, {1, 2}, {2, 0, 1}}}) {
    ColumnDocument d(3, 2);
    for (int32_t column = 0; column < 2; ++column) d.Measure(c.hidden, column)->SetVisibleDirect(false);
    const std::vector<uint32_t> first = d.RegularIds(0);
    const std::vector<uint32_t> second = d.RegularIds(1);
    d.EditAndUndo([&] {
      // The count is 2 because only visible staves are ordered. The flag carries the same order
      // into column 1, which is why both columns are checked against one expectation.
      d.Column(0)->ReorderStaves(c.order.data(), 2, d.Transaction(), CSystem::kReorderFollowing);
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
  // All three staves are visible here, so an order of two does not fit: nothing moves and no undo
  // step is recorded.
  d.Column(0)->ReorderStaves(order, 2, d.Transaction(), 0);
  EXPECT_EQ(d.RegularIds(0), first);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);

  const int32_t shift[] = {0, 2, 1};
  // With flags 0 the order applies to column 0 alone; column 1 must keep its ids in the old order.
  d.Column(0)->ReorderStaves(shift, 3, d.Transaction(), 0);
  EXPECT_EQ(d.RegularIds(1), second);
  // An order that exchanges staves still ends with every measure in place
  // once.
  std::vector<uint32_t> ids = d.RegularIds(0);
  std::sort(ids.begin(), ids.end());
  std::vector<uint32_t> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  // Sorted lists are compared because the final order is left open here. A measure lost or listed
  // twice would still make them differ.
  EXPECT_EQ(ids, sorted);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(ColumnEditing, MergingLinesAddsAStaffOnceThenFails) {
  ColumnDocument d(1, 3);
  d.Fill(0, 0);
  d.Fill(0, 1);
  d.Fill(0, 2);
  const uint32_t moved = d.Measure(0, 1)->GetId();
  // Column 0 ends up with both lines: the measure of column 1 becomes its second staff, column 1
  // goes, and the former column 2 moves up to index 1. One staff and three columns become two
  // staves and two columns.
  d.EditAndUndo([&] { ASSERT_TRUE(d.Column(0)->MergeInto(*d.Column(1), d.Transaction())); });
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  // The same id shows that the measure itself was moved and not replaced by a copy.
  EXPECT_EQ(d.Measure(1, 0)->GetId(), moved);
  EXPECT_TRUE(d.Measure(1, 0)->IsVisible());

  CEditLevel level(d.Transaction(), 1);
  // Both staves of column 0 are filled by now, so the next line finds no room. The refusal must
  // leave the columns and the links of the grid as they were.
  EXPECT_FALSE(d.Column(1)->MoveVisibleMeasuresTo(*d.Column(0), d.Transaction()));
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(ColumnEditing, OnlyEmptyColumnsAtTheEndsAreDropped) {
  ColumnDocument d(1, 4);
  d.Fill(0, 0);
  d.Fill(0, 2);
  EXPECT_TRUE(d.Column(1)->IsEmpty());
  // With true as second argument an empty column goes only from an end of the grid; column 1 has
  // filled columns on both sides and stays. Column 2 has content, so it stays even with false.
  EXPECT_FALSE(d.Column(1)->DeleteIfEmpty(nullptr, true));
  EXPECT_FALSE(d.Column(2)->DeleteIfEmpty(nullptr, false));
  EXPECT_TRUE(d.Column(3)->AllFollowingEmpty());
  EXPECT_FALSE(d.Column(1)->AllPrecedingEmpty());
  CRemovedList removed;
  // The identity is read before the deletion, since the column must not be used once it has been
  // dropped.
  const TObjectIdentity last = d.Column(3)->GetIdentity();
  EXPECT_TRUE(d.Column(3)->DeleteIfEmpty(&removed, true));
  ASSERT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_NE(std::find(removed.begin(), removed.end(), last), removed.end());
  // With false the position no longer matters: the empty column between two filled ones goes as
  // well. The list of removed objects is optional and may be null.
  EXPECT_TRUE(d.Column(1)->DeleteIfEmpty(nullptr, false));
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
}

namespace {

// Writes "-" for no signature, "3/4 own" for a column that owns it and plain "3/4" for one that
// shares the signature of another column.
std::string SignatureOf(const CSystem* column) {
  const CTimeSignatureChunk* signature = column->GetTimeSignature();
  if (!signature) return "-";
  return std::to_string(signature->GetNumerator()) + "/" + std::to_string(signature->GetStoredDenominator()) +
         (column->OwnsTimeSignature() ? " own" : "");
}

// A source part (the document's first) and a target part of their own shapes.
struct CopyDocument : ColumnDocument {
  CopyDocument(int32_t sourceColumns, int32_t targetColumns) : ColumnDocument(1, sourceColumns) {
    target = AddPart("Target")->GetGrid();
    while (target->GetSystemCount() < targetColumns) target->InsertSystem(DirectTransaction(), target->GetSystemCount(), 0);
    // Clears whatever the set-up recorded, so the undo in Copy can only reach the copy itself.
    History().DeleteAll();
  }
  // Copies a source column as one step and checks that undo gives back both
  // grids; answers the target column.
  CSystem* Copy(int32_t column, int32_t index, TPasteOptions* options) {
    // Both grids go into the snapshot, so a change that the copy left behind in the source would
    // show up too.
    const std::string before = DescribeGrid(*target) + DescribeGrid(*grid);
    CSystem* copied = nullptr;
    {
      CEditLevel level(Transaction(), 1);
      CPasteAssociationsMap map;
      // CopyInto advances this index past the new column, so it gets a variable of its own; the
      // caller's index is still needed for the lookup at the end.
      int32_t at = index;
      copied = Column(column)->CopyInto(*target, at, Transaction(), map, options);
      EXPECT_EQ(at, index + 1);
    }
    EXPECT_EQ(CheckGrid(*target), "");
    const std::string after = DescribeGrid(*target) + DescribeGrid(*grid);
    // EXPECT is used throughout because the ASSERT macros do not compile in a function that
    // returns a value.
    EXPECT_TRUE(History().Undo());
    EXPECT_EQ(DescribeGrid(*target) + DescribeGrid(*grid), before);
    EXPECT_TRUE(History().Redo());
    EXPECT_EQ(DescribeGrid(*target) + DescribeGrid(*grid), after);
    // The pointer dates from before the undo and redo, which may have rebuilt the column. It
    // serves only as a null test, and the column is fetched again by index.
    return copied ? target->GetSystem(index) : nullptr;
  }
  CSystemManager* target = nullptr;
};

}  // namespace

TEST(ColumnCopy, SignaturesAndLineSettingsFollowTheOptions) {
  {
    // The whole copy of a column owning 3/4 gives a bare target its own.
    CopyDocument d(1, 1);
    d.Column(0)->SetTimeSignature(DirectTransaction(), 3, 4);
    TPasteOptions options;
    options.wholeCopy = 1;
    EXPECT_EQ(SignatureOf(d.Copy(0, 0, &options)), "3/4 own");
  }
  {
    // A source sharing an earlier signature: the target's later signature
    // moves to the target column.
    CopyDocument d(2, 3);
    d.Column(0)->SetTimeSignature(DirectTransaction(), 2, 4);
    d.target->GetSystem(2)->SetTimeSignature(DirectTransaction(), 6, 8);
    TPasteOptions options;
    options.wholeCopy = 1;
    // Column 1 of the source only shares the 2/4 of column 0, so that signature is not brought
    // along.
    EXPECT_EQ(SignatureOf(d.Copy(1, 0, &options)), "6/8 own");
    // Without "own": this column now shares the signature that it owned before the copy.
    EXPECT_EQ(SignatureOf(d.target->GetSystem(2)), "6/8");
  }
  for (uint8_t withSignatures : {0, 1}) {
    CopyDocument d(1, 1);
    d.Column(0)->SetTimeSignature(DirectTransaction(), 3, 4);
    // Each setting gets a value of its own, so a mixed-up setting would be noticed. The target's
    // indents 111 and 222 lie outside this range and show which side a value came from.
    for (int p = kSystemLineSpace; p <= kSystemSpaceAbove; ++p) d.Column(0)->SetParam(p, 10 + p);
    d.target->GetSystem(0)->SetParam(kSystemLeftIndent, 111);
    d.target->GetSystem(0)->SetParam(kSystemRightIndent, 222);
    TPasteOptions options;
    options.insert = 1;
    options.includeHidden = 1;
    options.withSignatures = withSignatures;
    CSystem* copied = d.Copy(0, 0, &options);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(d.target->GetSystemCount(), 2);
    if (withSignatures == 0) {
      EXPECT_EQ(SignatureOf(copied), "-");
      for (int p = kSystemLineSpace; p <= kSystemSpaceAbove; ++p) EXPECT_EQ(copied->GetParam(p), 0) << p;
    } else {
      EXPECT_EQ(SignatureOf(copied), "3/4 own");
      EXPECT_EQ(copied->GetParam(kSystemLineSpace), 10);
      // The indents come from the target's own column, while the line space 10 and the name offset
      // 13 come from the source.
      EXPECT_EQ(copied->GetParam(kSystemLeftIndent), 111);
      EXPECT_EQ(copied->GetParam(kSystemRightIndent), 222);
      EXPECT_EQ(copied->GetParam(kSystemNameOffset), 13);
    }
  }
}

TEST(ColumnCopy, AStaffWhoseTemplateTheTargetLacksIsMade) {
  CopyDocument d(1, 1);
  CStaff* source = d.grid->GetStaff(0);
  source->SetInstrumentIndex(5);
  source->SetNames(DirectTransaction(), "Viola", "Vla.");
  source->SetBracketFlags(DirectTransaction(), 768);
  TPasteOptions options;
  options.wholeCopy = 1;
  // Source index 5 is looked up as template 7. The target's only staff does not match it, so a
  // second staff has to be made.
  options.templateMap[5] = 7;
  options.templateCounters[7] = 3;  // a previous column's count starts again
  ASSERT_NE(d.Copy(0, 0, &options), nullptr);
  ASSERT_EQ(d.target->GetStaffCount(), 2);
  const CStaff* made = d.target->GetStaff(1);
  // The new staff carries the source's index 5, not the mapped 7.
  EXPECT_EQ(made->GetInstrumentIndex(), 5);
  EXPECT_EQ(made->GetOwnName(), source->GetOwnName());
  EXPECT_EQ(made->GetOwnAbbreviation(), source->GetOwnAbbreviation());
  EXPECT_EQ(made->GetBracketFlags(), 768u);
  // The old count 3 was dropped before this staff was counted; carried on, it would read 4.
  EXPECT_EQ(options.templateCounters[7], 1);
}

TEST(ColumnCopy, TemplateIdsOutsideTheTableCountAsTheFirst) {
  CopyDocument d(1, 1);
  d.grid->GetStaff(0)->SetInstrumentIndex(300);
  d.target->GetStaff(0)->SetInstrumentIndex(0);
  CSystem::TTemplateTable map{};
  map[0] = -4;
  CSystem::TTemplateTable counters{};
  CSystem* target = d.target->GetSystem(0);
  // Index 300 is taken as 0, and the entry -4 found there is taken as 0 again. The target's first
  // staff has index 0, so its existing measure is answered and no staff is made.
  EXPECT_EQ(target->FindOrCreateTargetMeasure(*d.grid->GetStaff(0), DirectTransaction(), map, counters), target->GetMeasure(0));
  EXPECT_EQ(counters[0], 1);
}

TEST(ColumnCopy, AGridInsertedIntoAnotherKeepsTheClefsAround) {
  CopyDocument d(2, 2);
  CStaff* source = d.grid->GetStaff(0);
  CStaff* target = d.target->GetStaff(0);
  AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0, CClefChunk::kTreble);
  AddClef(*d.Measure(0, 1), d.doc.NewObjectId(), 0x4000, CClefChunk::kBass);
  AddClef(*d.target->GetSystem(0)->GetMeasure(0), d.doc.NewObjectId(), 0, CClefChunk::kTreble);
  // The clefs were put straight into the measures, so both grids are relinked before the copy
  // reads which clef each bar starts under.
  d.grid->RelinkAllKeySignaturesAndClefs();
  d.target->RelinkAllKeySignaturesAndClefs();
  ASSERT_EQ(source->GetStaffNumber(), 0);
  TPasteOptions options;
  options.insert = 1;
  options.includeHidden = 1;
  const std::string before = DescribeGrid(*d.target);
  {
    CEditLevel level(d.Transaction(), 1);
    CPasteAssociationsMap map;
    // Two columns go in at index 1, so the target's old second bar moves to index 3. The inserted
    // music ends under a bass clef, which would run on into that bar if nothing restored the
    // treble.
    d.grid->CopyInto(*d.target, 1, d.Transaction(), map, &options);
  }
  ASSERT_EQ(d.target->GetSystemCount(), 4);
  EXPECT_EQ(CheckGrid(*d.target), "");
  // The bar after the inserted ones goes on under the treble clef.
  const CMeasure* following = target->GetMeasure(3);
  ASSERT_NE(following->GetStartClef(), nullptr);
  EXPECT_EQ(following->GetStartClef()->GetKind(), CClefChunk::kTreble);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeGrid(*d.target), before);
}

TEST(ColumnEditing, AClefChangeOfADroppedColumnCarriesOn) {
  ColumnDocument d(1, 3);
  AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0, CClefChunk::kTreble);
  AddClef(*d.Measure(0, 1), d.doc.NewObjectId(), 0x4000, CClefChunk::kBass);
  d.Fill(0, 2);
  d.grid->RelinkAllKeySignaturesAndClefs();
  // A clef change alone does not count as content.
  ASSERT_TRUE(d.Column(1)->IsEmpty());
  uint32_t counter = 500;
  // This has to come before the deletion, while the column still holds its bass clef. The counter
  // is raised first and then used as id: 500 becomes 501, the id of the clef found in the next
  // column below.
  d.Column(1)->KeepClefChanges(counter);
  EXPECT_EQ(counter, 501u);
  // A column with content keeps its clefs to itself.
  d.Column(2)->KeepClefChanges(counter);
  EXPECT_EQ(counter, 501u);
  ASSERT_TRUE(d.Column(1)->DeleteIfEmpty(nullptr, false));
  // After the deletion index 1 is the former column 2, which now opens with the bass clef.
  const CClefChunk* start = d.Measure(0, 1)->FindStartClefChunk();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetId(), 501u);
  EXPECT_EQ(start->GetKind(), CClefChunk::kBass);
}
