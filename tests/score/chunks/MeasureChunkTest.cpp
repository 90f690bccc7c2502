/*
 * Checks how chunks live in a measure: being attached and removed, dragged by handles, saved and
 * read back, given a time, drawn, and copied into neighbouring staves. The link between a measure
 * and its chunk is two-sided, so the tests work it from both ends and check that the two sides
 * agree and that a chunk is deleted once. Edits run through a transaction, then the undo history
 * is stepped back and the state compared with the start. Display items and nudge handles are
 * indices into pools, so a pool has to stay alive as long as a chunk still holds entries in it.
 */
#include <gtest/gtest.h>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/MetaEvChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/chunks/VisitingVe.h"
#include "score/file/ZidLoadContext.h"
#include "score/layout/StaffRow.h"
#include "score/model/Tags.h"

namespace {

// A simple-position chunk of a tag whose class is not built yet.
class TestPosChunk : public CMeasureSimplePosChunk {
 public:
  explicit TestPosChunk(uint32_t id, int32_t code = 0) : CMeasureSimplePosChunk(id, MakeTag("expr"), code) {}
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}
};

// A plain measure chunk.
class TestChunk : public CMeasureChunk {
 public:
  explicit TestChunk(uint32_t id) : CMeasureChunk(id, MakeTag("expr")) {}
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}
};

// Counts its deletions, to catch a second one.
class CountingChunk : public CMeasureSimplePosChunk {
 public:
  CountingChunk(uint32_t id, int* deleted) : CMeasureSimplePosChunk(id, MakeTag("expr"), 0), m_deleted(deleted) {}
  ~CountingChunk() override { ++*m_deleted; }
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}

 private:
  // Points at a counter in the test, which must outlive every chunk holding it. The tests declare
  // the counter before the measures, so it is destroyed after them.
  int* m_deleted;
};

}  // namespace

TEST(MeasureChunk, AttachAndDetachRunEachSideOnce) {
  CMeasure measure(1);
  auto* chunk = new TestPosChunk(2);
  // Attaching from the chunk's side also enters it in the measure's list, so no AddChunk is
  // needed. A second Attach to the same measure answers false and changes nothing.
  EXPECT_TRUE(chunk->Attach(&measure));
  EXPECT_EQ(chunk->GetMeasure(), &measure);
  EXPECT_EQ(measure.GetChunks().size(), 1u);
  EXPECT_FALSE(chunk->Attach(&measure));
  // Adding from the measure's side does not list it twice.
  EXPECT_TRUE(measure.AddChunk(chunk));
  EXPECT_EQ(measure.GetChunks().size(), 1u);

  // A measure that does not hold the chunk must refuse from both sides. Both calls ask for
  // deletion, so the refusal has to come before the delete: the chunk is still used below.
  CMeasure other(3);
  EXPECT_FALSE(chunk->Detach(&other, true, nullptr));
  EXPECT_EQ(chunk->GetMeasure(), &measure);
  EXPECT_FALSE(other.RemoveChunk(chunk, true, nullptr));
  EXPECT_EQ(measure.GetChunks().size(), 1u);

  // With the delete flag false the chunk survives its removal and the out list receives its
  // identity. Ownership falls to the test, which reads the identity once more and then deletes the
  // chunk itself.
  CRemovedList removed;
  EXPECT_TRUE(chunk->Detach(&measure, false, &removed));
  EXPECT_EQ(chunk->GetMeasure(), nullptr);
  EXPECT_TRUE(measure.GetChunks().empty());
  EXPECT_EQ(removed, CRemovedList{chunk->GetIdentity()});
  delete chunk;
}

// Each side has to tell the other about the removal, and only one of them may delete. The counter
// goes to 1 after the measure's call and to 2 after the chunk's own; a double delete would show as
// an extra step.
TEST(MeasureChunk, RemovingDeletesExactlyOnceFromEitherSide) {
  int deleted = 0;
  CMeasure measure(1);
  auto* a = measure.AddChunk(std::make_unique<CountingChunk>(2, &deleted));
  auto* b = measure.AddChunk(std::make_unique<CountingChunk>(3, &deleted));
  EXPECT_TRUE(measure.RemoveChunk(a, true, nullptr));
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(b->Detach(&measure, true, nullptr));
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(measure.GetChunks().empty());
}

TEST(MeasureChunk, AttachingToAnotherMeasureLeavesTheFormerOne) {
  int deleted = 0;
  auto first = std::make_unique<CMeasure>(1);
  CMeasure second(2);
  auto* chunk = first->AddChunk(std::make_unique<CountingChunk>(3, &deleted));
  EXPECT_TRUE(second.AddChunk(chunk));
  EXPECT_TRUE(first->GetChunks().empty());
  EXPECT_EQ(second.GetChunks().size(), 1u);
  // Ending the first measure must not take the chunk with it, since the second one owns it now. A
  // leftover entry in the first list would raise the counter here.
  first.reset();
  EXPECT_EQ(deleted, 0);
}

TEST(MeasureChunk, HandleDragsClampToTheBar) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  auto* chunk = new TestChunk(d.doc.NewObjectId());
  chunk->SetPosition(0x4000);
  measure->AddChunk(chunk);
  TNudgeHandle handle;
  // Key 1 selects the drag along the bar. The x passed to Drag is a place measured from the bar's
  // left edge, not a step from where the chunk stands.
  handle.key = 1;
  const int32_t width = measure->GetColumnContentWidth();
  // With a width of 0 all three drags would aim at x 0 and the clamping would go untested.
  ASSERT_GT(width, 0);
  chunk->Drag(handle, width * 10, 0, DirectTransaction());
  EXPECT_EQ(chunk->GetPosition(), 0x8000);
  chunk->Drag(handle, -width * 10, 0, DirectTransaction());
  EXPECT_EQ(chunk->GetPosition(), 0);
  chunk->Drag(handle, width / 2, 0, DirectTransaction());
  // The bar spans 0 to 0x8000, so half its width gives 0x4000, although the previous drag left the
  // chunk at 0.
  EXPECT_EQ(chunk->GetPosition(), 0x4000);
  EXPECT_EQ(chunk->GetX(), width / 2);
}

TEST(MeasureChunk, LyricLineHandleSetsTheRowsFirstMeasure) {
  // The pool outlives the chunks that hold its handles.
  TNudgeHandlePool pool;
  MeasureDocument d(1, 2);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  CVerticalEventChunk* column = AddColumn(*second, d.doc.NewObjectId(), 0x1000);
  // The handle finds its target through the item's row. The column sits in the second measure, yet
  // the value must land in the first measure of this list.
  CStaffRow row;
  row.GetMeasures() = {first, second};
  std::vector<int32_t> made;
  TDisplayItem item;
  item.row = &row;
  column->CreateLineHandle(pool, made, item);
  EXPECT_TRUE(made.empty());  // no verses yet
  column->SetLyricText(DirectTransaction(), 0, "la", ' ');
  column->CreateLineHandle(pool, made, item);
  ASSERT_EQ(made.size(), 1u);
  TNudgeHandle* handle = pool.Get(made[0]);
  EXPECT_EQ(handle->key, 8);
  EXPECT_EQ(handle->value, CMeasure::kDefaultPositionCode);

  d.Transaction().Begin(0);
  // The last number is the new code itself, stored as given; the x of 0 plays no part in the
  // result.
  column->Drag(*handle, 0, 0x87fe000, d.Transaction());
  d.Transaction().End();
  EXPECT_EQ(first->GetParam(CMeasure::kParamPositionCode), 0x87fe000);
  EXPECT_EQ(second->GetParam(CMeasure::kParamPositionCode), CMeasure::kDefaultPositionCode);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(first->GetParam(CMeasure::kParamPositionCode), CMeasure::kDefaultPositionCode);
}

// The payload holds a linked id, the position, the pitch code and, from version 582 on, a byte for
// the hidden flag. Version 581 must be read without asking for that byte, hence the overrun check.
// The code 0x00801000 has no placement bit, so reading adds 0x08000000 and gives 0x08801000.
TEST(MeasureChunk, SimplePositionRecordAcrossVersions) {
  for (uint16_t version : {581, 582}) {
    CZidWriter w;
    w.BeginRecord(MakeTag("expr"), 4);
    w.WriteU32(9);
    w.WriteI32(0x100);
    w.WriteU32(0x00801000);
    if (version >= 582) w.WriteU8(1);
    w.EndRecord();
    ReaderOver r(w.GetBytes(), version);
    // Byte 10 is where the payload starts; ReadPayload expects the reader to stand there already.
    r.SetPosition(10);
    TestPosChunk chunk(4);
    TZidLoadContext context;
    chunk.ReadPayload(r, context);
    EXPECT_FALSE(r.HasOverrun());
    EXPECT_EQ(chunk.IsHidden(), version >= 582) << version;
    EXPECT_EQ(chunk.GetPitchPosition(), 0x08801000) << version;
    EXPECT_EQ(chunk.GetPosition(), 0x100);
    EXPECT_EQ(chunk.StoredId(0), 9u);
  }
  // A code with a placement bit keeps it alone.
  TestPosChunk next(5, 0x01801000);
  CZidWriter w;
  next.SaveRecord(w, false);
  ReaderOver r(w.GetBytes(), 585);
  r.SetPosition(10);
  TestPosChunk back(5);
  TZidLoadContext context;
  back.ReadPayload(r, context);
  EXPECT_EQ(back.GetPitchPosition(), 0x01801000);
}

// The column is the fixed point, at position 0x2000 with time 0x8000. The chunk at 0x1000 is
// halfway to it and gets 0x4000. The chunk at 0x5000 has gone 0x3000 of the 0x6000 left to the
// bar's end, so it gets half of the remaining time on top of 0x8000.
TEST(MeasureChunk, TimeInterpolatesBetweenTheColumnsAround) {
  CMeasure measure(1);
  auto* before = new TestPosChunk(2);
  before->SetPosition(0x1000);
  measure.AddChunk(before);
  CVerticalEventChunk* column = AddColumn(measure, 3, 0x2000);
  auto* after = new TestPosChunk(4);
  after->SetPosition(0x5000);
  measure.AddChunk(after);
  // Set last: every change of the list recomputes the column times.
  column->SetTime(0x8000);
  // Before the first column: from (0, 0) to the column.
  EXPECT_EQ(before->GetTime(), 0x4000);
  // After the last column: towards the end of the bar.
  EXPECT_EQ(after->GetTime(), 0x8000 + (0x3000LL * (CMeasure::kDefaultBarLength - 0x8000)) / 0x6000);
  // A chunk in no measure has no columns to interpolate between and answers 0.
  TestPosChunk loose(5);
  EXPECT_EQ(loose.GetTime(), 0);
}

TEST(MeasureChunk, RecordedDeleteComesBackWithItsRecord) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  auto* chunk = new TestPosChunk(d.doc.NewObjectId(), 0x08801000);
  const uint32_t id = chunk->GetId();
  measure->AddChunk(chunk);
  CVerticalEventChunk* column = AddColumn(*measure, d.doc.NewObjectId(), 0x3000);
  AddRest(*column, d.doc.NewObjectId(), 2, 3);
  column->SetLyricText(DirectTransaction(), 1, "la", '-');
  // The id is kept because the pointer must not be used after the delete. Undo is checked by
  // looking the column up again under the same id.
  const uint32_t columnId = column->GetId();

  CEditTransaction& t = d.Transaction();
  t.Begin(0);
  column->Delete(t, 0);
  t.End();
  EXPECT_EQ(measure->FindChunkById(columnId), nullptr);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  auto* back = dynamic_cast<CVerticalEventChunk*>(measure->FindChunkById(columnId));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMeasure(), measure);
  EXPECT_EQ(back->GetPosition(), 0x3000);
  EXPECT_EQ(back->GetLyric(1).text, "la");
  EXPECT_EQ(back->GetLyric(1).separator, '-');
  EXPECT_FALSE(back->IsHidden());

  EXPECT_TRUE(measure->FindChunkById(id) != nullptr);
  ASSERT_TRUE(d.doc.GetUndoHistory().Redo());
  EXPECT_EQ(measure->FindChunkById(columnId), nullptr);
}

// The moves run 0x1000, 0x2000, 0x4000, and the second passes the other chunk at 0x3000. One undo
// must return to 0x1000, not stop at 0x2000, and also put the list back in order.
TEST(MeasureChunk, RecordedMovesMergeAndUndoAsOne) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  auto* chunk = new TestPosChunk(d.doc.NewObjectId());
  chunk->SetPosition(0x1000);
  measure->AddChunk(chunk);
  auto* other = new TestPosChunk(d.doc.NewObjectId());
  other->SetPosition(0x3000);
  measure->AddChunk(other);
  CEditTransaction& t = d.Transaction();
  t.Begin(0);
  chunk->Move(t, 0x2000);
  chunk->Move(t, 0x4000);
  t.End();
  // The list follows the move.
  EXPECT_EQ(measure->GetChunks().back(), chunk);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(chunk->GetPosition(), 0x1000);
  EXPECT_EQ(measure->GetChunks().front(), chunk);
}

TEST(MeasureChunk, RecordedChangeOfMeasureUndoes) {
  MeasureDocument d(1, 2);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  auto* chunk = new TestPosChunk(d.doc.NewObjectId());
  first->AddChunk(chunk);
  CEditTransaction& t = d.Transaction();
  t.Begin(0);
  // Measure and position change in one call, and a single undo has to restore both. The chunk
  // never had a position set, so it returns to 0.
  chunk->ChangeMeasureAndMove(t, second, 0x100);
  t.End();
  EXPECT_EQ(chunk->GetMeasure(), second);
  EXPECT_EQ(chunk->GetPosition(), 0x100);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(chunk->GetMeasure(), first);
  EXPECT_EQ(chunk->GetPosition(), 0);
  EXPECT_TRUE(second->GetChunks().empty());
}

TEST(MeasureChunk, VisibilityIsOneCommand) {
  MeasureDocument d;
  auto* chunk = new TestPosChunk(d.doc.NewObjectId());
  d.Measure(0, 0)->AddChunk(chunk);
  // Despite the method's name, true hides the chunk. The call needs no Begin and End around it: it
  // leaves exactly one entry in the undo list.
  chunk->SetVisibility(d.Transaction(), true);
  EXPECT_TRUE(chunk->IsHidden());
  std::vector<std::string> lines;
  d.doc.GetUndoHistory().FillList(lines, cmd::kUndo);
  EXPECT_EQ(lines, (std::vector<std::string>{"Change chunk visibility"}));
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_FALSE(chunk->IsHidden());
}

TEST(MeasureChunk, DrawItemsReleaseThemselvesWithTheChunk) {
  TDisplayItemPool items;
  TNudgeHandlePool handles;
  CStaffRow rowA;
  CStaffRow rowB;
  std::vector<int32_t> made;
  {
    // The column lives in an inner block so that its destructor runs before the free counts are
    // compared at the end.
    CVerticalEventChunk column(1);
    column.CreateDisplayItems(items, 100, 80, made);
    column.CreateDisplayItems(items, 300, 80, made);
    ASSERT_EQ(made.size(), 2u);
    items.Get(made[0])->row = &rowA;
    items.Get(made[1])->row = &rowB;
    EXPECT_EQ(column.FindDrawItem(&rowB), items.Get(made[1]));
    EXPECT_EQ(column.GetFirstDrawItem(), items.Get(made[0]));
    // At least 9/8 of the space wide, around the column's x.
    const TDisplayItem* first = items.Get(made[0]);
    // 80 * 9 / 8 = 90.
    EXPECT_EQ(first->right - first->left, 90);
    EXPECT_LE(first->left, 100);
    EXPECT_GE(first->right, 101);
    EXPECT_EQ(first->kind, TDisplayItem::kTimeColumn);
    std::vector<int32_t> newHandles;
    // The two handles form a linked pair and take their row from the item, which is why the rows
    // are assigned to the items beforehand.
    column.CreateNudgeHandles(handles, newHandles, first);
    ASSERT_EQ(newHandles.size(), 2u);
    EXPECT_EQ(handles.Get(newHandles[0])->GetLinked(), handles.Get(newHandles[1]));
    EXPECT_EQ(handles.Get(newHandles[1])->value, 0x7ff600);
    EXPECT_EQ(handles.Get(newHandles[0])->row, &rowA);
    // An item released by its row stays with the pool, the chunk forgets it.
    items.Get(made[1])->Release();
    EXPECT_EQ(column.GetDrawItemIndices(), (std::vector<int32_t>{made[0]}));
    // Release only cuts the tie to the chunk, so the slot must be freed by hand or the count below
    // would fall short. The other item and both handles are given back by the column's destructor.
    items.Free(made[1]);
  }
  EXPECT_EQ(items.CountFree(), items.GetCapacity());
  EXPECT_EQ(handles.CountFree(), handles.GetCapacity());
}

TEST(MeasureChunk, FreeHandleCarriesTheChunkAcrossMeasuresOfTheRow) {
  MeasureDocument d(1, 2);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  // At 100 pixels a measure, 25 pixels are 0x2000 of the 0x8000 positions in a bar.
  for (int32_t i = 0; i < 2; ++i) d.grid->GetSystem(i)->SetWidth(100);
  auto* chunk = new TestPosChunk(d.doc.NewObjectId(), 0x08801000);
  second->AddChunk(chunk);
  CStaffRow row;
  row.GetMeasures() = {first, second};
  TNudgeHandlePool pool;
  std::vector<int32_t> made;
  TDisplayItem item;
  item.row = &row;
  chunk->CreateNudgeHandles(pool, made, &item);
  ASSERT_EQ(made.size(), 1u);
  TNudgeHandle handle = *pool.Get(made[0]);
  EXPECT_EQ(handle.key, 7);
  EXPECT_EQ(handle.value, 0x08801000);

  // Left of the second measure: into the first, the low 15 bits kept.
  chunk->Drag(handle, -25, 0x08802000, DirectTransaction());
  // x counts from the left edge of the measure the chunk is in at the time. Here -25 from the
  // second measure is 75 in the first: 0x6000.
  EXPECT_EQ(chunk->GetMeasure(), first);
  EXPECT_EQ(chunk->GetPosition(), 0x6000);
  EXPECT_EQ(chunk->GetPitchPosition(), 0x08802000);
  // Left of the first measure of the row the position goes below 0.
  chunk->Drag(handle, -25, 0x08802000, DirectTransaction());
  // No measure precedes this one in the row, so the chunk stays and its position is not clamped,
  // unlike a drag with key 1.
  EXPECT_EQ(chunk->GetMeasure(), first);
  EXPECT_EQ(chunk->GetPosition(), -0x2000);
  // Right of the first: into the second.
  chunk->Drag(handle, 150, 0x08802000, DirectTransaction());
  // 150 from the first measure's edge is 50 into the second, which gives 0x4000.
  EXPECT_EQ(chunk->GetMeasure(), second);
  EXPECT_EQ(chunk->GetPosition(), 0x4000);
  // The pool is declared after the document and so is destroyed first; the chunk must give up its
  // handle before that.
  chunk->RemoveNudgeHandle(made[0], true);
  EXPECT_EQ(pool.CountFree(), pool.GetCapacity());
}

TEST(MeasureChunk, VisitingCopiesLiveInTheNeighbouringStaff) {
  MeasureDocument d(3, 1);
  CMeasure* middle = d.Measure(1, 0);
  CVerticalEventChunk* column = AddColumn(*middle, d.doc.NewObjectId(), 0x2000);
  AddRest(*column, d.doc.NewObjectId(), 0);
  // A new copy draws the next id from the document's counter, which the check for before + 1
  // relies on.
  const uint32_t before = *d.doc.GetIdCounter();
  // The flag asks for a copy to be made if there is none. A repeated call returns the same copy,
  // false only looks, and the column's own staff never has one.
  CVisitingVe* above = column->GetVisitingCopy(CVeBaseChunk::kSideAbove, true);
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(above->GetId(), before + 1);
  EXPECT_EQ(above->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(above->GetPosition(), 0x2000);
  EXPECT_EQ(column->GetVisitingCopy(CVeBaseChunk::kSideAbove, true), above);
  EXPECT_EQ(column->GetVisitingCopy(CVeBaseChunk::kSideBelow, false), nullptr);
  EXPECT_EQ(column->GetVisitingCopy(CVeBaseChunk::kOwnStaff, true), nullptr);
  // A cross-staff code is answered by the copy of its side, made on demand.
  column->GetClefFor(0x8000 | CVeBaseChunk::kSideBelow);
  EXPECT_NE(column->GetVisitingCopy(CVeBaseChunk::kSideBelow, false), nullptr);

  // A move takes the copies along; a copy is never written.
  column->Move(DirectTransaction(), 0x3000);
  EXPECT_EQ(above->GetPosition(), 0x3000);
  CZidWriter w;
  above->SaveRecord(w, false);
  EXPECT_EQ(w.GetLength(), 0u);

  // Detaching the column with an out list hands over each voice once and
  // takes the copies out of their measures.
  CRemovedList removed;
  EXPECT_TRUE(middle->RemoveChunk(column, true, &removed));
  // The two entries are the column and its rest; the copies above and below add none.
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(d.Measure(0, 0)->GetChunks().empty());
  EXPECT_TRUE(d.Measure(2, 0)->GetChunks().empty());
}

namespace {

// A chunk that is in no measure is not deleted, and says so.
TEST(MeasureChunk, DeletingReportsWhetherTheChunkWent) {
  MeasureDocument d;
  // This chunk is on the stack, so Delete must refuse before it tries to free anything.
  TestChunk outside(d.doc.NewObjectId());
  EXPECT_FALSE(outside.Delete(DirectTransaction(), 0));
  auto* placed = new TestChunk(d.doc.NewObjectId());
  d.Measure(0, 0)->AddChunk(placed);
  EXPECT_TRUE(placed->Delete(d.Transaction(), 0));
  EXPECT_TRUE(d.Measure(0, 0)->GetChunks().empty());
}

}  // namespace
