// Ossia ranges: their segments and display items, the markers kept off the
// barlines, deletion as one unlabelled step, paste and the record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/UndoHistory.h"
#include "notation/LongChunkEnd.h"
#include "notation/OssiaChunkData.h"
#include "score/layout/LayoutPools.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// Creates a range between two places and rebuilds its segments, so that a test can read
// GetSegments at once. The inner block closes the edit level before that, which makes the creation
// a finished step; tests that count steps take their starting count after this call. The result is
// null if no span could be made, and callers assert on it.
COssiaChunkData* MakeOssia(MeasureDocument& d, CMeasure* from, int32_t start, CMeasure* to, int32_t end) {
  COssiaChunkData* ossia = nullptr;
  {
    CEditLevel level(d.Transaction(), 44137);
    ossia = CreateOssiaSpan(d.Transaction(), from, start, to, end);
  }
  if (ossia) ossia->RebuildSegments();
  return ossia;
}

// The newest step comes first in the list. An empty history answers "(none)", which keeps it apart
// from a step whose label is empty, as deleting a range leaves.
std::string LastUndoLabel(CUndoHistory& history) {
  std::vector<std::string> lines;
  history.FillList(lines, cmd::kUndo);
  return lines.empty() ? std::string("(none)") : lines.front();
}

}  // namespace

TEST(Ossia, ARangeOverOneMeasureHasOneSegmentFromItsStartToTheEndMarker) {
  TDisplayItemPool items;
  MeasureDocument d(1, 2);
  // The width gives the end marker a real x to compare the segment's right edge with.
  d.grid->GetSystem(0)->SetWidth(4000);
  COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0, d.Measure(0, 0), 0x8000);
  ASSERT_NE(ossia, nullptr);
  EXPECT_EQ(ossia->GetStaff(), d.grid->GetStaff(0));
  ASSERT_EQ(ossia->GetSegments().size(), 1u);
  CLongChunk* segment = ossia->GetSegments().front();
  EXPECT_EQ(segment->GetTag(), COssiaChunkData::kSegmentTag);
  EXPECT_EQ(segment->GetLeftX(), 0);
  EXPECT_EQ(segment->GetRightX(), ossia->GetEndMarker()->GetX());
  EXPECT_EQ(segment->GetHandleHeight(), 0x8800400);

  std::vector<int32_t> made;
  segment->CreateDisplayItems(items, 500, 80, made);
  // The list holds indexes into the pool, not items, so each one is looked up through Get.
  ASSERT_EQ(made.size(), 1u);
  const TDisplayItem* item = items.Get(made[0]);
  // The x passed in moves the item sideways: the segment's left of 0 becomes 500. The 80 does not
  // enter its height, which is the handle height with 256 on either side.
  EXPECT_EQ(item->left, 500);
  EXPECT_EQ(item->right, 500 + segment->GetRightX());
  EXPECT_EQ(item->top, 0x8800400 - 256);
  EXPECT_EQ(item->bottom, 0x8800400 + 256);
  EXPECT_EQ(item->chunk, segment);
  // Hit by the symbol filter only, never when the item asks for itself.
  EXPECT_TRUE(segment->HitTest(*item, 0x100, 0, 0));
  EXPECT_FALSE(segment->HitTest(*item, 0x40, 0, 0));
  EXPECT_FALSE(segment->HitTest(*item, 0x100, 0, 1));
}

TEST(Ossia, EndsOnTheBarlinesAndInnerSegmentsCoverWholeColumns) {
  MeasureDocument d(1, 3);
  for (int32_t c = 0; c < 3; ++c) d.grid->GetSystem(c)->SetWidth(3000);
  // 0x7fff is the last place before the barline, and an end there is drawn right up to it: the
  // last segment reaches the full column width rather than stopping at the marker.
  COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0x2000, d.Measure(0, 2), 0x7fff);
  ASSERT_NE(ossia, nullptr);
  const auto& segments = ossia->GetSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments.front()->GetLeftX(), ossia->GetStartMarker()->GetX());
  EXPECT_EQ(segments.back()->GetRightX(), d.Measure(0, 2)->GetColumnWidth());
  // The middle segment knows how much of the range lies on either side of it. The last one starts
  // at x 0, so its right edge is also its length.
  EXPECT_EQ(segments[1]->GetLengthBefore(), segments[0]->GetRightX() - segments[0]->GetLeftX());
  EXPECT_EQ(segments[1]->GetLengthAfter(), segments[2]->GetRightX());
}

TEST(Ossia, AdjustingTheEndsKeepsThemOffTheBarlinesAndInOrder) {
  struct Case {
    int32_t endColumn, start, end, wantStart, wantEnd;
  };
  // Ends close to a barline snap to it: 1000 and 500 become 0, 32000 and 32500 become 0x7fff. 1638
  // and 31130, both 1638 units from their barline, stay. Within one measure, ends that cross or
  // meet change sides and land one unit outside each other: 20000 and 15000 give 14999 and 20001,
  // and 0x3000 twice gives 0x2fff and 0x3001.
  const Case cases[] = {
      {1, 1000, 0x4000, 0, 0x4000},     {1, 0x2000, 32000, 0x2000, 0x7fff}, {0, 20000, 15000, 14999, 20001},
      {0, 1638, 31130, 1638, 31130},    {0, 0x3000, 0x3000, 0x2fff, 0x3001}, {0, 500, 32500, 0, 0x7fff},
  };
  for (const Case& c : cases) {
    MeasureDocument d(1, 2);
    COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0x4000, d.Measure(0, c.endColumn), 0x5000);
    ASSERT_NE(ossia, nullptr);
    CLongChunkEnd* start = ossia->GetStartMarker();
    CLongChunkEnd* end = ossia->GetEndMarker();
    // The raw places are set before the steps are counted, so the Undo below has to return to them
    // and not to the places the range was created with.
    start->ApplyMove(c.start);
    end->ApplyMove(c.end);
    const size_t steps = d.History().GetUndoCount();
    {
      CEditLevel level(d.Transaction(), 1);
      ossia->AdjustEnds(d.Transaction());
    }
    EXPECT_EQ(start->GetPosition(), c.wantStart) << c.start << " " << c.end;
    EXPECT_EQ(end->GetPosition(), c.wantEnd) << c.start << " " << c.end;
    // Needed for the case that is already in order: with no step added, the Undo below would take
    // back the creation of the range, and its markers with it.
    if (d.History().GetUndoCount() == steps) continue;  // nothing changed
    ASSERT_TRUE(d.History().Undo());
    EXPECT_EQ(start->GetPosition(), c.start);
    EXPECT_EQ(end->GetPosition(), c.end);
  }
}

TEST(Ossia, DeletingThroughASegmentIsOneUnlabelledStepThatUndoBringsBack) {
  MeasureDocument d(1, 2);
  COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x6000);
  ASSERT_NE(ossia, nullptr);
  const uint32_t id = ossia->GetId();
  CStaff* staff = d.grid->GetStaff(0);
  const size_t steps = d.History().GetUndoCount();
  CLongChunk* segment = ossia->GetSegments().front();
  // Deleting any one segment stands for deleting the whole range, here one that runs over two
  // measures.
  EXPECT_TRUE(segment->Delete(d.Transaction(), 0));
  EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
  EXPECT_EQ(LastUndoLabel(d.History()), "");
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  for (int32_t c = 0; c < 2; ++c) {
    // Both markers must leave their measures too, or they would stay behind as ends of a span that
    // is gone.
    for (const CMeasureChunk* chunk : d.Measure(0, c)->GetChunks()) EXPECT_FALSE(chunk->IsSpanEnd());
  }
  ASSERT_TRUE(d.History().Undo());
  // Undo is checked through a fresh lookup by id, and the markers are read from the range found,
  // since the pointers from before the deletion no longer count.
  auto* back = dynamic_cast<COssiaChunkData*>(staff->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->GetStartMarker(), nullptr);
  ASSERT_NE(back->GetEndMarker(), nullptr);
  EXPECT_EQ(back->GetStartMarker()->GetPosition(), 0x1000);
  EXPECT_EQ(back->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
}

TEST(Ossia, ARangeWithoutItsEndHasNoSegmentAndItsDeleteTakesTheStartMarker) {
  MeasureDocument d(1, 2);
  COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x6000);
  ASSERT_NE(ossia, nullptr);
  CLongChunkEnd* end = ossia->GetEndMarker();
  // The marker is in that measure, so it leaves it and is deleted.
  (void)end->Detach(end->GetMeasure(), true, nullptr);
  // Segments need both ends, so with one marker gone the rebuild leaves none. The deletion below
  // therefore has to go through the range itself.
  ossia->RebuildSegments();
  EXPECT_TRUE(ossia->GetSegments().empty());
  const uint32_t id = ossia->GetId();
  EXPECT_TRUE(ossia->DeleteUndoable(d.Transaction(), 0));
  EXPECT_EQ(d.grid->GetStaff(0)->FindSpanById(id), nullptr);
  for (const CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) EXPECT_FALSE(chunk->IsSpanEnd());
}

TEST(Ossia, APastedCopyLandsInTheMappedMeasuresMovedOnByTheShift) {
  MeasureDocument d(1, 3);
  COssiaChunkData* ossia = MakeOssia(d, d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x3000);
  ASSERT_NE(ossia, nullptr);
  CPasteAssociationsMap map;
  // The source measure is mapped to the second measure; the shift is then added to the positions
  // and may carry them on into the next one.
  map.AssociatePosition(d.Measure(0, 0)->GetId(), 0, d.Measure(0, 1));
  COssiaChunkData* copy = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    copy = ossia->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map, 0x7800);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(map.Find(ossia->GetId()), copy);
  ASSERT_NE(copy->GetStartMarker(), nullptr);
  EXPECT_EQ(copy->GetStartMarker()->GetMeasure(), d.Measure(0, 2));
  // 0x1000 + 0x7800 = 0x8800, which is past the 0x8000 units of a measure, so the start lands at
  // 0x0800 one measure on. The end goes the same way: 0x3000 + 0x7800 = 0xa800 gives 0x2800.
  EXPECT_EQ(copy->GetStartMarker()->GetPosition(), 0x0800);
  EXPECT_EQ(copy->GetEndMarker()->GetPosition(), 0x2800);
  // Past the staff's end the copy keeps no markers.
  CPasteAssociationsMap last;
  // Mapped to the last measure, the same shift would need a fourth one, which this staff does not
  // have.
  last.AssociatePosition(d.Measure(0, 0)->GetId(), 0, d.Measure(0, 2));
  CEditLevel level(d.Transaction(), 1);
  COssiaChunkData* bare = ossia->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), last, 0x7800);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetStartMarker(), nullptr);
  EXPECT_EQ(bare->GetEndMarker(), nullptr);
}

TEST(Ossia, TheRecordHoldsTheSpanPartOnlyAndLinksItsOwnMarkers) {
  // The record is written by hand to pin down its layout: the ids of the start and end markers, 31
  // and 32, follow the first number, and the last byte is the hidden flag.
  CZidWriter w;
  w.BeginRecord(COssiaChunkData::kTag, 30);
  w.WriteU32(5);
  w.WriteU32(31);
  w.WriteU32(32);
  w.WriteU8(1);
  w.EndRecord();
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* ossia = read.Get<COssiaChunkData>(0);
  ASSERT_NE(ossia, nullptr);
  EXPECT_TRUE(ossia->IsHidden());
  CLongChunkEnd start(31, COssiaChunkData::kStartTag);
  // This marker has the id stored for the end but the tag of another kind of span. The tag must
  // match as well, so the end stays unlinked.
  CLongChunkEnd other(32, MakeTag("tri]"));
  ossia->ResolveReference(&start);
  ossia->ResolveReference(&other);
  EXPECT_EQ(ossia->GetStartMarker(), &start);
  EXPECT_EQ(ossia->GetEndMarker(), nullptr);
  CZidWriter again;
  ossia->SaveRecord(again);
  // The id of the unlinked end is still written, so saving again loses nothing even though
  // GetEndMarker answers null.
  EXPECT_EQ(again.GetBytes(), w.GetBytes());
  // The marker is a local object that goes away before the range read back does, so the range must
  // drop its link first.
  ossia->DetachEnd(&start);
}

TEST(Ossia, InsertingMakesAnOssiaStaffWithARangeOverTheColumnAndDeletingTakesBoth) {
  MeasureDocument d(1, 2);
  const size_t steps = d.History().GetUndoCount();
  COssiaChunkData* ossia = InsertOssia(d.Transaction(), d.Measure(0, 1), true);
  ASSERT_NE(ossia, nullptr);
  EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
  EXPECT_EQ(LastUndoLabel(d.History()), "Insert ossia");
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  // The new staff goes in above the one it belongs to and takes index 0, pushing the original to
  // index 1.
  CStaff* staff = d.grid->GetStaff(0);
  EXPECT_EQ(staff->GetOssiaKind(), kOssiaAbove);
  EXPECT_EQ(ossia->GetStaff(), staff);
  EXPECT_EQ(ossia->GetStartMarker()->GetMeasure(), staff->GetMeasure(1));
  EXPECT_EQ(ossia->GetStartMarker()->GetPosition(), 0);
  EXPECT_EQ(ossia->GetEndMarker()->GetPosition(), 0x8000);
  // Not on an ossia staff itself.
  EXPECT_EQ(InsertOssia(d.Transaction(), staff->GetMeasure(0), false), nullptr);

  EXPECT_TRUE(DeleteOssia(d.Transaction(), ossia));
  EXPECT_EQ(LastUndoLabel(d.History()), "Delete ossia");
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
  // The staff left at index 0 is the original one again.
  EXPECT_FALSE(d.grid->GetStaff(0)->IsOssia());
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  EXPECT_TRUE(d.grid->GetStaff(0)->IsOssia());
  // A single Undo brings back the staff together with its range. The staff is fetched from the
  // grid anew, as the pointer from before the deletion is not to be used.
  EXPECT_EQ(d.grid->GetStaff(0)->GetSpans().size(), 1u);
}
