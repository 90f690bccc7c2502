// Pedal lines: their records, copies into another staff and drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../score/MeasureTestSupport.h"
#include "../score/RecordingScorePainter.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/LongPedalChunkData.h"
#include "notation/MeasureSymbols.h"
#include "score/layout/DisplayItem.h"

// The line's record is written by hand so that its step list can name a chunk of the wrong type,
// while the chunks it names go through their own SaveRecord. Reading has to keep the stored values
// and link only those ids that belong to steps.
TEST(PedalLine, RecordsKeepKindPlaceHeightAndStepsLinkingOnlySteps) {
  CZidWriter w;
  CLongPedalChunkData line(1, CLongPedalChunkData::kSlanted);
  line.SetBasePitch(0x87fe800);
  line.SetProperty0(1024);
  CLongPedalStepChunk first(2);
  CLongPedalStepChunk last(3);
  CBreathChunk breath(4);
  // A step list as a damaged file may hold it: a breath mark among the steps.
  w.BeginRecord(CLongPedalChunkData::kTag, 1);
  for (uint32_t v : {0u, 0u, 0u}) w.WriteU32(v);
  w.WriteU8(0);
  w.WriteU16(7);
  w.WriteU32(0x87fe800);
  w.WriteU32(1024);
  w.WriteU16(3);
  // The list order 3, 4, 2 differs from the order 2, 3, 4 in which the chunks are saved below. The
  // steps found later as 3 and then 2 therefore take their order from this list and not from the
  // sequence of records.
  for (uint32_t id : {3u, 4u, 2u}) w.WriteU32(id);
  w.EndRecord();
  for (const CMeasureChunk* chunk : std::initializer_list<const CMeasureChunk*>{&first, &last, &breath}) {
    chunk->SaveRecord(w, false);
  }
  ReadBack back(w);
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.list.size(), 4u);
  auto* read = back.Get<CLongPedalChunkData>(0);
  ASSERT_NE(read, nullptr);
  // The record names its steps by id, so the step list is checked only after this call has turned
  // ids into links. Id 4 yields no step because it belongs to a breath mark.
  back.Resolve();
  EXPECT_EQ(read->GetKind(), CLongPedalChunkData::kSlanted);
  EXPECT_EQ(read->GetBasePitch(), 0x87fe800);
  EXPECT_EQ(read->GetProperty0(), 1024);
  ASSERT_EQ(read->GetSteps().size(), 2u);
  EXPECT_EQ(read->GetSteps()[0]->GetId(), 3u);
  EXPECT_EQ(read->GetSteps()[1]->GetId(), 2u);
  EXPECT_EQ(read->GetSteps()[0]->GetLine(), read);

  // Written again, the line names its two steps in their order.
  CZidWriter again;
  // Only the line goes into this stream, so its steps cannot be linked on reading and the raw
  // stored ids are compared instead. Id 4 is missing from them, which shows that the foreign entry
  // does not survive a save.
  read->SaveRecord(again);
  ReadBack second(again);
  ASSERT_EQ(second.list.size(), 1u);
  const auto& refs = second.list[0]->StoredReferences();
  ASSERT_GT(refs.size(), 2u);
  EXPECT_EQ(refs[2], (std::vector<uint32_t>{3u, 2u}));
}

TEST(PedalLine, ACopyPushedPastABarEndGoesOnIntoTheNextBar) {
  MeasureDocument d(2, 3);
  CLongPedalChunkData* line = CreatePedalLine(DirectTransaction(), CLongPedalChunkData::kSlanted, d.Measure(0, 0), 0x1000,
                                              d.Measure(0, 1), 0x7000);
  ASSERT_NE(line, nullptr);
  line->SetBasePitch(0x87fe000);
  line->SetProperty0(1536);
  CPasteAssociationsMap map;
  // Only bars 0 and 1 are mapped to the second staff. Bar 2, where the copy's last step ends up,
  // is reached by running over the end of mapped bar 1.
  for (int column = 0; column < 2; ++column) {
    map.AssociatePosition(d.Measure(0, column)->GetId(), 0, d.Measure(1, column));
  }
  // The shift 0x2000 is added to both step positions. 0x1000 becomes 0x3000 and stays in bar 0;
  // 0x7000 becomes 0x9000, which passes the bar length 0x8000 and leaves 0x1000 in bar 2.
  CLongPedalChunkData* copy = line->CopyIntoStaff(d.grid->GetStaff(1), d.Transaction(), map, 0x2000);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), CLongPedalChunkData::kSlanted);
  EXPECT_EQ(copy->GetBasePitch(), 0x87fe000);
  EXPECT_EQ(copy->GetProperty0(), 1536);
  ASSERT_EQ(copy->GetSteps().size(), 2u);
  EXPECT_EQ(copy->GetSteps()[0]->GetMeasure(), d.Measure(1, 0));
  EXPECT_EQ(copy->GetSteps()[0]->GetPosition(), 0x3000);
  EXPECT_EQ(copy->GetSteps()[1]->GetMeasure(), d.Measure(1, 2));
  EXPECT_EQ(copy->GetSteps()[1]->GetPosition(), 0x9000 - 0x8000);
}

TEST(PedalLine, SegmentsDrawTheLineWithANotchAtEachInnerStep) {
  // Declared ahead of the document so that it is destroyed after the segment whose display item it
  // holds.
  TDisplayItemPool pool;
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  CLongPedalChunkData* line =
      CreatePedalLine(DirectTransaction(), CLongPedalChunkData::kHooked, measure, 0x1000, measure, 0x7000);
  ASSERT_NE(line, nullptr);
  CLongPedalStepChunk* inner = InsertPedalStep(DirectTransaction(), measure, 0x4000, line);
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(line->GetSegments().size(), 1u);
  auto* segment = static_cast<CLongPedalChunk*>(line->GetSegments().front());
  EXPECT_EQ(segment->GetSteps().size(), 3u);
  EXPECT_EQ(segment->GetCommandId(), 16534);
  EXPECT_TRUE(segment->MatchesFilter(0x10, 16534, 0));
  EXPECT_FALSE(segment->MatchesFilter(0x10, 16535, 0));

  RecordingScorePainter none;
  // Drawing before any display item exists must paint nothing; the same call paints once
  // CreateDisplayItems has run.
  segment->Draw(none, nullptr, 0, 0);
  EXPECT_TRUE(none.calls.empty());

  std::vector<int32_t> items;
  segment->CreateDisplayItems(pool, 0, 20, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(pool.Get(items[0])->top, CLongPedalChunkData::kDefaultCode);
  EXPECT_EQ(pool.Get(items[0])->bottom, CLongPedalChunkData::kDefaultCode + CLongPedalChunkData::kDefaultHeight);
  RecordingScorePainter painter;
  segment->Draw(painter, nullptr, 0, 0);
  const int32_t left = line->GetSteps().front()->GetX();
  const int32_t right = line->GetSteps().back()->GetX();
  // The notch is given relative to the left end, not as an absolute x, so the left x is subtracted
  // from the inner step's.
  const std::string span = "PedalSpan 8 " + std::to_string(left) + " " + std::to_string(left) + " " +
                           std::to_string(right) + " " + std::to_string(right) + " " +
                           std::to_string(CLongPedalChunkData::kDefaultCode) + " " +
                           std::to_string(CLongPedalChunkData::kDefaultCode + CLongPedalChunkData::kDefaultHeight) +
                           " notch " + std::to_string(inner->GetX() - left);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"PushColor 0 -1 0", span, "PopColor 1"}));
}

TEST(PedalLine, StepHandlesPlaceAndSizeTheLineWithUndo) {
  TNudgeHandlePool handles;
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  CLongPedalChunkData* line =
      CreatePedalLine(DirectTransaction(), CLongPedalChunkData::kHooked, measure, 0x1000, measure, 0x7000);
  ASSERT_NE(line, nullptr);
  CLongPedalStepChunk* inner = InsertPedalStep(DirectTransaction(), measure, 0x4000, line);
  ASSERT_NE(inner, nullptr);
  std::vector<int32_t> indices;
  line->GetSteps().front()->CreateNudgeHandles(handles, indices, nullptr);
  inner->CreateNudgeHandles(handles, indices, nullptr);
  ASSERT_EQ(indices.size(), 3u);
  const int32_t code = CLongPedalChunkData::kDefaultCode;
  const int32_t height = CLongPedalChunkData::kDefaultHeight;
  struct Expected {
    int32_t key, shape, value;
  };
  // The heights are those of a line still at its defaults: the base, the base plus the full
  // height, and half way between them for the last handle.
  const Expected expected[] = {{3, 3, code}, {5, 3, code + height}, {1, 2, code + height / 2}};
  for (size_t i = 0; i < 3; ++i) {
    const TNudgeHandle* handle = handles.Get(indices[i]);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->key, expected[i].key) << i;
    EXPECT_EQ(handle->shape, expected[i].shape) << i;
    EXPECT_EQ(handle->value, expected[i].value) << i;
  }

  TNudgeHandle place;
  place.key = 2;
  line->GetSteps().front()->Drag(place, 0, code - 0x400, d.Transaction());
  EXPECT_EQ(line->GetBasePitch(), code - 0x400);
  // The height is measured from the base as it stands now, already lowered by 0x400, so a drag to
  // that base plus 1000 gives exactly 1000.
  TNudgeHandle size;
  size.key = 4;
  line->GetSteps().back()->Drag(size, 0, code - 0x400 + 1000, d.Transaction());
  EXPECT_EQ(line->GetProperty0(), 1000);
  // Each drag made its own undo step, so the first undo takes back only the height and the second
  // the base.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(line->GetProperty0(), height);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(line->GetBasePitch(), code);
}
