/*
 * Checks how rests are inserted, moved, changed, deleted, hit by tools and stored, and how the
 * duration chunk beneath them handles length, dots, voices and columns. Most tests share a small
 * document with one time column: they insert rests into its voice slots through a recording
 * transaction, change them, and then walk the history back to compare the state before and after.
 * Setters change a rest directly and leave no undo step, whereas the Change calls, drags and
 * deletions take the transaction. Steps come off in reverse order, so the sequence of edits in a
 * test decides what each undo restores. The record test works on raw bytes instead.
 */
#include "notation/RestChunk.h"

#include <gtest/gtest.h>

#include "../score/MeasureTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DurationChunkOperations.h"
#include "notation/DurationCodes.h"
#include "notation/TupletChunkData.h"

namespace {

// One measure with a time column at position 0x2000, and a transaction that
// records.
struct RestDocument : MeasureDocument {
  // The column is added without the transaction, so the history starts empty and a test's first
  // undo step is its first insertion.
  RestDocument() : MeasureDocument(1, 1) { column = AddColumn(*Measure(0, 0), doc.NewObjectId(), 0x2000); }
  // A voice of -1 takes the first free slot. The result is null when the wanted slot is taken or
  // no slot is free, and such a refused insertion leaves no undo step although the transaction was
  // begun and ended.
  CRestChunk* Insert(int32_t voice, int32_t code) {
    Transaction().Begin(0);
    auto* rest = static_cast<CRestChunk*>(InsertRestInColumn(Transaction(), column, voice, code));
    Transaction().End();
    return rest;
  }
  // Looks the slot up afresh on each call, which matters after an undo, when the slot need not
  // hold the object a test kept a pointer to. The cast is unchecked and relies on the column
  // holding nothing but rests; an empty slot gives null.
  CRestChunk* InSlot(int32_t slot) const { return static_cast<CRestChunk*>(column->GetVoiceChunk(slot)); }
  CVerticalEventChunk* column = nullptr;
};

// A rest record: column 7, voice 2, permanent voice -1, a dotted eighth
// (code 5, 1 dot), voice order 3, fermata below, length 40, hidden, a page
// image rectangle, then the position.
std::vector<uint8_t> RestRecord() {
  CZidWriter w;
  w.BeginRecord(tags::kRest, 90);
  w.WriteU32(7);
  w.WriteU8(2);
  // 0xff is the signed byte -1, read back below as the permanent voice.
  w.WriteU8(0xff);
  w.WriteU16(5);
  w.WriteU8(1);
  w.WriteU8(3);
  w.WriteU8(1);
  w.WriteU8(40);
  w.WriteU8(1);
  w.WriteI16(2);
  for (int32_t v : {10, 20, 30, 40}) w.WriteI32(v);
  w.WriteI32(0x88002);
  w.EndRecord();
  return w.GetBytes();
}

}  // namespace

TEST(Rest, ANewRestStandsOnTheMiddleLineAndMovesWithinItsStaff) {
  RestDocument d;
  CRestChunk* rest = d.Insert(-1, kDurationHalf);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetPosition(), 0x88004);
  EXPECT_EQ(rest->GetVoice(), 0);
  EXPECT_EQ(rest->GetColumn(), d.column);
  // A half lasts twice the 43008 units that a plain quarter has in the duration tests further
  // down.
  EXPECT_EQ(rest->GetDuration(true), 86016);
  EXPECT_TRUE(rest->IsOnOwnStaff());

  d.Transaction().Begin(0);
  rest->MoveVertically(d.Transaction(), 2, 1);
  d.Transaction().End();
  EXPECT_EQ(rest->GetPosition(), 0x88006);
  EXPECT_TRUE(rest->IsOnOwnStaff());
  // Extents count 256 units to a staff step, while positions count whole steps. The top lies two
  // steps above the rest's position.
  EXPECT_EQ(rest->GetTopExtent(), (0x88006 + 2) * 256);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.InSlot(0)->GetPosition(), 0x88004);
}

TEST(Rest, DraggingItsHandleMovesItAndMergesIntoOneStep) {
  TNudgeHandlePool pool;  // outlives the rest that holds a handle of it
  RestDocument d;
  CRestChunk* rest = d.Insert(-1, kDurationQuarter);
  std::vector<int32_t> indices;
  rest->CreateNudgeHandles(pool, indices, nullptr);
  ASSERT_EQ(indices.size(), 1u);
  TNudgeHandle* handle = pool.Get(indices[0]);
  EXPECT_EQ(handle->value, 0x88004 * 256);
  const size_t steps = d.History().GetUndoCount();
  d.Transaction().Begin(0);
  // The target is an absolute height, not a distance, so the second drag alone decides the final
  // place. Both run inside one Begin and End and therefore form a single undo step, which returns
  // to 0x88004 and not to the place in between.
  rest->Drag(*handle, 0, 0x88007 * 256 + 100, d.Transaction());
  rest->Drag(*handle, 0, 0x88002 * 256, d.Transaction());
  d.Transaction().End();
  EXPECT_EQ(rest->GetPosition(), 0x88002);
  EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(rest->GetPosition(), 0x88004);
}

TEST(Rest, DeletingAndUndoingRestoresDotsFermataPositionAndVisibility) {
  RestDocument d;
  // This quarter fills slot 0, so the eighth under test lands in slot 1.
  d.Insert(-1, kDurationQuarter);
  CRestChunk* rest = d.Insert(-1, kDurationEighth);
  ASSERT_NE(rest, nullptr);
  const uint32_t id = rest->GetId();
  CEditTransaction& t = d.Transaction();
  // The five changes share one Begin and End so that a single undo takes them all back. The
  // history then holds two insertions, the changes and the deletion.
  t.Begin(0);
  rest->ChangeDots(t, 2, false);
  rest->ChangeFermata(t, -1);
  rest->ChangeParam(t, kDurationParamFermataLength, 70);
  rest->ChangeRestPosition(t, 0x88001);
  rest->ChangeVisibility(t, true);
  t.End();
  const uint8_t order = rest->GetDisplayByte();

  ASSERT_TRUE(rest->Delete(t, 0));
  EXPECT_EQ(d.InSlot(1), nullptr);
  EXPECT_EQ(d.column->FindChildById(id), nullptr);

  ASSERT_TRUE(d.History().Undo());
  // The rest is fetched again from its slot, and its id compared, instead of using the old pointer
  // after the deletion.
  CRestChunk* back = d.InSlot(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetId(), id);
  EXPECT_EQ(back->GetDots(), 2);
  EXPECT_EQ(back->GetFermata(), -1);
  EXPECT_EQ(back->GetFermataLength(), 70);
  EXPECT_EQ(back->GetPosition(), 0x88001);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_EQ(back->GetDisplayByte(), order);
  EXPECT_EQ(back->GetDurationCode(), kDurationEighth);

  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.InSlot(1), nullptr);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());  // the changes
  EXPECT_EQ(d.InSlot(1)->GetDots(), 0);
  EXPECT_EQ(d.InSlot(1)->GetPosition(), 0x88004);
  ASSERT_TRUE(d.History().Undo());  // the insertion
  EXPECT_EQ(d.InSlot(1), nullptr);
}

TEST(Rest, AClickOnTheFermataRemovesOnlyTheFermata) {
  RestDocument d;
  CRestChunk* rest = d.Insert(-1, kDurationQuarter);
  // Set directly, outside the history, so the undo at the end of the test goes back to this
  // fermata and not to none.
  rest->SetFermata(1);
  EXPECT_EQ(rest->GetPaletteTool(CRestChunk::kFermataBelowArea), 16439u);
  EXPECT_EQ(rest->GetPaletteTool(CRestChunk::kFermataAboveArea), 0u);
  EXPECT_EQ(rest->GetPaletteTool(0), 16425u);
  ASSERT_TRUE(rest->Delete(d.Transaction(), CRestChunk::kFermataBelowArea));
  // Delete reports success though the rest itself stays: the area passed in selects what is
  // removed.
  EXPECT_EQ(d.InSlot(0), rest);
  EXPECT_EQ(rest->GetFermata(), 0);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(rest->GetFermata(), 1);
}

TEST(Rest, ToolsThatApply) {
  // The rest stands alone without a column, as these checks need only its duration, dots and
  // fermata. Six dots is the upper limit, so the dot tool has nothing to add.
  CRestChunk rest(1, kDurationQuarter, 6);
  const TDisplayItem item;
  const uint32_t tools = CRestChunk::kHitTools;
  const uint32_t removal = CRestChunk::kHitRemoval;
  EXPECT_FALSE(rest.HitTest(item, tools, 16425, 0));  // its own value
  EXPECT_TRUE(rest.HitTest(item, tools, 16426, 0));
  EXPECT_FALSE(rest.HitTest(item, tools, cmd::kToolDot, 0));  // six dots already
  EXPECT_TRUE(rest.HitTest(item, tools, 16561, 0));
  EXPECT_TRUE(rest.HitTest(item, tools, 16439, 0));
  EXPECT_FALSE(rest.HitTest(item, tools, 16400, 0));
  EXPECT_TRUE(rest.HitTest(item, removal, cmd::kToolDoubleDot, 0));
  EXPECT_FALSE(rest.HitTest(item, removal, 16439, 0));  // no fermata
  EXPECT_TRUE(rest.HitTest(item, removal, 16425, 0));
  rest.SetDots(0);
  rest.SetFermata(-1);
  EXPECT_TRUE(rest.HitTest(item, tools, cmd::kToolDot, 0));
  EXPECT_FALSE(rest.HitTest(item, removal, cmd::kToolDot, 0));
  // The same tool number removes a fermata of -1 here and names one of 1 in the test above, so the
  // side makes no difference to it.
  EXPECT_TRUE(rest.HitTest(item, removal, 16439, 0));
  EXPECT_FALSE(rest.HitTest(item, 0, 16425, 0));
}

TEST(Rest, ASlotThatIsTakenRefusesANewRest) {
  RestDocument d;
  ASSERT_NE(d.Insert(2, kDurationQuarter), nullptr);
  EXPECT_EQ(d.Insert(2, kDurationQuarter), nullptr);
  // With slot 2 taken, three automatic insertions fill 0, 1 and 3, and the next finds no room.
  // Only the four successful insertions count as undo steps.
  for (int32_t slot : {0, 1, 3}) ASSERT_NE(d.Insert(-1, kDurationQuarter), nullptr) << slot;
  EXPECT_EQ(d.Insert(-1, kDurationQuarter), nullptr);
  EXPECT_EQ(d.History().GetUndoCount(), 4u);
}

TEST(Rest, RecordRoundTrip) {
  CZidWriter w;
  const std::vector<uint8_t> fixture = RestRecord();
  w.WriteBytes(fixture.data(), fixture.size());
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* rest = read.Get<CRestChunk>(0);
  ASSERT_NE(rest, nullptr);
  // References are not resolved in this test, so the column is still the bare id 7 from the
  // record.
  EXPECT_EQ(rest->StoredId(0), 7u);
  EXPECT_EQ(rest->GetVoice(), 2);
  EXPECT_EQ(rest->GetPermanentVoice(), -1);
  EXPECT_EQ(rest->GetDurationCode(), 5);
  EXPECT_EQ(rest->GetDots(), 1);
  EXPECT_EQ(rest->GetDisplayByte(), 3);
  EXPECT_EQ(rest->GetFermata(), 1);
  EXPECT_EQ(rest->GetFermataLength(), 40);
  EXPECT_TRUE(rest->IsHidden());
  EXPECT_EQ(rest->GetImageRect().pageIndex, 2);
  EXPECT_EQ(rest->GetImageRect().bottom, 40);
  EXPECT_EQ(rest->GetPosition(), 0x88002);

  // Written again outside a column, only the column id differs.
  std::vector<uint8_t> expected = fixture;
  // The id 7 fits into its low byte, so clearing this one byte makes the whole column id zero.
  expected[13] = 0;  // after tag, length and id: the low byte of the column id
  CZidWriter again;
  rest->SaveRecord(again, false);
  EXPECT_EQ(again.GetBytes(), expected);

  std::vector<uint8_t> truncated(fixture.begin(), fixture.end() - 1);
  // The stored length shrinks with the data, so the record's frame stays consistent and only its
  // content is one byte short. Reading then skips the rest but still succeeds as a whole.
  truncated[5] = static_cast<uint8_t>(truncated[5] - 1);
  CZidWriter cut;
  cut.WriteBytes(truncated.data(), truncated.size());
  ReadBack skipped(cut);
  EXPECT_TRUE(skipped.ok);
  EXPECT_TRUE(skipped.list.empty());
}

TEST(DurationChunk, LengthsInAColumnFollowDotsTupletsAndGraceTime) {
  RestDocument d;
  CRestChunk* rest = d.Insert(-1, kDurationQuarter);
  rest->SetDots(1);
  {
    CTupletChunkData triplet(1);
    rest->AddTuplet(&triplet);
    // A dotted quarter is 43008 * 3 / 2 = 64512, and two thirds of that is 43008 again.
    EXPECT_EQ(rest->GetDuration(true), 43008);
    CTupletChunkData quintuplet(2);
    quintuplet.SetNumbers(5, 4, "5");
    rest->SetDots(0);
    rest->AddTuplet(&quintuplet);
    EXPECT_EQ(rest->GetTuplet(1), &quintuplet);
    // Both tuplets apply, one inside the other: 43008 * 2 / 3 = 28672, and four fifths of that is
    // 22937.6, cut to 22937.
    EXPECT_EQ(rest->GetDuration(true), 22937);
  }
  // The tuplets went and took themselves out of the chunk.
  EXPECT_EQ(rest->GetTupletCount(), 0);
  EXPECT_EQ(rest->GetTuplet(0), nullptr);
  d.column->SetGraceOffset(1000);
  rest->SetShortening(500);
  // True gives the written length; false also takes off the column's grace offset and the chunk's
  // shortening, 1000 + 500.
  EXPECT_EQ(rest->GetDuration(true), 43008);
  EXPECT_EQ(rest->GetDuration(false), 43008 - 1500);
}

TEST(DurationChunk, DotChangesAreHeldToZeroToSixAndUndoAsOneStep) {
  RestDocument d;
  CRestChunk* rest = d.Insert(-1, kDurationQuarter);
  const struct {
    int32_t start, count;
    bool relative;
    int32_t result;
  } cases[] = {{5, 2, true, 6}, {1, -3, true, 0}, {2, 1, true, 3}, {0, 9, false, 6}};
  // The sums are clamped to the range: 5 + 2 = 7 becomes 6 and 1 - 3 = -2 becomes 0. An absolute 9
  // is cut to 6 as well.
  for (const auto& c : cases) {
    rest->SetDots(c.start);
    const size_t steps = d.History().GetUndoCount();
    rest->ChangeDots(d.Transaction(), c.count, c.relative);
    EXPECT_EQ(rest->GetDots(), c.result) << c.start << " " << c.count;
    EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
    std::vector<std::string> labels;
    d.History().FillList(labels, cmd::kUndo);
    EXPECT_EQ(labels.front(), "Change number of dots");
    ASSERT_TRUE(d.History().Undo());
    EXPECT_EQ(rest->GetDots(), c.start);
  }
}

TEST(DurationChunk, VoicesKeepTheirOrderAndMoveBetweenSlots) {
  RestDocument d;
  CRestChunk* first = d.Insert(0, kDurationQuarter);
  CRestChunk* second = d.Insert(2, kDurationQuarter);
  // The order byte starts as the slot number plus one.
  EXPECT_EQ(first->GetDisplayByte(), 1);
  EXPECT_EQ(second->GetDisplayByte(), 3);

  d.Transaction().Begin(0);
  // Slot 0 is taken, so the two rests trade places. Only the moved one receives a permanent voice,
  // and a single undo restores both slots.
  second->ChangeVoice(d.Transaction(), 0);
  d.Transaction().End();
  EXPECT_EQ(d.InSlot(0), second);
  EXPECT_EQ(d.InSlot(2), first);
  EXPECT_EQ(second->GetPermanentVoice(), 0);
  EXPECT_EQ(second->GetDisplayByte(), 3);  // an order once set stays
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.InSlot(0), first);
  EXPECT_EQ(d.InSlot(2), second);
  EXPECT_EQ(second->GetPermanentVoice(), -1);

  // Into another column, at its first free slot; undo takes it back.
  CVerticalEventChunk* other = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x4000);
  // Filling slot 0 directly forces the arriving rest into slot 1 and adds no undo step of its own.
  AddRest(*other, d.doc.NewObjectId(), 0);
  ASSERT_TRUE(second->ChangeColumn(d.Transaction(), other));
  EXPECT_EQ(other->GetVoiceChunk(1), second);
  EXPECT_EQ(d.InSlot(2), nullptr);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.InSlot(2), second);
  EXPECT_EQ(other->GetVoiceChunk(1), nullptr);
}
