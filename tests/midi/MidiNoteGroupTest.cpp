/*
 * Checks the links between notes, note groups and measures, which have to agree on all three
 * sides. A group takes its measures from the notes it holds: the first note in a measure brings
 * the measure in, and losing the last one lets it go. Each test adds notes, joins them to groups
 * that do nothing when applied, and compares the lists after a removal, a late placement or the
 * end of a group. The last test turns to which of a note's groups are active beside each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiSystem.h"

namespace {

// Apply is empty, so the lists change only through the calls a test makes.
class IdleNoteGroup : public CMidiNoteGroup {
 public:
  explicit IdleNoteGroup(int32_t kind = 3) : CMidiNoteGroup(kind, static_cast<uint32_t>(-1)) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};

using Measures = std::vector<CMidiMeasure*>;
using Groups = std::vector<CMidiNoteGroup*>;

// Two 4/4 bars of the part's first track.
class NoteGroups : public ::testing::Test {
 protected:
  // The note is placed in its bar before it is returned, so a group that takes it finds its
  // measure at once.
  CMidiNote* Add(int bar, int32_t tick) {
    auto* note = new CMidiNote(m.root.NewObjectId(), 60, 90, tick, 60);
    Measure(bar)->InsertEvent(note);
    return note;
  }
  CMidiMeasure* Measure(int bar) { return m.part->GetSystem(bar)->GetFirstMeasure(); }

  MidiModel m{{4, 4}, {4, 4}};
};

TEST_F(NoteGroups, ANoteInTwoGroupsLeavesOneAndStaysInTheOther) {
  IdleNoteGroup a;
  IdleNoteGroup b;
  CMidiNote* note = Add(0, 0);
  EXPECT_TRUE(a.AddNote(note));
  // Joining through the note gives the same link as AddNote on the group.
  EXPECT_TRUE(note->AddToGroup(&b));
  EXPECT_EQ(note->GetGroups(), (Groups{&a, &b}));
  EXPECT_TRUE(a.HoldsNote(note));
  EXPECT_TRUE(b.HoldsNote(note));

  // The note was the only one A had in this measure, so A loses the measure as well, while B's
  // links stay.
  EXPECT_TRUE(a.RemoveNote(note));
  EXPECT_EQ(note->GetGroups(), (Groups{&b}));
  EXPECT_TRUE(a.GetNotes().empty());
  EXPECT_TRUE(a.GetMeasures().empty());
  EXPECT_EQ(b.GetNotes(), (std::vector<CMidiNote*>{note}));
  EXPECT_EQ(Measure(0)->GetNoteGroups(), (Groups{&b}));
}

TEST_F(NoteGroups, ANoteAddedTwiceIsHeldOnceAndItsMeasureTakesTheGroupOnce) {
  IdleNoteGroup group;
  CMidiNote* first = Add(0, 240);
  CMidiNote* earlier = Add(0, 0);
  group.AddNote(first);
  group.AddNote(first);
  group.AddNote(earlier);
  // Notes are held in time order, not in the order they were added, and the repeated one appears
  // once.
  EXPECT_EQ(group.GetNotes(), (std::vector<CMidiNote*>{earlier, first}));
  EXPECT_EQ(first->GetGroups().size(), 1u);
  EXPECT_EQ(group.GetMeasures(), (Measures{Measure(0)}));
  EXPECT_EQ(Measure(0)->GetNoteGroups(), (Groups{&group}));
  EXPECT_EQ(group.GetStartTick(), 0);
}

TEST_F(NoteGroups, LosingTheLastNoteInAMeasureLeavesThatMeasureOnly) {
  IdleNoteGroup group;
  CMidiNote* a = Add(0, 0);
  CMidiNote* b = Add(0, 120);
  CMidiNote* c = Add(1, 0);
  // Added from last to first, to show that the measures still come out in bar order.
  for (CMidiNote* note : {c, b, a}) group.AddNote(note);
  EXPECT_EQ(group.GetMeasures(), (Measures{Measure(0), Measure(1)}));
  EXPECT_EQ(group.GetStartTick(), 0);

  group.RemoveNote(a);
  // Note B still lies in the first bar, so the bar stays; only the start tick moves, from 0 to
  // 120.
  EXPECT_EQ(group.GetMeasures(), (Measures{Measure(0), Measure(1)}));
  EXPECT_EQ(group.GetStartTick(), 120);
  group.RemoveNote(b);
  EXPECT_EQ(group.GetMeasures(), (Measures{Measure(1)}));
  EXPECT_TRUE(Measure(0)->GetNoteGroups().empty());
  EXPECT_EQ(Measure(1)->GetNoteGroups(), (Groups{&group}));
  // The second bar starts at 480.
  EXPECT_EQ(group.GetStartTick(), 480);
}

TEST_F(NoteGroups, ANoteWithoutAMeasureIsTakenWhenItIsPlaced) {
  IdleNoteGroup group;
  auto* note = new CMidiNote(m.root.NewObjectId(), 60, 90, 0, 60);
  // Joining succeeds without a measure, but only the note knows of it so far; the group lists the
  // note once InsertEvent has placed it.
  EXPECT_TRUE(note->AddToGroup(&group));
  EXPECT_TRUE(group.GetNotes().empty());
  Measure(1)->InsertEvent(note);
  EXPECT_EQ(group.GetNotes(), (std::vector<CMidiNote*>{note}));
  EXPECT_EQ(group.GetMeasures(), (Measures{Measure(1)}));
}

TEST_F(NoteGroups, ADeletedNoteAndADestroyedGroupLeaveNoLinks) {
  CMidiNote* kept = Add(1, 0);
  {
    IdleNoteGroup group;
    CMidiNote* gone = Add(0, 0);
    group.AddNote(gone);
    group.AddNote(kept);
    // Detaching clears the note's group links too. As it was the group's only note in the first
    // bar, that bar drops out with it.
    EXPECT_TRUE(gone->DetachFromMeasure(Measure(0), true));
    EXPECT_EQ(group.GetNotes(), (std::vector<CMidiNote*>{kept}));
    EXPECT_EQ(group.GetMeasures(), (Measures{Measure(1)}));
    EXPECT_TRUE(Measure(0)->GetNoteGroups().empty());
  }
  // The group is gone by now, and its destructor has unlinked both the remaining note and its
  // measure.
  EXPECT_FALSE(kept->HasGroups());
  EXPECT_TRUE(Measure(1)->GetNoteGroups().empty());
}

TEST_F(NoteGroups, MarkingTheMeasuresQueuesEachMeasureOfTheNotes) {
  IdleNoteGroup group;
  for (CMidiNote* note : {Add(0, 0), Add(0, 240), Add(1, 0)}) group.AddNote(note);
  // Empties the queue first, so that what is found afterwards comes from MarkMeasuresChanged
  // alone.
  m.part->FlushPendingMeasures(false);
  group.MarkMeasuresChanged();
  // Three notes lie in two bars, and each bar is queued once.
  EXPECT_EQ(m.part->GetPendingMeasures(), (Measures{Measure(0), Measure(1)}));
  m.part->FlushPendingMeasures(false);
}

TEST_F(NoteGroups, AnOrnamentYieldsToAnEarlierOrnamentOrStyle) {
  struct Case {
    std::vector<int32_t> kinds;  // in the order the note takes them
    std::vector<bool> active;
  };
  // Order and kind both matter: 14 yields to an earlier 13, and 12 yields to an earlier 20 but not
  // to 13. In the last two rows no group yields.
  const Case cases[] = {
      {{13, 14}, {true, false}},
      {{13, 14, 12}, {true, false, true}},
      {{20, 12, 3}, {true, false, true}},
      {{3, 11, 19}, {true, true, true}},
      {{16, 21, 0}, {true, true, true}},
  };
  for (const Case& c : cases) {
    // Notes keep plain pointers to their groups, so the groups are held through pointers and do
    // not move when the vector grows.
    std::vector<std::unique_ptr<IdleNoteGroup>> groups;
    CMidiNote* note = Add(0, 0);
    for (int32_t kind : c.kinds) {
      groups.push_back(std::make_unique<IdleNoteGroup>(kind));
      note->AddToGroup(groups.back().get());
    }
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(note->IsGroupActive(groups[i].get()), c.active[i]) << "kind " << c.kinds[i] << " at " << i;
    }
    // A group the note never joined is not active for it, whatever its kind.
    IdleNoteGroup stranger(13);
    EXPECT_FALSE(note->IsGroupActive(&stranger));
    // Takes the note out before this round's groups are destroyed, so the next case starts with a
    // fresh note.
    note->DetachFromMeasure(Measure(0), true);
  }
}

}  // namespace
