/*
 * Checks the arithmetic between score positions and MIDI times: clipping notes to their bar,
 * shifting played starts and ends, joining ties, converting tempo units and giving a bar its
 * column's metre. GetNoteTimes takes score units, returns the length and passes the start back
 * through its last argument; AdjustPlayTimes changes ticks in place by offsets given in score
 * units. Most expected numbers rest on 120 ticks to a quarter, so that a 4/4 bar ends at tick 480.
 */
#include <gtest/gtest.h>

#include "editing/undo/DirectTransaction.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int32_t kQuarter = 43008;

TEST(MidiBuilderTimes, NotesAreClippedToTheirBar) {
  MidiModel m({{4, 4}});
  const CMidiMeasure* measure = m.part->GetFirstSystem()->GetFirstMeasure();
  struct Case {
    int32_t startUnits, lengthUnits, tick, length;
  };
  // The second note would run from 420 to 540 and keeps the 60 ticks before the bar's end. One
  // that starts on the end itself keeps its start and gets length 0.
  const Case cases[] = {
      {0, 4 * kQuarter, 0, 480},
      {7 * kQuarter / 2, kQuarter, 420, 60},
      {4 * kQuarter, kQuarter, 480, 0},
      {kQuarter, kQuarter / 2, 120, 60},
  };
  for (const Case& c : cases) {
    int32_t start = -1;
    EXPECT_EQ(GetNoteTimes(measure, c.startUnits, c.lengthUnits, start), c.length) << c.startUnits;
    EXPECT_EQ(start, c.tick) << c.startUnits;
  }
}

TEST(MidiBuilderTimes, LargeDivisionsAndLongRestsStayExact) {
  MidiModel m({{4, 4}});
  m.root.SetDivision(32767);
  CMidiSystem* bar = m.part->GetFirstSystem();
  bar->SetRepeatCount(40);
  int32_t start = -1;
  EXPECT_EQ(GetNoteTimes(bar->GetFirstMeasure(), 0, 4 * kQuarter, start), 4 * 32767);
  // The start of 144 * 43008 units times 32767 is about 2 * 10^11, so the product does not fit in
  // 32 bits. Bar 37 of the 40 repeated ones is still inside the rest, so nothing is clipped.
  EXPECT_EQ(GetNoteTimes(bar->GetFirstMeasure(), 36 * 4 * kQuarter, 4 * kQuarter, start), 4 * 32767);
  EXPECT_EQ(start, 36 * 4 * 32767);
}

TEST(MidiBuilderTimes, PlayTimesTakeTheOffsetsWithinTheBar) {
  MidiModel m({{4, 4}});
  const CMidiMeasure* measure = m.part->GetFirstSystem()->GetFirstMeasure();
  struct Case {
    int32_t start, length, columnOffset, chordOffset, playStart, playLength;
  };
  // A positive column offset starts the note earlier and a positive chord offset ends it later:
  // 120 - 30 = 90, and 240 + 60 = 300 gives length 210. Rows three and four would pass 480 and are
  // held there.
  const Case cases[] = {
      {120, 120, kQuarter / 4, kQuarter / 2, 90, 210},
      {240, 120, 0, 0, 240, 120},
      {360, 120, 0, kQuarter, 360, 120},
      {480, 0, -kQuarter / 4, 0, 480, 0},
  };
  for (const Case& c : cases) {
    int32_t start = c.start;
    int32_t length = c.length;
    AdjustPlayTimes(measure, c.columnOffset, c.chordOffset, start, length);
    EXPECT_EQ(start, c.playStart) << c.start;
    EXPECT_EQ(length, c.playLength) << c.start;
  }
}

TEST(MidiBuilderTimes, ATieGoesOnAtOnceOrFromTheBarEndIntoTheNextBar) {
  MidiModel m({{4, 4}, {4, 4}, {4, 4}});
  const CMidiMeasure* a = m.part->GetSystem(0)->GetFirstMeasure();
  const CMidiMeasure* b = m.part->GetSystem(1)->GetFirstMeasure();
  const CMidiMeasure* c = m.part->GetSystem(2)->GetFirstMeasure();
  EXPECT_TRUE(IsTieContinuation(240, a, 240, a));
  EXPECT_FALSE(IsTieContinuation(240, a, 250, a));
  // Tick 480 of one bar and tick 0 of the next are the same moment.
  EXPECT_TRUE(IsTieContinuation(480, a, 0, b));
  EXPECT_FALSE(IsTieContinuation(470, a, 0, b));
  EXPECT_FALSE(IsTieContinuation(480, a, 10, b));
  EXPECT_FALSE(IsTieContinuation(480, a, 0, c));
  EXPECT_FALSE(IsTieContinuation(480, nullptr, 0, b));
  CMidiNote first(1, 60, 90, 240, 240);
  EXPECT_FALSE(AreNotesTied(&first, nullptr));
}

TEST(MidiBuilderTimes, TempoUnitsConvertBothWays) {
  // Note values: 3 a half, 4 a quarter, 5 an eighth.
  EXPECT_EQ(DurationToTicks(3, 0, 60), 120);
  EXPECT_EQ(TicksToDuration(120, 3, 0), 60);
  // One dot makes the quarter 1.5 quarters long, so 90 quarters a minute are 60 dotted ones.
  EXPECT_EQ(TicksToDuration(90, 4, 1), 60);
  EXPECT_EQ(TicksToDuration(60, 5, 0), 120);
}

TEST(MidiBuilderMetre, BarsTakeTheColumnsMetreRestCountAndFlag) {
  MidiScoreModel s(1, 3);
  CSystem* cut = s.grid->GetSystem(1);
  cut->SetTimeSignature(DirectTransaction(), 2, 0);
  CSystem* plain = s.grid->GetSystem(0);
  plain->SetMultiRestCount(3);
  SetSystemMetre(plain, plain->GetMidiSystem());
  SetSystemMetre(cut, cut->GetMidiSystem());
  const CMidiSystem* first = plain->GetMidiSystem();
  const CMidiSystem* second = cut->GetMidiSystem();
  EXPECT_EQ(first->GetNumerator(), 4);
  EXPECT_EQ(first->GetDenominator(), 4);
  EXPECT_EQ(first->GetRepeatCount(), 3);
  EXPECT_EQ(second->GetNumerator(), 2);
  EXPECT_EQ(second->GetDenominator(), 2);
  EXPECT_EQ(second->GetRepeatCount(), 1);
}

}  // namespace
