/*
 * Checks the list of generated events that an adding group keeps, and how it stays in step with
 * the measures holding those events. The fixture does the generating by hand: it puts a note into
 * a measure, names the group as its generator and appends it to the list. The tests then delete
 * through the measure, the list or the group's own end, and count what is left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi/MidiAddingGroups.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"

namespace {

// Apply does nothing, so the list holds just what a test puts there; the using line makes
// PruneGenerated callable from outside.
class NoteMaker : public CMidiNormalNoteAddingGroup {
 public:
  NoteMaker() : CMidiNormalNoteAddingGroup(13, static_cast<uint32_t>(-1)) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
  using CMidiNormalNoteAddingGroup::PruneGenerated;
};

class EventMaker : public CMidiNormalEventAddingGroup {
 public:
  EventMaker() : CMidiNormalEventAddingGroup(9, static_cast<uint32_t>(-1)) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};

size_t CountNotes(const CMidiMeasure* measure) {
  size_t count = 0;
  for (const CMidiTrackEvent* event : measure->GetEvents()) count += dynamic_cast<const CMidiNote*>(event) ? 1 : 0;
  return count;
}

// Three 4/4 bars of the part's first track, and a group that makes notes.
class AddingGroups : public ::testing::Test {
 protected:
  CMidiMeasure* Measure(int bar) { return m.part->GetSystem(bar)->GetFirstMeasure(); }
  CMidiNote* Note(int bar, int32_t tick) {
    auto* note = new CMidiNote(m.root.NewObjectId(), 64, 80, tick, 60);
    Measure(bar)->InsertEvent(note);
    return note;
  }
  // The ties are chained one behind the other after the note but are not entered in the list, so a
  // deletion has to find them through the tie.
  CMidiNote* Generate(int bar, int32_t tick, std::vector<CMidiNote*> ties = {}) {
    CMidiNote* note = Note(bar, tick);
    note->SetGenerator(group.get());
    group->GetGeneratedNotes().Insert(group->GetGeneratedNotes().GetEvents().size(), note);
    CMidiNote* previous = note;
    for (CMidiNote* next : ties) {
      next->SetPrevTied(previous);
      previous = next;
    }
    return note;
  }
  std::vector<size_t> Counts() { return {CountNotes(Measure(0)), CountNotes(Measure(1)), CountNotes(Measure(2))}; }

  // Declared before the group and so destroyed after it: a dying group still deletes its notes
  // from these measures.
  MidiModel m{{4, 4}, {4, 4}, {4, 4}};
  std::unique_ptr<NoteMaker> group = std::make_unique<NoteMaker>();
};

TEST_F(AddingGroups, AGeneratedNoteDeletedElsewhereLeavesTheList) {
  CMidiNote* kept = Generate(0, 0);
  CMidiNote* gone = Generate(0, 120);
  EXPECT_TRUE(gone->DetachFromMeasure(Measure(0), true));
  EXPECT_EQ(group->GetGeneratedNotes().GetEvents(), (std::vector<CMidiTrackEvent*>{kept}));
}

TEST_F(AddingGroups, TheRangeOfAMeasureRunsToTheFirstNoteElsewhere) {
  Generate(0, 0);
  Generate(1, 0);
  Generate(1, 120);
  Generate(2, 0);
  // This fifth entry belongs to bar 1 but stands behind the note of bar 2, so the half-open range
  // of bar 1 stops at 3 and DeleteRange(1, 3) leaves it alone.
  Generate(1, 240);
  using Range = std::pair<size_t, size_t>;
  EXPECT_EQ(group->GetGeneratedNotes().RangeOf(Measure(0)), (Range{0, 1}));
  EXPECT_EQ(group->GetGeneratedNotes().RangeOf(Measure(1)), (Range{1, 3}));
  EXPECT_EQ(group->GetGeneratedNotes().RangeOf(Measure(2)), (Range{3, 4}));
  group->GetGeneratedNotes().DeleteRange(1, 3);
  EXPECT_EQ(Counts(), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(group->GetGeneratedNotes().GetEvents().size(), 3u);
}

TEST_F(AddingGroups, DeletingInAMeasureTakesTheTieContinuationsAlong) {
  CMidiNote* continuation = Note(1, 0);
  CMidiNote* last = Note(2, 0);
  Generate(0, 420, {continuation, last});
  Generate(1, 240);
  Note(2, 240);
  group->GetGeneratedNotes().DeleteInMeasure(Measure(0));
  // Bars 1 and 2 held two notes each: the tied ones go, the separate ones stay, generated or not.
  EXPECT_EQ(Counts(), (std::vector<size_t>{0, 1, 1}));
  EXPECT_EQ(group->GetGeneratedNotes().GetEvents().size(), 1u);
}

TEST_F(AddingGroups, PruningKeepsOnlyTheMeasuresTheGroupReaches) {
  group->AddNote(Note(1, 0));
  Generate(0, 0);
  Generate(1, 120);
  Generate(2, 0);
  group->PruneGenerated();
  // Bar 1 keeps the principal note and the generated one; in bars 0 and 2 the group has no
  // principal note.
  EXPECT_EQ(Counts(), (std::vector<size_t>{0, 2, 0}));
  EXPECT_EQ(group->GetGeneratedNotes().GetEvents().size(), 1u);
}

TEST_F(AddingGroups, AGroupThatGoesTakesWhatItMade) {
  CMidiNote* principal = Note(0, 0);
  group->AddNote(principal);
  Generate(0, 240, {Note(1, 0)});
  group.reset();
  EXPECT_EQ(Counts(), (std::vector<size_t>{1, 0, 0}));
  EXPECT_FALSE(principal->HasGroups());

  auto events = std::make_unique<EventMaker>();
  auto* tempo = new CMidiTempo(m.root.NewObjectId());
  tempo->SetPosition(0, 0);
  tempo->SetGenerator(events.get());
  Measure(2)->InsertEvent(tempo);
  events->GetGeneratedEvents().Insert(0, tempo);
  const size_t before = Measure(2)->GetEvents().size();
  events.reset();
  EXPECT_EQ(Measure(2)->GetEvents().size(), before - 1);
}

}  // namespace
