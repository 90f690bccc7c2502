/*
 * Checks how the overview grid rounds ticks to its snap grid and which of a note's two sets of
 * times it shows. A snap command is stored in the model, so other views of the same document
 * report the same checked command, while a grid without a model stays at a fixed default. Time
 * base 1 shows the played times and velocities and time base 0 the written ones, which leave out
 * notes made by a note group.
 */
#include <gtest/gtest.h>

#include "editing/undo/CommandIds.h"
#include "midi/MidiNoteGroup.h"
#include "midiui/MidiGridFixture.h"

namespace {

// A performance group that has nothing to apply.
class CIdleNoteGroup : public CMidiNoteGroup {
 public:
  CIdleNoteGroup() : CMidiNoteGroup(0, 1) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};

TEST(MidiSnap, TicksGoToTheNearestGridPointUnlessTheAlternativeIsNearer) {
  MidiGridModel g({{4, 4}}, 1);
  g.grid.OnSnapCommand(22404);  // an eighth at division 120
  ASSERT_EQ(g.grid.GetSnapTicks(), 60);
  struct Case {
    int32_t tick;
    int32_t alternative;
    int32_t snapped;
  };
  // Tick 95 is 25 from 120 and 35 from 60, so it goes up; 90 lies midway and goes down. For 100
  // the alternative 101 is one tick away against 20 to the grid, so it wins, while 1000 is too far
  // from 119 to matter.
  const Case cases[] = {{65, 0, 60}, {95, 0, 120}, {90, 0, 60}, {100, 101, 101}, {0, 0, 0}, {119, 1000, 120}};
  for (const Case& c : cases) EXPECT_EQ(g.grid.SnapTick(c.tick, c.alternative), c.snapped) << c.tick;

  g.grid.OnSnapCommand(22401);
  EXPECT_EQ(g.grid.GetSnapTicks(), 1);
  for (int32_t tick : {0, 1, 59, 65, 12345}) EXPECT_EQ(g.grid.SnapTick(tick, 0), tick);
}

TEST(MidiSnap, WithoutAModelTheGridIsOneTickAndNothingSnaps) {
  CMidiOverGrid grid;
  EXPECT_EQ(grid.GetMidi(), nullptr);
  EXPECT_EQ(grid.GetSnapTicks(), 1);
  EXPECT_EQ(grid.SnapTick(65, 0), 65);
  // With no model to read, the command for an eighth shows as checked even though the grid in use
  // is one tick.
  EXPECT_TRUE(grid.IsSnapChecked(22404));
  EXPECT_FALSE(grid.IsSnapChecked(22401));
  grid.OnSnapCommand(22406);  // nothing to store in
  EXPECT_TRUE(grid.IsSnapChecked(22404));
}

TEST(MidiSnap, TheSnapCommandsCheckTheStoredId) {
  MidiGridModel g({{4, 4}}, 1);
  CMidiOverGrid other;
  other.SetDocument(&g.model.doc);
  for (int id = cmd::kSnapModes.first; id <= cmd::kSnapModes.last; ++id) {
    EXPECT_EQ(g.grid.IsSnapChecked(id), id == 22404) << id;
  }
  // The list follows the order of the command ids, not of size: 22404 is entry 3 with 60 ticks and
  // 22406 is entry 5 with 120.
  const int32_t grids[] = {1, 480, 240, 60, 40, 120, 30, 20, 15, 10};
  for (int id = cmd::kSnapModes.first; id <= cmd::kSnapModes.last; ++id) {
    g.grid.OnSnapCommand(id);
    EXPECT_EQ(g.grid.GetSnapTicks(), grids[id - cmd::kSnapModes.first]) << id;
    // The grid is the model's: every view of the document shows it.
    for (int other_id = cmd::kSnapModes.first; other_id <= cmd::kSnapModes.last; ++other_id) {
      EXPECT_EQ(other.IsSnapChecked(other_id), other_id == id) << id;
    }
  }
}

TEST(MidiTimeBase, ViewsShowThePlayedOrTheWrittenValues) {
  MidiGridModel g({{4, 4}, {4, 4}}, 1);
  CMidiNote* note = g.AddNote(0, 1, 100, 50);
  note->SetPosition(100, 130);
  note->SetVelocities(80, 95, false);
  EXPECT_EQ(note->GetTimeInBar(0), 100);
  EXPECT_EQ(note->GetTimeInBar(1), 130);
  // A time base other than 1, such as 7, reads the written time.
  EXPECT_EQ(note->GetTimeInBar(7), 100);
  // The note's bar starts at 480, so the written time is 480 + 100 and the played one 480 + 130.
  EXPECT_EQ(note->GetAbsoluteTime(0), 580);
  EXPECT_EQ(note->GetAbsoluteTime(1), 610);
  EXPECT_EQ(note->GetVelocity(0), 80);
  EXPECT_EQ(note->GetVelocity(1), 95);
  // This note is in no measure: its written time is its bare tick, and its played time is 0.
  CMidiNote loose(1, 60, 90, 40, 10);
  EXPECT_EQ(loose.GetAbsoluteTime(1), 0);
  EXPECT_EQ(loose.GetAbsoluteTime(0), 40);

  // A generated note is only performed: the written times leave it out.
  CIdleNoteGroup group;
  CMidiNote* generated = g.AddNote(0, 0, 0, 60);
  generated->SetGenerator(&group);
  EXPECT_EQ(g.grid.GetTimeBase(), 1);
  g.Show();
  // The left edge is counted from the start of the note's own bar, so it is the played 130 and not
  // 610.
  EXPECT_EQ(g.grid.GetViewRect(note)->left, 130);
  EXPECT_NE(g.grid.GetViewRect(generated), nullptr);
  g.grid.SetTimeBase(0);
  EXPECT_EQ(g.grid.GetViewRect(note)->left, 100);
  EXPECT_EQ(g.grid.GetViewRect(generated), nullptr);
  EXPECT_FALSE(g.grid.IsEventShown(nullptr));
  // The group is destroyed before the model that holds the note, so the note must let go of it
  // first or it would keep a pointer to a dead object.
  generated->SetGenerator(nullptr);
  // A document without a score of its own has only one set of times.
  EXPECT_FALSE(g.grid.IsTimeBaseCommandEnabled());
}

}  // namespace
