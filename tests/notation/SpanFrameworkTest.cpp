// Spans cut into segments, laid out, moved by their markers, moved between
// staves, stored without markers, and deleted with undo.

#include <gtest/gtest.h>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "score/layout/PageLine.h"
#include "score/MeasureTestSupport.h"

namespace {

// The right-hand end of a measure's position range; positions run from 0 to this value, so a
// marker carried over a bar line changes by exactly kFull.
constexpr int32_t kFull = CMeasureChunk::kMaxPosition;

// A slur made the way the importers make one, in one undo step.
CSlurChunkData* MakeFrameworkSlur(MeasureDocument& d, CMeasure* from, int32_t fromPosition, CMeasure* to, int32_t toPosition) {
  // The level stays open until the function returns, so all that CreateSlur performs falls into
  // one undo step.
  CEditLevel level(d.Transaction(), 1);
  return CreateSlur(d.Transaction(), from, fromPosition, to, toPosition);
}

// The x of a position in the measure's bar column.
int32_t XOf(const CMeasure& measure, int32_t position) {
  // Position 0 lands on the column inset and kFull on the inset plus the content width. The
  // product is formed in 64 bits because width times position can exceed 32 bits; the division
  // truncates, so expected values round down as well.
  return measure.GetColumnInset() + static_cast<int32_t>(int64_t{measure.GetColumnContentWidth()} * position / kFull);
}

// A page line of the grid's columns first to last.
CPageLine LineOf(const MeasureDocument& d, int32_t first, int32_t last) {
  // Both ends are inclusive and columns are added left to right, so LineOf(d, 1, 2) is a line
  // whose first measure is column 1.
  CPageLine line;
  for (int32_t c = first; c <= last; ++c) line.AddColumn(d.grid->GetSystem(c));
  return line;
}

}  // namespace

TEST(SpanSegments, OneSegmentPerCrossedMeasureFromMarkerToMarker) {
  struct Case {
    int32_t fromColumn, fromPosition, toColumn, toPosition;
  };
  // The cases are a slur inside one measure, one with a whole measure between its ends, and one
  // that crosses a single bar line from late in a measure to early in the next.
  for (const Case& c : {Case{1, 0x1000, 1, 0x6000}, Case{0, 0x4000, 2, 0x4000}, Case{0, 0x7000, 1, 0x0100}}) {
    MeasureDocument d(1, 3);
    // Widening one column before the slur is made gives the columns unequal widths, so a length
    // taken from the wrong measure shows up.
    d.grid->GetSystem(1)->SetWidth(12345);
    CMeasure* from = d.Measure(0, c.fromColumn);
    CMeasure* to = d.Measure(0, c.toColumn);
    CSlurChunkData* slur = MakeFrameworkSlur(d, from, c.fromPosition, to, c.toPosition);
    ASSERT_NE(slur, nullptr);
    const auto& segments = slur->GetSegments();
    ASSERT_EQ(segments.size(), static_cast<size_t>(c.toColumn - c.fromColumn + 1));
    EXPECT_TRUE(segments.front()->IsFirstSegment());
    EXPECT_TRUE(segments.back()->IsLastSegment());
    EXPECT_EQ(segments.front()->GetMeasure(), from);
    EXPECT_EQ(segments.front()->GetLeftX(), XOf(*from, c.fromPosition));
    EXPECT_EQ(segments.back()->GetRightX(), XOf(*to, c.toPosition));
    // Running sum of the segment widths seen so far; it must equal the length before the segment
    // about to be checked.
    int32_t total = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
      const CLongChunk* s = segments[i];
      // Only segments with a neighbour on both sides fill their column from edge to edge, inset
      // included. Of the three cases just the one from column 0 to column 2 has such a segment, in
      // column 1, running from 0 to that column's width.
      if (i > 0 && i + 1 < segments.size()) {
        EXPECT_EQ(s->GetLeftX(), 0);
        EXPECT_EQ(s->GetRightX(), s->GetMeasure()->GetColumnWidth());
      }
      EXPECT_EQ(s->GetLengthBefore(), total);
      total += s->GetRightX() - s->GetLeftX();
    }
    // The total is never reported below 1, even for a slur whose segments have no width.
    EXPECT_EQ(slur->GetTotalLength(), std::max(1, total));
    EXPECT_EQ(segments.front()->GetLengthAfter(), total - (segments.front()->GetRightX() - segments.front()->GetLeftX()));
    EXPECT_EQ(segments.back()->GetLengthAfter(), 0);
  }
}

TEST(SpanSegments, ARebuildKeepsTheSegmentOfAMeasureStillCrossedAndDropsTheOthers) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeFrameworkSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 2), 0x1000);
  ASSERT_EQ(slur->GetSegments().size(), 3u);
  CLongChunk* first = slur->GetSegments().front();
  // The id is compared as well as the pointer, so a segment that is reused but renumbered would
  // also fail.
  const uint32_t firstId = first->GetId();
  CLongChunkEnd* end = slur->GetEndMarker();
  // The marker is in another measure, so it moves.
  (void)end->Attach(d.Measure(0, 0));
  // Attach alone leaves the segments as they were; the rebuild cuts them again from where the
  // markers now stand. Both are in column 0, so one segment remains of three.
  slur->RebuildSegments();
  ASSERT_EQ(slur->GetSegments().size(), 1u);
  EXPECT_EQ(slur->GetSegments().front(), first);
  EXPECT_EQ(first->GetId(), firstId);
  // Dropped segments must also leave the chunk lists of their measures, not just the slur's own
  // list.
  for (int32_t c = 1; c <= 2; ++c) {
    for (const CMeasureChunk* chunk : d.Measure(0, c)->GetChunks()) EXPECT_FALSE(chunk->IsSpanSegment());
  }
  // A span whose end is not reachable ends at the staff's last measure.
  (void)slur->GetStartMarker()->Attach(d.Measure(0, 1));
  // The start is now in column 1 and the end behind it in column 0. Walking forward never meets
  // the end, so the span covers columns 1 and 2.
  slur->RebuildSegments();
  EXPECT_EQ(slur->GetSegments().size(), 2u);
}

TEST(SpanMarkers, MovesKeepTheEndsInOrderAndCrossIntoNeighbouringMeasures) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeFrameworkSlur(d, d.Measure(0, 1), 0x3000, d.Measure(0, 1), 0x5000);
  CLongChunkEnd* start = slur->GetStartMarker();
  CLongChunkEnd* end = slur->GetEndMarker();
  ASSERT_TRUE(start && end);
  EXPECT_TRUE(start->IsStartOfSpan() && end->IsEndOfSpan());
  const CPageLine line = LineOf(d, 0, 2);
  {
    CEditLevel level(d.Transaction(), 1);
    end->MoveToPosition(line, 0x1000, d.Transaction());
  }
  // The end was asked to go to 0x1000, before the start at 0x3000, and stops one position after
  // the start.
  EXPECT_EQ(end->GetPosition(), 0x3001);
  {
    CEditLevel level(d.Transaction(), 1);
    start->MoveToPosition(line, 0x6000, d.Transaction());
  }
  // The mirror case: asked for 0x6000, the start stops one position before the end at 0x3001. The
  // two markers never share a position here.
  EXPECT_EQ(start->GetPosition(), 0x3000);

  // Hidden outside any edit level, so the undo below has to bring back this state and not the
  // visible one.
  d.Measure(0, 0)->SetVisibleDirect(false);
  {
    CEditLevel level(d.Transaction(), 1);
    start->MoveToPosition(line, -100, d.Transaction());
  }
  EXPECT_EQ(start->GetMeasure(), d.Measure(0, 0));
  // A negative position is counted back from the end of the previous measure, which is also shown
  // because a marker now stands in it.
  EXPECT_EQ(start->GetPosition(), kFull - 100);
  EXPECT_TRUE(d.Measure(0, 0)->IsVisible());
  // Taken back whole: the marker is where it was, the measure hidden again.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(start->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(start->GetPosition(), 0x3000);
  EXPECT_FALSE(d.Measure(0, 0)->IsVisible());

  // In the first measure of a line, and past the staff's last measure.
  const CPageLine fromColumn1 = LineOf(d, 1, 2);
  // The line begins at column 1, so there is no earlier measure on it to carry into, and the
  // marker keeps its negative position in place.
  start->MoveToPosition(fromColumn1, -100, DirectTransaction());
  EXPECT_EQ(start->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(start->GetPosition(), -100);
  const CPageLine toColumn1 = LineOf(d, 0, 1);
  // The marker is in another measure, so it moves.
  (void)end->Attach(d.Measure(0, 2));
  end->MoveToPosition(toColumn1, kFull + 50000, DirectTransaction());
  EXPECT_EQ(end->GetMeasure(), d.Measure(0, 2));
  // Column 2 is the last of the staff, so the excess is cut off at kFull instead of being carried
  // on.
  EXPECT_EQ(end->GetPosition(), kFull);
}

TEST(SpanMarkers, APageXBecomesAPositionOfTheMarkersColumnAndTheSpanIsRebuilt) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeFrameworkSlur(d, d.Measure(0, 1), 0x1000, d.Measure(0, 1), 0x2000);
  const CPageLine line = LineOf(d, 0, 2);
  const int32_t w0 = d.Measure(0, 0)->GetColumnWidth();
  const int32_t w1 = d.Measure(0, 1)->GetColumnWidth();
  const int32_t w2 = d.Measure(0, 2)->GetColumnWidth();
  // Half-way through the column after the marker's.
  slur->GetEndMarker()->MoveToPageX(line, w0 + w1 + w2 / 2, DirectTransaction());
  EXPECT_EQ(slur->GetEndMarker()->GetMeasure(), d.Measure(0, 2));
  // Converted in the units of the marker's own column, then carried over.
  EXPECT_EQ(slur->GetEndMarker()->GetPosition(), static_cast<int32_t>(int64_t{w1 + w2 / 2} * kFull / w1) - kFull);
  // No rebuild is called here: moving the marker by page x has already cut the span anew over
  // columns 1 and 2.
  EXPECT_EQ(slur->GetSegments().size(), 2u);
  // A line without the marker's column moves nothing.
  slur->GetEndMarker()->MoveToPageX(LineOf(d, 0, 0), 10, DirectTransaction());
  EXPECT_EQ(slur->GetEndMarker()->GetMeasure(), d.Measure(0, 2));
}

TEST(SpanStaff, MarkersOnTwoStavesDeleteTheSpanAndOnAnotherStaffMoveIt) {
  MeasureDocument d(2, 2);
  CSlurChunkData* slur = MakeFrameworkSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x2000);
  // Values that differ from a plain new slur, so the checks after the move show that the slur's
  // own settings travel with it.
  slur->SetExtend(40, false);
  CStaff* upper = d.grid->GetStaff(0);
  CStaff* lower = d.grid->GetStaff(1);
  {
    // Moving the markers does not by itself move the span to their staff; MoveToEndsStaff compares
    // the two ends afterwards, so it has to come last. One level holds all three steps.
    CEditLevel level(d.Transaction(), 1);
    // Both steps name markers and measures of the score, so they apply.
    d.Transaction().Perform(std::make_unique<COpMeasureChunkChangeMeasure>(slur->GetStartMarker(), d.Measure(1, 0)));
    d.Transaction().Perform(std::make_unique<COpMeasureChunkChangeMeasure>(slur->GetEndMarker(), d.Measure(1, 1)));
    slur->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  ASSERT_EQ(lower->GetSpans().size(), 1u);
  // The span is fetched again from the lower staff, so the test does not depend on the move
  // keeping the same object.
  auto* moved = dynamic_cast<CSlurChunkData*>(lower->GetSpans().front());
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->IsExtendOff());
  EXPECT_EQ(moved->GetExtendValue(), 40);
  EXPECT_EQ(moved->GetStartMarker()->GetMeasure(), d.Measure(1, 0));
  EXPECT_EQ(moved->GetEndMarker()->GetPosition(), 0x2000);

  {
    // Now only the end goes back up while the start stays below. The ends disagree, so the span
    // belongs to neither staff and is deleted.
    CEditLevel level(d.Transaction(), 1);
    // The step names a marker and a measure of the score, so it applies.
    d.Transaction().Perform(std::make_unique<COpMeasureChunkChangeMeasure>(moved->GetEndMarker(), d.Measure(0, 1)));
    moved->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(lower->GetSpans().empty());
  EXPECT_TRUE(upper->GetSpans().empty());
  // A single undo takes back both the marker's move and the deletion.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(lower->GetSpans().size(), 1u);
}

TEST(SpanStaff, ASpanIsListedOnceOnTheStaffItLinksTo) {
  MeasureDocument d(2, 1);
  CStaff* upper = d.grid->GetStaff(0);
  CStaff* lower = d.grid->GetStaff(1);
  // This overload takes ownership and returns the plain pointer; the one below takes a span that
  // already exists and returns false if the staff lists it already.
  auto* slur = upper->AddSpan(std::make_unique<CSlurChunkData>(77));
  ASSERT_NE(slur, nullptr);
  EXPECT_FALSE(upper->AddSpan(slur));
  EXPECT_EQ(upper->GetSpans().size(), 1u);

  // Setting the staff also moves the listing: the span leaves the old staff's list and enters the
  // new one's, so no separate AddSpan is needed.
  slur->SetStaff(lower);
  EXPECT_TRUE(upper->GetSpans().empty());
  ASSERT_EQ(lower->GetSpans().size(), 1u);
  EXPECT_EQ(slur->GetStaff(), lower);
  EXPECT_FALSE(lower->AddSpan(slur, 0));
  EXPECT_EQ(lower->GetSpans().size(), 1u);
  EXPECT_EQ(lower->FindSpanById(77), slur);
}

TEST(SpanRecords, ASpanWithoutMarkersWritesAndReadsTwoZeroIds) {
  MeasureDocument d;
  auto* slur = d.grid->GetStaff(0)->AddSpan(std::make_unique<CSlurChunkData>(77));
  CZidWriter w;
  slur->SaveRecord(w);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* back = read.Get<CSlurChunkData>(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetStoredMarkerId(false), 0u);
  EXPECT_EQ(back->GetStoredMarkerId(true), 0u);
  EXPECT_TRUE(back->GetSegments().empty());
  // With no markers there is nothing to cut between, so a rebuild must leave the list empty rather
  // than fail.
  back->RebuildSegments();
  EXPECT_TRUE(back->GetSegments().empty());
}

TEST(SpanMarks, ASpanOfEveryVoiceIsMarkedForAnyVoiceItsMarkersOnlyForTheirOwn) {
  MeasureDocument d(1, 2);
  CSlurChunkData* slur = MakeFrameworkSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x2000);
  const int32_t voices[] = {2};
  // A new slur belongs to every voice, so asking for voice 2 marks it, and the mark is passed on
  // to its markers.
  slur->MarkIfVoices(voices, 1);
  EXPECT_TRUE(slur->IsCopyMarked());
  EXPECT_TRUE(slur->GetStartMarker()->IsCopyMarked());
  slur->SetCopyMark(false);
  // Asked directly, a marker wants an exact match: its span's voice is "every", not 2, so it stays
  // unmarked.
  slur->GetEndMarker()->MarkIfVoices(voices, 1);
  EXPECT_FALSE(slur->GetEndMarker()->IsCopyMarked());
  slur->SetVoice(2);
  // With the span in voice 2 the marker matches, and its mark spreads back to the span.
  slur->GetEndMarker()->MarkIfVoices(voices, 1);
  EXPECT_TRUE(slur->GetEndMarker()->IsCopyMarked());
  EXPECT_TRUE(slur->IsCopyMarked());
  // Recomputed: a selected measure under a marker marks the whole span.
  slur->SetCopyMark(false);
  // Only the end marker's measure is selected, yet the start marker in the other measure must come
  // out marked too.
  d.Measure(0, 1)->SelectMeasure();
  EXPECT_TRUE(slur->TakeSelectionAsCopyMark());
  EXPECT_TRUE(slur->GetStartMarker()->IsCopyMarked());
}

