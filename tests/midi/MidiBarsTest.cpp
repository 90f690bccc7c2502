/*
 * Checks the bar arithmetic of the MIDI part: positions, repeated bars, lengths, time and key
 * signatures, appended and removed bars, and the play range. All but the last test build a part
 * from a list of metres, at 120 ticks a quarter unless changed, and compare it with numbers worked
 * out by hand. Bars, beats and ticks count from zero. A bar starts where the lengths before it
 * end, so a change of metre, repeat count or number of bars must move the bars behind it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "editing/undo/DirectTransaction.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/System.h"

namespace {

struct Position {
  int bar;
  int beat;
  int tick;
};

Position PositionOf(const CMidiPart& part, int32_t tick) {
  Position p{-1, -1, -1};
  part.TickToBarBeatTick(tick, p.bar, p.beat, p.tick);
  return p;
}

TEST(MidiBars, BarsOfMixedMetresConvertBetweenTicksAndPositions) {
  MidiModel m({{4, 4}, {3, 4}, {4, 4}});
  CMidiPart& part = *m.part;
  ASSERT_EQ(part.GetSystemCount(), 3);
  EXPECT_EQ(part.GetSystem(0)->GetStartTick(), 0);
  EXPECT_EQ(part.GetSystem(1)->GetStartTick(), 480);
  EXPECT_EQ(part.GetSystem(2)->GetStartTick(), 840);
  EXPECT_EQ(part.GetEndTick(), 1320);
  EXPECT_EQ(part.GetSystem(1)->GetEndTick(), 840);

  struct Case {
    int32_t tick;
    Position position;
  };
  // Tick 1320 is the end of the part, yet positions go on in bars of the last metre: 1950 - 1320 =
  // 630 is one bar of 480, one beat and 30 ticks, hence bar 4, beat 1, tick 30.
  const Case cases[] = {{0, {0, 0, 0}},    {479, {0, 3, 119}}, {480, {1, 0, 0}},
                        {900, {2, 0, 60}}, {1320, {3, 0, 0}},  {1950, {4, 1, 30}}};
  for (const Case& c : cases) {
    const Position p = PositionOf(part, c.tick);
    EXPECT_EQ(p.bar, c.position.bar) << c.tick;
    EXPECT_EQ(p.beat, c.position.beat) << c.tick;
    EXPECT_EQ(p.tick, c.position.tick) << c.tick;
    EXPECT_EQ(part.BarBeatTickToTick(p.bar, p.beat, p.tick), c.tick) << c.tick;
  }
  // The fourth beat of the 3/4 bar runs into the next bar.
  EXPECT_EQ(part.BarBeatTickToTick(1, 3, 0), 840);
  EXPECT_EQ(part.BarBeatTickToTick(0, 5, 0), 600);
  EXPECT_EQ(part.BarBeatTickToTick(-1, 0, 0), 0);
  EXPECT_EQ(part.GetCountedBars(), 3);
}

TEST(MidiBars, ARepeatedBarCountsAsThatManyBars) {
  MidiModel m({{4, 4}, {4, 4}});
  CMidiSystem* first = m.part->GetFirstSystem();
  // Three passes of 480 make 1440, so tick 1000 lies 40 ticks into the third pass, which is bar 2,
  // and the next system is bar number 3.
  first->SetRepeatCount(3);
  EXPECT_EQ(first->GetLengthTicks(), 1440);
  EXPECT_EQ(m.part->GetSystem(1)->GetStartTick(), 1440);
  const Position p = PositionOf(*m.part, 1000);
  EXPECT_EQ(p.bar, 2);
  EXPECT_EQ(p.beat, 0);
  EXPECT_EQ(p.tick, 40);
  EXPECT_EQ(m.part->BarBeatTickToTick(2, 0, 40), 1000);
  EXPECT_EQ(m.part->GetBarNumber(m.part->GetSystem(1)), 3);
  EXPECT_EQ(m.part->GetCountedBars(), 4);

  // Beats past the bar run through its repetitions, whole bars at a time.
  EXPECT_EQ(m.part->BarBeatTickToTick(1, 9, 5), 1440 + 120 + 5);
  first->SetRepeatCount(1000000);
  // Two thousand million beats of 120 ticks do not fit in 32 bits; the result stops at INT32_MAX
  // instead of wrapping round.
  EXPECT_EQ(m.part->BarBeatTickToTick(1, 2000000000, 0), INT32_MAX);
  EXPECT_EQ(m.part->BarBeatTickToTick(1, 7, 0), 480 + 7 * 120);

  // A repeat count of zero is taken as one, so the bar keeps its length.
  first->SetRepeatCount(0);
  EXPECT_EQ(first->GetRepeatCount(), 1);
  EXPECT_EQ(m.part->GetSystem(1)->GetStartTick(), 480);
}

TEST(MidiBars, LengthsDecomposeIntoBarsBeatsAndTicksAcrossMetres) {
  MidiModel m({{4, 4}, {4, 4}, {3, 4}});
  const CMidiSystem* first = m.part->GetFirstSystem();
  int32_t bars = 0, beats = 0, ticks = 0;
  // The first two bars take 960 ticks; the 250 left fall in the 3/4 bar as two beats and 10 ticks.
  first->LengthToBarsBeatsTicks(480 + 480 + 250, bars, beats, ticks);
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(beats, 2);
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(first->BarsBeatsTicksToLength(2, 2, 10), 1210);
  EXPECT_EQ(first->BarsBeatsTicksToLength(0, 1, 5), 125);
}

TEST(MidiBars, MetreValuesThatCannotTimeABarCountAsFour) {
  MidiModel m({{4, 4}});
  CMidiSystem* bar = m.part->GetFirstSystem();
  bar->SetMetre(0, -2, 24, 8);
  EXPECT_EQ(bar->GetNumerator(), 4);
  EXPECT_EQ(bar->GetDenominator(), 4);
  EXPECT_EQ(bar->GetBarTicks(), 480);
  // A beat far past the bar walks on in whole bars and ends.
  EXPECT_EQ(m.part->BarBeatTickToTick(0, 1000, 0), 120000);
  // The part has a single bar, so bar 5 lies past its end and is reckoned in 4/4.
  EXPECT_EQ(m.part->BarBeatTickToTick(5, 9, 1), 5 * 480 + 9 * 120 + 1);
}

TEST(MidiBars, WideDivisionsAndLongRestsKeepTheirTicks) {
  MidiModel m({{4, 4}});
  m.root.SetDivision(32767);
  CMidiSystem* bar = m.part->GetFirstSystem();
  // A quarter is 43008 score units. The product 43008 * 100 * 32767 does not fit in 32 bits, so
  // the conversion needs a wider type in between.
  EXPECT_EQ(bar->ScoreUnitsToTicks(43008 * 100), 3276700);
  EXPECT_EQ(bar->TicksToScoreUnits(32767 * 4), 43008 * 4);
  bar->SetRepeatCount(1000);
  EXPECT_EQ(bar->GetLengthTicks(), 32767 * 4 * 1000);
  EXPECT_EQ(bar->GetLengthAtDivision(32767), 32767 * 4 * 1000);
  EXPECT_EQ(m.part->GetEndTick(), 32767 * 4 * 1000);
}

TEST(MidiBars, TheFirstOfTwoBarsSetToOneMetreAloneGetsATimeSignature) {
  MidiModel m({{4, 4}, {4, 4}, {4, 4}});
  CMidiSystem* first = m.part->GetSystem(0);
  CMidiSystem* second = m.part->GetSystem(1);
  first->SetMetre(3, 4, 24, 8);
  // The first call has already carried 3/4 on to this bar, so nothing changes here and no event is
  // made.
  second->SetMetre(3, 4, 24, 8);
  EXPECT_NE(first->GetTimeSignatureEvent(), nullptr);
  EXPECT_EQ(second->GetTimeSignatureEvent(), nullptr);
  // The metre runs on to the bars after it.
  EXPECT_EQ(m.part->GetSystem(2)->GetNumerator(), 3);
  EXPECT_EQ(m.part->GetEndTick(), 3 * 360);
}

TEST(MidiBars, AKeyAlreadyInForceAddsAndRemovesNothing) {
  MidiModel m({{4, 4}, {4, 4}, {4, 4}});
  CMidiPart& part = *m.part;
  part.GetSystem(0)->SetKeySignature(0, 2, 0);
  CMidiMetaKeySignature* key = part.GetSystem(0)->GetKeySignature(0);
  ASSERT_NE(key, nullptr);
  part.GetSystem(2)->SetKeySignature(0, 2, 0);
  // GetKeySignature gives the key event in force, here the one standing in bar 0, even if the bar
  // asked has none.
  EXPECT_EQ(part.GetSystem(2)->GetKeySignature(0), key);
  EXPECT_EQ(part.GetSystem(2)->GetFirstMeasure()->GetEventCount(), 0);

  // A change in a later bar adds an event there; going back to the key in
  // force removes it again.
  part.GetSystem(2)->SetKeySignature(0, -3, 1);
  CMidiMetaKeySignature* later = part.GetSystem(2)->GetKeySignature(0);
  ASSERT_NE(later, key);
  EXPECT_EQ(later->GetKey(), -3);
  // This takes the later event out of its bar, so its pointer is not used from here on.
  part.GetSystem(2)->SetKeySignature(0, 2, 0);
  EXPECT_EQ(part.GetSystem(2)->GetKeySignature(0), key);
  EXPECT_EQ(part.GetSystem(2)->GetFirstMeasure()->GetEventCount(), 0);
}

TEST(MidiBars, BarsAreFoundAndAppendedByTick) {
  MidiModel m({{4, 4}, {4, 4}});
  CMidiPart& part = *m.part;
  // The flag decides a tick on a bar line: false gives the bar that starts there, true the one
  // that ends there.
  EXPECT_EQ(part.FindSystemAtTick(480, false), part.GetSystem(1));
  EXPECT_EQ(part.FindSystemAtTick(480, true), part.GetSystem(0));
  EXPECT_EQ(part.FindSystemAtTick(-5, false), part.GetSystem(0));
  EXPECT_EQ(part.FindSystemAtTickFrom(part.GetSystem(1), 100, false), part.GetSystem(0));
  EXPECT_EQ(part.FindSystemAtTickFrom(part.GetSystem(0), 700, false), part.GetSystem(1));

  // Tick 1500 lies in bar 3, which spans 1440 to 1920, so two bars are appended, and the track
  // gains a measure for each.
  CMidiSystem* bar = part.GetOrAppendSystemAtTick(1500, false);
  EXPECT_EQ(part.GetSystemCount(), 4);
  EXPECT_EQ(bar, part.GetSystem(3));
  EXPECT_EQ(bar->GetIndex(), 3);
  EXPECT_NE(bar->GetTrackMeasure(part.GetFirstTrack()), nullptr);
  EXPECT_EQ(part.GetFirstTrack()->GetMeasureCount(), 4);

  part.RemoveSystem(part.GetSystem(1), true);
  EXPECT_EQ(part.GetSystemCount(), 3);
  EXPECT_EQ(part.GetSystem(2)->GetStartTick(), 960);
  EXPECT_EQ(part.GetSystem(2)->GetIndex(), 2);
  EXPECT_EQ(part.GetFirstTrack()->GetMeasureCount(), 3);
}

TEST(MidiBars, PlayRangeCoversWholeBars) {
  MidiModel m({{4, 4}, {4, 4}, {4, 4}, {4, 4}});
  EXPECT_EQ(m.root.GetBarCount(), 4);
  EXPECT_EQ(m.root.GetPlayRangeStartTick(), 0);
  EXPECT_EQ(m.root.GetPlayRangeEndTick(), 1921);
  m.root.SetWholePiece(false);
  // Bar 7 is limited to the last bar, 3, and the ends are put in order, so the range covers bars 2
  // and 3.
  m.root.SetPlayRangeBars(7, 2);
  EXPECT_EQ(m.root.GetPlayRangeStartTick(), 960);
  EXPECT_EQ(m.root.GetPlayRangeEndTick(), 1920);
}

TEST(MidiBars, ABarTimedByItsColumnTakesTheColumnsLength) {
  MidiScoreModel s(1, 2);
  CSystem* column = s.grid->GetSystem(1);
  column->SetTimeSignature(DirectTransaction(), 3, 4);
  CMidiSystem* bar = column->GetMidiSystem();
  ASSERT_NE(bar, nullptr);
  // Without a metre of its own the bar takes its length from the score column: three quarters of
  // 120 ticks.
  bar->SetOwnMetre(false);
  EXPECT_EQ(bar->GetBarTicks(), 360);
  bar->SetOwnMetre(true);
  EXPECT_EQ(bar->GetBarTicks(), bar->GetOwnBarTicks());
}

}  // namespace
