// Pedal marks as damper-pedal controller events, in their own staff and, by
// their visitors, in every other staff of their brace.

#include <gtest/gtest.h>

#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "notation/LongPedalChunkData.h"
#include "notation/PedalChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// The defaulted comparison lets EXPECT_EQ compare whole vectors of rows.
struct TEventRow {
  int32_t voice, controller, value;
  bool operator==(const TEventRow&) const = default;
};

// Lists what a source says it wants to send. EventValues reads the events that were really made,
// so comparing the two shows whether the build followed the source.
std::vector<TEventRow> Rows(const IControlChange& source) {
  std::vector<TEventRow> rows;
  for (int32_t i = 0; i < source.GetEventCount(); ++i) {
    rows.push_back({source.GetEventVoice(i), source.GetEventController(i), source.GetEventValue(i)});
  }
  return rows;
}

// The values of the events the builder made, in the source's order.
std::vector<int32_t> EventValues(const IControlChange& source) {
  std::vector<int32_t> values;
  for (const CMidiControlEvent* event : source.GetEvents()) values.push_back(event->GetValue());
  return values;
}

}  // namespace

TEST(PedalTwin, MarksMakeReleasesAndPressesForEveryVoiceSlot) {
  MidiScoreModel s{1, 1};
  CMeasure* measure = s.grid->GetSystem(0)->GetMeasure(0);
  CEditTransaction& t = s.doc.GetTransaction();
  struct Case {
    int32_t kind;
    std::vector<TEventRow> rows;
    int32_t width, command;
  };
  // Controller 64 is the damper pedal; 0 releases it and 127 presses it. Kind 1 gives each of the
  // four voices a release and then a press, eight rows in all, while kinds 0 and 5 only release
  // and give four.
  const Case cases[] = {
      {1,
       {{0, 64, 0}, {0, 64, 127}, {1, 64, 0}, {1, 64, 127}, {2, 64, 0}, {2, 64, 127}, {3, 64, 0}, {3, 64, 127}},
       3,
       16532},
      {0, {{0, 64, 0}, {1, 64, 0}, {2, 64, 0}, {3, 64, 0}}, 2, 16533},
      {5, {{0, 64, 0}, {1, 64, 0}, {2, 64, 0}, {3, 64, 0}}, 2, 16533},
  };
  // Counted before the first mark, since the measure may hold events that have nothing to do with
  // pedals.
  const int before = measure->GetMidiMeasure()->GetEventCount();
  for (const Case& c : cases) {
    CPedalChunk* mark = InsertPedalMark(t, measure, c.kind, 0x2000);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(Rows(*mark), c.rows) << c.kind;
    EXPECT_EQ(mark->GetWidth(), c.width);
    EXPECT_EQ(mark->GetCommandId(), c.command);
    ASSERT_EQ(mark->GetEvents().size(), c.rows.size());
    std::vector<int32_t> values;
    for (const TEventRow& row : c.rows) values.push_back(row.value);
    EXPECT_EQ(EventValues(*mark), values);
    for (const CMidiControlEvent* event : mark->GetEvents()) {
      EXPECT_EQ(event->GetController(), 64);
      EXPECT_EQ(event->GetMeasure(), measure->GetMidiMeasure());
    }
    // Each case removes its mark, so the next one starts from the same count.
    EXPECT_TRUE(mark->Delete(t, 0));
    EXPECT_EQ(measure->GetMidiMeasure()->GetEventCount(), before);
  }
  // Undoing the last deletion brings the mark and its events back.
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  // The last case is a mark that only releases, so one event for each of the four voices returns.
  EXPECT_EQ(measure->GetMidiMeasure()->GetEventCount(), before + 4);
}

TEST(PedalTwin, AMarkVisitsTheOtherStaffOfItsBraceUntilItLeavesIt) {
  MidiScoreModel s{2, 2};
  CStaff* upper = s.grid->GetStaff(0);
  CStaff* lower = s.grid->GetStaff(1);
  // With these flags the two staves form one brace. They have to be set before the mark goes in,
  // because the insertion looks for the staves to visit.
  upper->SetBracketFlagsDirect(0x100 | 0x200);
  lower->SetBracketFlagsDirect(0x100 | 0x400);
  CEditTransaction& t = s.doc.GetTransaction();
  CMeasure* measure = s.grid->GetSystem(1)->GetMeasure(0);
  CMeasure* below = s.grid->GetSystem(1)->GetMeasure(1);
  const int before = below->GetMidiMeasure()->GetEventCount();
  CPedalChunk* mark = InsertPedalMark(t, measure, 1, 0x2000);
  ASSERT_NE(mark, nullptr);
  ASSERT_EQ(mark->GetVisitors().size(), 1u);
  auto* visitor = dynamic_cast<CVisitingPedalChunk*>(mark->GetVisitors().front());
  ASSERT_NE(visitor, nullptr);
  // The visitor sits in the same column as its owner, but in the measure of the other staff. It
  // repeats the owner's rows and so adds eight events of its own there.
  EXPECT_EQ(visitor->GetMeasure(), below);
  EXPECT_EQ(visitor->GetPosition(), 0x2000);
  EXPECT_EQ(visitor->GetOwner(), mark);
  EXPECT_EQ(Rows(*visitor), Rows(*mark));
  EXPECT_EQ(below->GetMidiMeasure()->GetEventCount(), before + 8);

  // The visitor must follow its owner to the new position, without a second one being added.
  mark->Move(t, 0x5000);
  ASSERT_EQ(mark->GetVisitors().size(), 1u);
  EXPECT_EQ(mark->GetVisitors().front()->GetPosition(), 0x5000);

  // The lower staff leaves the brace: the next move drops the visitor and
  // its events.
  upper->SetBracketFlagsDirect(0);
  lower->SetBracketFlagsDirect(0);
  mark->Move(t, 0x6000);
  EXPECT_TRUE(mark->GetVisitors().empty());
  EXPECT_EQ(below->GetMidiMeasure()->GetEventCount(), before);

  // Moved from the MIDI side, the mark goes to the place of the time.
  const int32_t time = 0x3000;
  mark->MoveEvent(t, measure->GetMidiMeasure()->GetSystem(), 0, time);
  // The mark was given a time, not a position, so the expected place comes from the measure's own
  // conversion.
  EXPECT_EQ(mark->GetPosition(), measure->TimeToX(time));

  // Undoing the insertion takes the mark and whatever visits for it.
  upper->SetBracketFlagsDirect(0x100 | 0x200);
  lower->SetBracketFlagsDirect(0x100 | 0x400);
  // The flags were set directly and the mark does not move this time, so the staff is asked to
  // work out the visitors again.
  upper->ReevaluatePedals();
  EXPECT_EQ(mark->GetVisitors().size(), 1u);
  // The id is kept because the mark leaves its measure below, after which the search goes by id
  // and not through the pointer.
  const uint32_t id = mark->GetId();
  // Undo returns false once the history is empty, so the loop takes back every recorded edit down
  // to the insertion.
  while (s.doc.GetUndoHistory().Undo()) {
  }
  EXPECT_EQ(measure->FindChunkById(id), nullptr);
  EXPECT_EQ(below->GetMidiMeasure()->GetEventCount(), before);
  for (const CMeasureChunk* chunk : below->GetChunks()) EXPECT_NE(chunk->GetTag(), CVisitingPedalChunk::kTag);
}

TEST(PedalTwin, LineStepsPlayTheirRolesAndFollowTheirDeletion) {
  MidiScoreModel s{1, 3};
  CEditTransaction& t = s.doc.GetTransaction();
  CMeasure* m0 = s.grid->GetSystem(0)->GetMeasure(0);
  CMeasure* m1 = s.grid->GetSystem(1)->GetMeasure(0);
  CMeasure* m2 = s.grid->GetSystem(2)->GetMeasure(0);
  // The line starts with two steps, one at each end, in the first and the third measure.
  CLongPedalChunkData* line = CreatePedalLine(t, CLongPedalChunkData::kHooked, m0, 0x2000, m2, 0x1000);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->GetSteps().size(), 2u);
  EXPECT_TRUE(line->IsComplete());
  CLongPedalStepChunk* inner = InsertPedalStep(t, m1, 0x4000, line);
  ASSERT_NE(inner, nullptr);
  // The lambda captures the variable line by reference, so after line is set to the restored
  // object below, the same lambda counts that one.
  auto counts = [&] {
    std::vector<size_t> out;
    for (const CLongPedalStepChunk* step : line->GetSteps()) out.push_back(step->GetEvents().size());
    return out;
  };
  // Each step has its events for four voices: 2 * 4 = 8 for the first, 3 * 4 = 12 for the inner
  // one and 1 * 4 = 4 for the last, which only releases. The inner step's rows run voice by voice,
  // so row 0 is the release of voice 0 and row 2 its press.
  EXPECT_EQ(counts(), (std::vector<size_t>{8, 12, 4}));
  EXPECT_EQ(Rows(*inner).front(), (TEventRow{0, 64, 0}));
  EXPECT_EQ(Rows(*inner)[2], (TEventRow{0, 64, 127}));
  EXPECT_EQ(line->GetSegments().size(), 3u);

  {
    // The braces close the edit level before Undo is called, so the deletion is complete and is
    // undone as one step.
    CEditLevel level(t, cmd::kStepDeleteSymbol);
    EXPECT_TRUE(inner->Delete(t, 0));
  }
  EXPECT_EQ(counts(), (std::vector<size_t>{8, 4}));
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(counts(), (std::vector<size_t>{8, 12, 4}));

  // Deleting the line takes every step; undo brings them back in order.
  const int32_t before = m1->GetMidiMeasure()->GetEventCount();
  const uint32_t id = line->GetId();
  EXPECT_TRUE(line->DeleteUndoable(t, 0));
  EXPECT_EQ(s.grid->GetStaff(0)->FindSpanById(id), nullptr);
  // The inner step is the only one in this measure, so exactly its 12 events go.
  EXPECT_EQ(m1->GetMidiMeasure()->GetEventCount(), before - 12);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  // The line is fetched from the staff again, as the old pointer need not lead to the restored
  // object.
  auto* back = dynamic_cast<CLongPedalChunkData*>(s.grid->GetStaff(0)->GetSpans().back());
  ASSERT_NE(back, nullptr);
  line = back;
  EXPECT_EQ(counts(), (std::vector<size_t>{8, 12, 4}));
  // The inner step must return between the two ends, not behind them.
  EXPECT_EQ(line->GetSteps()[1]->GetMeasure(), m1);

  // A single step presses the pedal and leaves the line incomplete.
  CLongPedalChunkData* lone = CreatePedalLine(DirectTransaction(), CLongPedalChunkData::kSlanted, m0, 0x100, m0, 0x100);
  ASSERT_NE(lone, nullptr);
  // The step is in its measure, so it goes; the line is checked below.
  (void)lone->GetSteps().back()->Delete(DirectTransaction(), 0);
  ASSERT_EQ(lone->GetSteps().size(), 1u);
  EXPECT_FALSE(lone->IsComplete());
  // The remaining step acts as the first of its line: a release and a press for each of four
  // voices.
  EXPECT_EQ(lone->GetSteps().front()->GetEventCount(), 8);
}
