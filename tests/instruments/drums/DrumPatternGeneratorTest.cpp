/*
 * Turns the drum notes of a small MIDI model into a drum style and checks the strokes that come
 * out. The fixture builds three bars with the second repeated, so four measures are heard, and
 * each test adds notes before asking for a pattern. Requests count played measures from 1, while
 * the strokes count measures and beats from 0, relative to the start of the request.
 */
#include <gtest/gtest.h>

#include <vector>

#include "instruments/drums/DrumPatternGenerator.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"

namespace {

// Three 4/4 bars of 480 ticks, the second played twice.
class DrumPatternSource : public ::testing::Test, protected MidiDocumentModel {
 protected:
  DrumPatternSource() : MidiDocumentModel({}) {
    root->SetDivision(120);
    AppendBars(*part, {{4, 4}, {4, 4}, {4, 4}});
    part->GetSystem(1)->SetRepeatCount(2);
  }
  CMidiInstrument* Drums() { return doc.GetInstrumentSet().GetPercussionInstrument(); }
  // The tick counts from the start of the bar and may pass its 480 ticks to reach a later pass of
  // a repeated bar.
  CMidiNote* AddNote(int bar, int32_t tick, int32_t length, int32_t key, CMidiInstrument* instrument) {
    auto* note = new CMidiNote(root->NewObjectId(), key, 90, tick, length);
    part->GetSystem(bar)->GetFirstMeasure()->InsertEvent(note);
    note->SetInstrument(instrument);
    return note;
  }
  TDrumPatternRequest Request(int32_t begin, int32_t length) {
    TDrumPatternRequest request;
    request.name = "Made";
    request.category = 9;
    request.begin = begin;
    request.length = length;
    return request;
  }
};

}  // namespace

TEST_F(DrumPatternSource, OnlyDrumNotesCountAndTheRangeSetsTheLength) {
  AddNote(0, 120, 60, 64, root->CreateInstrument());
  CDrumStyle style;
  EXPECT_EQ(MakeDrumPattern(*root, Request(1, 2), style), EDrumPatternResult::kNoDrumEvents);

  AddNote(0, 240, 60, 38, Drums());
  ASSERT_EQ(MakeDrumPattern(*root, Request(1, 2), style), EDrumPatternResult::kMade);
  EXPECT_EQ(style.GetName(), "Made");
  EXPECT_EQ(style.GetCategory(), 9);
  // The length comes from the request, not from the last stroke, so the empty second measure is
  // kept.
  EXPECT_EQ(style.GetMeasures(), 2);
  EXPECT_EQ(style.GetBeats(), 4);
  ASSERT_EQ(style.GetEvents().size(), 1u);
  // With 120 ticks to a beat, tick 240 is beat 2 and 60 ticks are 500 thousandths of a beat.
  EXPECT_EQ(style.GetEvents()[0], (TDrumEvent{0, 2, 0, 38, 500, 90}));
}

TEST_F(DrumPatternSource, ATieGivesOneStrokeAndRepeatedPassesCountAsMeasures) {
  CMidiNote* a = AddNote(0, 360, 120, 42, Drums());
  CMidiNote* b = AddNote(1, 0, 60, 42, Drums());
  a->SetNextTied(b);
  AddNote(1, 480 + 120, 60, 36, Drums());  // the second pass of the repeated bar
  CDrumStyle style;
  ASSERT_EQ(MakeDrumPattern(*root, Request(1, 4), style), EDrumPatternResult::kMade);
  ASSERT_EQ(style.GetEvents().size(), 2u);
  // The tied notes last 120 + 60 = 180 ticks, one and a half beats, and b gives no stroke of its
  // own.
  EXPECT_EQ(style.GetEvents()[0], (TDrumEvent{0, 3, 0, 42, 1500, 90}));
  // Tick 600 is one full pass of 480 plus 120, hence played measure 2, beat 1.
  EXPECT_EQ(style.GetEvents()[1], (TDrumEvent{2, 1, 0, 36, 500, 90}));
  EXPECT_EQ(style.GetMeasures(), 4);

  // From the third measure (the second pass) the stroke is the first measure's.
  ASSERT_EQ(MakeDrumPattern(*root, Request(3, 1), style), EDrumPatternResult::kMade);
  ASSERT_EQ(style.GetEvents().size(), 1u);
  EXPECT_EQ(style.GetEvents()[0].measure, 0);
  EXPECT_EQ(style.GetEvents()[0].key, 36);
}

TEST_F(DrumPatternSource, RangesAndNamesAreChecked) {
  EXPECT_EQ(CountDrumPatternMeasures(*root, nullptr), 4);
  int32_t begin = 9, length = 3;
  // The start is clamped first: 9 becomes 4, the last measure, which leaves room for a length of
  // only 1.
  ClampDrumPatternRange(4, begin, length);
  EXPECT_EQ(begin, 4);
  EXPECT_EQ(length, 1);
  begin = 0;
  length = 0;
  ClampDrumPatternRange(4, begin, length);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(length, 1);

  CDrumStyle style;
  TDrumPatternRequest request = Request(1, 1);
  request.name.clear();
  // These bars hold no notes at all, so this result also shows that the name is checked before the
  // drum events are looked for.
  EXPECT_EQ(MakeDrumPattern(*root, request, style), EDrumPatternResult::kNoName);
  request.name = "../out";
  EXPECT_EQ(MakeDrumPattern(*root, request, style), EDrumPatternResult::kBadName);
  // A start of 0 is refused here, not moved to 1, so callers who want it corrected must clamp the
  // range first.
  EXPECT_EQ(MakeDrumPattern(*root, Request(0, 1), style), EDrumPatternResult::kNoMeasures);
  CMidi empty;
  EXPECT_EQ(MakeDrumPattern(empty, Request(1, 1), style), EDrumPatternResult::kNoMeasures);
}
