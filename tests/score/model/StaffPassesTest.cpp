// The staff's passes over its chords, its paste edges and its spans, on the
// shared rich sample.

#include <gtest/gtest.h>

#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MultiOperation.h"
#include "notation/LongChunkEnd.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ScoreFileTestSupport.h"

namespace {

// Chords come in column order and, within a column, by voice slot. Empty slots and rests fail the
// cast and are skipped. The pointers are borrowed from the measure and are good only as long as
// the chords stay in it.
std::vector<CStemChunk*> ChordsOf(const CMeasure& measure) {
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  std::vector<CStemChunk*> chords;
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(slot))) chords.push_back(chord);
    }
  }
  return chords;
}

// The measure takes ownership of the marker and the caller gets a borrowed pointer. The marker so
// far knows its span only by the stored id; the caller still has to attach it to the span.
CLongChunkEnd* AddPassMarker(FileDocument& d, CMeasure& measure, uint32_t tag, uint32_t spanId, int32_t position) {
  auto ownedMarker = std::make_unique<CLongChunkEnd>(d.doc.NewObjectId(), tag);
  ownedMarker->SetStoredSpanId(spanId);
  ownedMarker->SetPosition(position);
  auto* marker = measure.AddChunk(std::move(ownedMarker));
  return marker;
}

}  // namespace

TEST(StaffPasses, AChordWithoutStemGetsTheDefaultOneUndoably) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* treble = d.grid->GetStaff(0);
  std::vector<CStemChunk*> chords = ChordsOf(*d.Measure(0, 0));
  // Two chords are needed so that the first and the last are different objects, one without a stem
  // and one with a stem pointing down.
  ASSERT_GE(chords.size(), 2u);
  CStemChunk* lost = chords.front();
  ASSERT_GE(lost->GetDurationCode(), 3);
  lost->SetStemLength(0);
  // A stem already pointing down keeps its length.
  chords.back()->SetStemLength(-1000);
  // The state is taken after both stems were altered by hand, so undoing must lead back to the
  // length of 0 and not to the sample as it was built.
  const ScoreState before = StateOf(d);
  {
    // The level closes at the end of the block, so the change is a finished step by the time Undo
    // is called.
    CEditLevel level(d.Transaction(), 1);
    treble->UpdateChordStems(d.Transaction());
  }
  // Only a length of 0 is replaced. The default points up, while the negative length of the other
  // chord means a stem pointing down and is left alone.
  EXPECT_EQ(lost->GetStoredStemLength(), CStemChunk::kDefaultStemLength);
  EXPECT_FALSE(lost->IsStemDown());
  EXPECT_EQ(chords.back()->GetStoredStemLength(), -1000);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(lost->GetStoredStemLength(), 0);
  EXPECT_TRUE(StateOf(d) == before);
}

TEST(StaffPasses, RestsAndChordsLeaveTheSelectionBeforeTheFormChanges) {
  FileDocument d;
  BuildRichSampleScore(d);
  std::vector<CStemChunk*> chords = ChordsOf(*d.Measure(0, 1));
  ASSERT_FALSE(chords.empty());
  for (CStemChunk* chord : chords) chord->Select();
  // The pass only has to clear the selection here; each chord is looked at again through the same
  // pointer, so none may be deleted by it.
  d.grid->GetStaff(0)->PrepareVoicesForConversion();
  for (const CStemChunk* chord : chords) EXPECT_FALSE(chord->IsSelected());
}

TEST(StaffPasses, MarkersBeforeTheFirstAndAfterTheLastColumnComeToTheNotes) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* treble = d.grid->GetStaff(0);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* last = d.Measure(0, 3);
  // The test depends on the sample's shape: the first bar must have a column for the start to move
  // to, and the last must have none, so that the end has to leave it.
  ASSERT_NE(first->FindFirstChunk(tags::kVertical), nullptr);
  ASSERT_EQ(last->FindFirstChunk(tags::kVertical), nullptr) << "the sample's last treble bar is empty";
  // A line from the very start of the staff into its empty last bar.
  auto* line =
      treble->AddSpan(std::make_unique<CAccelerandoChunkData>(d.doc.NewObjectId(), CAccelerandoChunkData::kRitenuto));
  // The mask keeps the upper three bytes of the span's tag, and the low byte becomes '[' for the
  // start marker or ']' for the end marker.
  CLongChunkEnd* start = AddPassMarker(d, *first, (CAccelerandoChunkData::kTag & 0xFFFFFF00u) | '[', line->GetId(), 0);
  CLongChunkEnd* end = AddPassMarker(d, *last, (CAccelerandoChunkData::kTag & 0xFFFFFF00u) | ']', line->GetId(), 0x4000);
  // Span and markers are tied both by pointer and by stored ids before the state is taken, so the
  // comparison after the undo starts from a complete line.
  line->AttachEnd(start);
  line->AttachEnd(end);
  line->SetStoredEndIds(start->GetId(), end->GetId());
  const ScoreState before = StateOf(d);
  {
    CEditLevel level(d.Transaction(), 1);
    treble->ProcessEdgeChunks(d.Transaction(), nullptr);
  }
  EXPECT_EQ(start->GetMeasure(), first);
  // The start settles one position before the first column, so it still comes ahead of the first
  // notes without lying at the bar's beginning.
  EXPECT_EQ(start->GetPosition(), first->FindFirstChunk(tags::kVertical)->GetPosition() - 1);
  // The end leaves the empty bar for the bar before, after its content.
  CMeasure* third = d.Measure(0, 2);
  ASSERT_EQ(end->GetMeasure(), third);
  EXPECT_GT(end->GetPosition(), third->FindLastChunk(tags::kVertical)->GetPosition());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == before);
}

TEST(StaffPasses, RecreationStepsBringEverySpanBackAsItWas) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* treble = d.grid->GetStaff(0);
  ASSERT_GT(treble->GetSpans().size(), 3u);
  const std::string before = DescribeScore(*d.score);
  CMultiOperation list(std::string("re-create"));
  // The list must be filled while the spans still exist, since it is all they can be rebuilt from
  // after the direct deletions below.
  d.grid->PushSpanRecreateOps(list);
  // The spans go without a trace in the history, markers and links with them.
  for (int32_t s = 0; s < d.grid->GetStaffCount(); ++s) {
    CStaff* staff = d.grid->GetStaff(s);
    // The span is on its staff, so it goes; the loop ends when none is left.
    while (!staff->GetSpans().empty()) (void)staff->GetSpans().back()->DeleteUndoable(DirectTransaction(), 0);
  }
  // Without this check the last comparison would also pass if nothing had been deleted.
  ASSERT_NE(DescribeScore(*d.score), before);
  ASSERT_TRUE(list.Apply());
  // Applying the list is followed by a pass over the links, and only then is the score compared
  // with its first description.
  d.grid->FixAllSpanLinks();
  EXPECT_EQ(DescribeScore(*d.score), before);
}
