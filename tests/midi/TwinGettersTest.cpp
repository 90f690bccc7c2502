// The typed getters of the MIDI side, and the controller events linked to
// the score chunks that make them.

#include <gtest/gtest.h>

#include <memory>

#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "notation/NoteChunk.h"
#include "score/chunks/ControlChange.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// A controller chunk reduced to its controller interface.
struct Pedal : IControlChange {
  int32_t GetEventCount() const override { return 2; }
  int32_t GetEventVoice(int32_t) const override { return 0; }
  int32_t GetEventController(int32_t) const override { return 64; }
  int32_t GetEventValue(int32_t i) const override { return i == 0 ? 127 : 0; }
  void SetEventValue(CEditTransaction&, int32_t, int32_t) override {}
  int32_t GetEventTime(int32_t) const override { return 0; }
  void MoveEvent(CEditTransaction&, CMidiSystem*, int32_t, int32_t) override {}
};

}  // namespace

TEST(TwinGetters, EachAnswersOnlyForItsOwnScoreClass) {
  CPart part(1);
  CStaff staff(2);
  CSystem system(3);
  CMeasure measure(4);
  CNoteChunk note(5, CNoteChunk::kOwnStaff, 0);
  CMidiPart midiPart(11);
  CMidiTrack track(12);
  CMidiSystem bar(13);
  CMidiMeasure midiMeasure(14);
  CMidiTrackEvent event(15, kMidiNoteOn);

  // Nothing linked yet.
  EXPECT_EQ(midiPart.GetScorePart(), nullptr);
  EXPECT_EQ(event.GetScoreNote(), nullptr);

  part.SetMidiObject(&midiPart);
  staff.SetMidiObject(&track);
  system.SetMidiObject(&bar);
  measure.SetMidiObject(&midiMeasure);
  note.SetMidiObject(&event);
  EXPECT_EQ(midiPart.GetScorePart(), &part);
  EXPECT_EQ(track.GetScoreStaff(), &staff);
  EXPECT_EQ(bar.GetScoreSystem(), &system);
  EXPECT_EQ(midiMeasure.GetScoreMeasure(), &measure);
  EXPECT_EQ(event.GetScoreNote(), &note);

  // A twin of another class answers as none.
  measure.SetMidiObject(&bar);
  EXPECT_EQ(bar.GetScoreSystem(), nullptr);
  staff.SetMidiObject(&midiMeasure);
  EXPECT_EQ(midiMeasure.GetScoreMeasure(), nullptr);
}

TEST(ControlChange, EventsAndTheirSourcesAlwaysAgree) {
  auto first = std::make_unique<Pedal>();
  Pedal second;
  CMidiControlEvent down(1), up(2);
  first->AddEvent(&down, 0);
  first->AddEvent(&up, 1);
  first->AddEvent(&down, 5);  // already listed: nothing changes
  ASSERT_EQ(first->GetEvents().size(), 2u);
  EXPECT_EQ(down.GetControlSource(), first.get());
  EXPECT_EQ(down.GetSourceIndex(), 0);

  // Another source takes the event from the first one's list.
  second.AddEvent(&down, 3);
  EXPECT_EQ(first->GetEvents().size(), 1u);
  EXPECT_EQ(down.GetControlSource(), &second);
  EXPECT_EQ(down.GetSourceIndex(), 3);

  second.RemoveEvent(&down);
  EXPECT_TRUE(second.GetEvents().empty());
  EXPECT_EQ(down.GetControlSource(), nullptr);
  EXPECT_EQ(down.GetSourceIndex(), -1);

  // A source that goes unlinks its events; an event that goes leaves its
  // source's list.
  first.reset();
  EXPECT_EQ(up.GetControlSource(), nullptr);
  {
    CMidiControlEvent brief(3);
    second.AddEvent(&brief, 0);
    EXPECT_EQ(second.GetEvents().size(), 1u);
  }
  EXPECT_TRUE(second.GetEvents().empty());
}
