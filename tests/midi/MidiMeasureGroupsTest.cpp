/*
 * Checks that a measure and the groups acting on it keep matching lists of each other, and what a
 * measure holds once its groups have run. LoggingGroup stands in for a real group: its Apply
 * changes nothing and only records kind and start tick, so the order of a flush can be read from
 * the log. The Overlaps fixture puts notes of one pitch and one instrument into a measure, some
 * marked with the group as their generator, and calls ApplyGroups. Since the group does nothing
 * itself, the trimming and deleting seen afterwards is the measure's own work.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiTempo.h"

namespace {

// A group that only writes down when it was applied.
class LoggingGroup : public CMidiNoteGroup {
 public:
  // The log stays with the caller and must outlive the group; with null, Apply records nothing.
  LoggingGroup(int32_t kind, int32_t start, std::vector<std::pair<int, int>>* log)
      : CMidiNoteGroup(kind, 0), m_start(start), m_log(log) {}
  // Fixed by the constructor instead of being found from notes, so a test can choose the sort key
  // of a group that has no notes.
  int32_t GetStartTick() const override { return m_start; }
  void Apply(CMidiMeasure* measure) override {
    (void)measure;
    if (m_log) m_log->emplace_back(GetKind(), m_start);
  }

 private:
  int32_t m_start;
  std::vector<std::pair<int, int>>* m_log;
};

TEST(MeasureGroups, AGroupIsHeldOnceOnBothSidesAndLeavesWhenItGoes) {
  MidiModel m({{4, 4}, {4, 4}});
  CMidiMeasure* first = m.part->GetSystem(0)->GetFirstMeasure();
  CMidiMeasure* second = m.part->GetSystem(1)->GetFirstMeasure();
  {
    // Lives in an inner block so that its destructor runs before the last check, which expects the
    // second measure to have let go of it.
    LoggingGroup group(3, 0, nullptr);
    EXPECT_TRUE(first->AddNoteGroup(&group));
    EXPECT_FALSE(first->AddNoteGroup(&group));
    // Links from the group's side, while AddNoteGroup links from the measure's; either call
    // updates both lists.
    EXPECT_TRUE(group.TakeMeasure(second));
    EXPECT_EQ(first->GetNoteGroups().size(), 1u);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{first, second}));
    first->RemoveNoteGroup(&group);
    EXPECT_TRUE(first->GetNoteGroups().empty());
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{second}));
    // Marked with notification, the measure lets its groups have it rebuilt.
    second->SetModified(true);
    EXPECT_EQ(m.part->GetPendingMeasures(), (std::vector<CMidiMeasure*>{second}));
  }
  EXPECT_TRUE(second->GetNoteGroups().empty());
}

TEST(MeasureGroups, GroupsRunByKindThenByStartTick) {
  MidiModel m({{4, 4}});
  CMidiMeasure* measure = m.part->GetFirstSystem()->GetFirstMeasure();
  std::vector<std::pair<int, int>> log;
  LoggingGroup arpeggio(11, 0, &log);
  LoggingGroup laterFermata(2, 50, &log);
  LoggingGroup fermata(2, 10, &log);
  measure->AddNoteGroup(&arpeggio);
  measure->AddNoteGroup(&laterFermata);
  measure->AddNoteGroup(&fermata);
  // A flush works on queued measures, so the measure is marked first; false still queues it.
  measure->SetModified(false);
  m.part->FlushPendingMeasures(true);
  // Added as 11, 2 at 50, 2 at 10, but kind 2 runs before 11, and within kind 2 tick 10 before 50.
  EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 10}, {2, 50}, {11, 0}}));
}

// Notes on a staff track whose instrument plays voice slot 0 of the staff,
// in a measure that one group acts on.
class Overlaps : public ::testing::Test {
 protected:
  Overlaps() {
    instrument = s.doc.GetInstrumentSet().CreateInstrument();
    instrument->LinkToStaff(s.grid->GetStaff(0), 0);
    measure = s.midiPart->GetFirstSystem()->GetFirstMeasure();
    measure->AddNoteGroup(&group);
  }
  // Runs before the members are destroyed, so the measure and the group are both still alive when
  // they part.
  ~Overlaps() override { measure->RemoveAllNoteGroups(); }
  // With generated false the note has no generator and counts as a score note, which the overlap
  // rules leave as it is.
  CMidiNote* Add(int32_t tick, int32_t length, bool generated) {
    auto* note = new CMidiNote(s.midi->NewObjectId(), 62, 90, tick, length);
    note->SetInstrument(instrument);
    if (generated) note->SetGenerator(&group);
    measure->InsertEvent(note);
    return note;
  }
  // Lists tick and length in the measure's event order; the cast skips end events and whatever
  // else is not a note.
  std::vector<std::pair<int32_t, int32_t>> Notes() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const CMidiTrackEvent* event : measure->GetEvents()) {
      if (const auto* note = dynamic_cast<const CMidiNote*>(event)) out.emplace_back(note->GetTick(), note->GetLength());
    }
    return out;
  }

  // Outlives the notes it made.
  LoggingGroup group{13, 0, nullptr};
  MidiScoreModel s{1, 1};
  CMidiInstrument* instrument = nullptr;
  CMidiMeasure* measure = nullptr;
};

// The second note covers 100 to 200, wholly within 0 to 400, so nothing of it would remain after
// trimming.
TEST_F(Overlaps, AGeneratedNoteInsideAnotherIsDeleted) {
  Add(0, 400, true);
  Add(100, 100, true);
  measure->ApplyGroups();
  EXPECT_EQ(Notes(), (std::vector<std::pair<int32_t, int32_t>>{{0, 400}}));
}

// The generated note covers 100 to 400; its start moves to 200 and its end stays at 400, which
// leaves a length of 200.
TEST_F(Overlaps, AGeneratedNoteStartsWhereTheNoteBeforeEnds) {
  Add(0, 200, false);
  Add(100, 300, true);
  measure->ApplyGroups();
  EXPECT_EQ(Notes(), (std::vector<std::pair<int32_t, int32_t>>{{0, 200}, {200, 200}}));
}

// Here the generated note gives way at its end: 0 to 300 is cut to 0 to 120, and the score note
// keeps its 100 ticks.
TEST_F(Overlaps, AGeneratedNoteBeforeAScoreNoteEndsWhereItStarts) {
  Add(0, 300, true);
  Add(120, 100, false);
  measure->ApplyGroups();
  EXPECT_EQ(Notes(), (std::vector<std::pair<int32_t, int32_t>>{{0, 120}, {120, 100}}));
}

TEST_F(Overlaps, OfGeneratedTempoEventsAtOneTickOnlyTheLastStays) {
  std::vector<CMidiTempo*> tempos;
  for (int32_t microseconds : {400000, 500000, 600000}) {
    auto* tempo = new CMidiTempo(s.midi->NewObjectId());
    tempo->SetMicrosecondsPerQuarter(microseconds);
    tempo->SetPosition(240, 240);
    tempo->SetGenerator(&group);
    measure->InsertEvent(tempo);
    tempos.push_back(tempo);
  }
  measure->ApplyGroups();
  std::vector<int32_t> left;
  for (const CMidiTrackEvent* event : measure->GetEvents()) {
    // Tempo events at other ticks are passed over, so only the three made here are judged.
    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo && tempo->GetTick() == 240) {
      left.push_back(tempo->GetMicrosecondsPerQuarter());
    }
  }
  EXPECT_EQ(left, (std::vector<int32_t>{600000}));
}

}  // namespace
