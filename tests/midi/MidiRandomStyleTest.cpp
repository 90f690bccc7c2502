// The randomizer style on the notes of a bar, with a source that tests set.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiRandomStyle.h"
#include "midi/MidiTrack.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// Builds chords on the score side and tests the MIDI notes made from them, so a note under test
// has a real bar, track and score chord behind it.
struct RandomStyle : ::testing::Test {
  // Adds a column with one chord of one head, works out the column times, and then has the bar's
  // MIDI measure rebuild its events. The head's MIDI note can be fetched only after that, so the
  // order of the steps matters. The result is null if the head has no such note, which is why
  // callers assert it first.
  CMidiNote* NoteAt(int32_t position, int32_t code) {
    CMeasure* measure = s.grid->GetSystem(0)->GetMeasure(0);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    // The measure takes ownership here; the plain pointer it hands back is what the later steps
    // use.
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    CNoteChunk* head = chord->NewHead(s.doc.NewObjectId());
    measure->UpdateColumnTimes(false);
    CMidiMeasure* twin = measure->GetMidiMeasure();
    // Marked as not modified, the bar is then flushed at once, so the MIDI note exists before this
    // method returns.
    twin->SetModified(false);
    twin->FlushPendingUpdates(true);
    return dynamic_cast<CMidiNote*>(head->GetMidiObject());
  }
  CMidiMeasure* Twin() { return s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure(); }

  MidiScoreModel s{1, 2};
};

}  // namespace

TEST_F(RandomStyle, ASourceGivingTheLeastMovesAStartBackMirroredAndLowersTheVelocity) {
  CMidiNote* note = NoteAt(0x1000, kDurationQuarter);
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->GetTick(), 0);
  // A velocity of 100 leaves room for a change of 19 either way below the MIDI limit of 127, so
  // the result is not clipped.
  note->SetVelocities(100, 100, false);
  CMidiRandomStyle style(5, 15, [] { return 0; });
  style.ApplyBeforeGroups(Twin());
  // -1 squared: 5 ticks back from 0 mirrors to 5; 1.27 x 15 = 19 softer.
  EXPECT_EQ(note->GetTick(), 5);
  EXPECT_EQ(note->GetVelocity(), 81);
  // The start is folded back inside the bar and not handed to another one.
  EXPECT_EQ(note->GetMeasure(), Twin());
}

TEST_F(RandomStyle, ANoteThatWouldLeaveItsBarKeepsItsTickAndVelocity) {
  CMidiNote* note = NoteAt(0x1000, kDurationQuarter);
  ASSERT_NE(note, nullptr);
  note->SetVelocities(100, 100, false);
  // Near the largest draw a shift of up to 4 ticks; from 478 that is the bar's end.
  CMidiRandomStyle style(5, 15, [] { return 32767; });
  ASSERT_TRUE(style.Randomise(*note));
  // The largest draw comes out just under 1, so 5 ticks lose their fraction and give 4, while 1.27
  // x 15 = 19.05 still gives 19 and the velocity 119.
  EXPECT_EQ(note->GetTick(), 4);
  EXPECT_EQ(note->GetVelocity(), 119);
  // Out of the bar (480 ticks): nothing changes.
  CMidiRandomStyle far(50, 50, [] { return 32767; });
  // With a range of 50 the same draw shifts by 49 ticks, and 440 + 49 = 489 lies past the bar's
  // 480.
  note->GetTrack()->MoveEvent(note, 440);
  ASSERT_EQ(note->GetTick(), 440);
  EXPECT_FALSE(far.Randomise(*note));
  EXPECT_EQ(note->GetTick(), 440);
  // The 119 is left from the first style: a start that cannot move holds back the velocity change
  // as well, so a note is altered in both or in neither.
  EXPECT_EQ(note->GetVelocity(), 119);
}

TEST(MidiRandomStyleRanges, RangesOutsideWhatTheSettingsOfferAreHeldToOneToFifty) {
  struct TRow {
    int32_t time, velocity, heldTime, heldVelocity;
  };
  // The first two rows cross a limit on each side, 0 and -7 rising to 1, 99 and 51 falling to 50.
  // The last row shows that the limits themselves are allowed.
  for (const TRow& row : {TRow{0, 99, 1, 50}, TRow{-7, 51, 1, 50}, TRow{5, 15, 5, 15}, TRow{1, 50, 1, 50}}) {
    CMidiRandomStyle style(row.time, row.velocity, [] { return 0; });
    EXPECT_EQ(style.GetTimeRange(), row.heldTime) << row.time;
    EXPECT_EQ(style.GetVelocityRange(), row.heldVelocity) << row.velocity;
    // Setting the ranges later must hold them the same way as the constructor does.
    style.SetRanges(row.time, row.velocity);
    EXPECT_EQ(style.GetTimeRange(), row.heldTime) << row.time;
  }
  // The program's own source stays within 0..32767.
  TMidiRandomSource source = TimeSeededMidiRandomSource();
  // The style reads a draw of 0 as the full shift back and 32767 as almost the full shift forward,
  // so a source has to keep between these ends.
  for (int i = 0; i < 1000; ++i) {
    const int32_t value = source();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

TEST(MidiRandomStyleDocument, TheRandomizerCommandAddsTheStyleWithHeldRangesAndTakesItAway) {
  CVarentolio4Doc doc;
  EXPECT_FALSE(doc.TogglePlaybackStyle(CVarentolio4Doc::kRandomizerOption));  // no score yet
  MidiScoreModel s{1, 1};
  CVarentolio4Doc& owner = s.doc;
  ASSERT_TRUE(owner.CanTogglePlaybackStyle());
  // Ranges stored out of what the settings offer are held to 1..50.
  ASSERT_TRUE(owner.GetProperties()->SetPropInt(8324, 0));
  ASSERT_TRUE(owner.GetProperties()->SetPropInt(8326, 400));
  ASSERT_TRUE(owner.TogglePlaybackStyle(CVarentolio4Doc::kRandomizerOption));
  const auto* style = dynamic_cast<const CMidiRandomStyle*>(s.midi->GetStyles().FindStyle(CMidiRandomStyle::kKind));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetTimeRange(), 1);
  EXPECT_EQ(style->GetVelocityRange(), 50);
  // Root and track must list the very same style object, not two equal ones.
  EXPECT_EQ(s.midiPart->GetTrack(1)->GetStyles().FindStyle(CMidiRandomStyle::kKind), style);
  // The second toggle takes the style from both lists, so the pointer found above is not used
  // after this.
  ASSERT_TRUE(owner.TogglePlaybackStyle(CVarentolio4Doc::kRandomizerOption));
  EXPECT_EQ(s.midi->GetStyles().FindStyle(CMidiRandomStyle::kKind), nullptr);
  EXPECT_EQ(s.midiPart->GetTrack(1)->GetStyles().FindStyle(CMidiRandomStyle::kKind), nullptr);
}

TEST(MidiRandomStyleNeighbours, AChordAtEitherEndOfTheBarHasTheNeighbouringBarRebuiltToo) {
  MidiScoreModel s{1, 3};
  // Puts a whole-note chord into one bar, so a single chord is both the first and the last of that
  // bar.
  auto chordAt = [&](int bar) {
    CMeasure* measure = s.grid->GetSystem(bar)->GetMeasure(0);
    auto* column = measure->AddChunk(std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId()));
    column->AddVoice(std::make_unique<CStemChunk>(s.doc.NewObjectId(), kDurationWhole, 0))->NewHead(s.doc.NewObjectId());
    measure->UpdateColumnTimes(false);
  };
  // Bars count from 0 here, so this is the middle of three and has a neighbour on each side.
  chordAt(1);
  CMidiRandomStyle style(5, 15, [] { return 16384; });
  // Flushes first, so the list holds just what this one change adds, then gives the bar indexes in
  // pending order.
  auto pendingAfter = [&](int bar) {
    s.midiPart->FlushPendingMeasures(false);
    style.OnMeasureChanged(s.grid->GetSystem(bar)->GetMeasure(0)->GetMidiMeasure());
    std::vector<int> bars;
    for (const CMidiMeasure* m : s.midiPart->GetPendingMeasures()) {
      // Pending measures without a score measure are passed over, as they would show a bar index
      // more than once.
      if (m->GetScoreMeasure()) bars.push_back(m->GetSystem()->GetIndex());
    }
    return bars;
  };
  // Bar 2's chord is first and last in its bar: both neighbours go too.
  EXPECT_EQ(pendingAfter(1), (std::vector<int>{0, 1, 2}));
  // Bars without chords rebuild alone.
  EXPECT_EQ(pendingAfter(0), (std::vector<int>{0}));
  EXPECT_EQ(pendingAfter(2), (std::vector<int>{2}));
}
