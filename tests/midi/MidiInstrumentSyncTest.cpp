// Instruments take the pan, volume and program their track's events have
// set by the position playback starts from.

#include <gtest/gtest.h>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"

namespace {

// Two 4/4 bars with controller 10 (pan) at absolute ticks 100, 300 and 480, and a program change
// to 40 at tick 200. The pan at 300 is made for piano and then handed to other, so both
// instruments have events on the same track.
class InstrumentSync : public ::testing::Test, protected MidiDocumentModel {
 protected:
  InstrumentSync() : MidiDocumentModel({{4, 4}, {4, 4}}) {
    piano = root->CreateInstrument();
    CEditLevel level(Transaction(), 0);
    Controller(0, 100, 10, 30);
    Controller(1, 0, 10, 90);
    Controller(0, 300, 10, 50)->SetInstrument(other = root->CreateInstrument());
    program = CMidiProgramChange::InsertMidiProgramChange(Transaction(), Measure(0), piano, 200, 40);
  }
  CMidiMeasure* Measure(int bar) { return part->GetSystem(bar)->GetFirstMeasure(); }
  CMidiControlEvent* Controller(int bar, int32_t tick, int32_t controller, int32_t coarse) {
    // The tick counts from the start of the bar: tick 0 in bar 1 is absolute tick 480.
    CMidiControlEvent* event =
        CMidiControlEvent::InsertControllerUndoable(Transaction(), Measure(bar), piano, tick, controller, 0);
    event->SetCoarseValue(coarse);
    return event;
  }

  CMidiInstrument* piano = nullptr;
  CMidiInstrument* other = nullptr;
  CMidiProgramChange* program = nullptr;
};

TEST_F(InstrumentSync, EachValueIsTheLastOfTheInstrumentUpToTheTick) {
  const CMidiTrack* track = Measure(0)->GetTrack();
  ASSERT_NE(track, nullptr);
  // An event exactly on the tick counts: 100 gives pan 30 and 480 gives 90. At tick 0 nothing has
  // been set yet, so pan is the centre value 64 and the program is 255.
  struct Case {
    int32_t tick;
    int pan;
    int program;
  };
  // Bar 1 starts at tick 480; the other instrument's pan at 300 is not
  // this one's.
  for (const Case& c : {Case{0, 64, 255}, Case{100, 30, 255}, Case{250, 30, 40}, Case{479, 30, 40}, Case{480, 90, 40}}) {
    // Starting from a pan no case expects shows that the sync wrote the value. SetPan also raises
    // the flag IsPanSet reads, and the sync has to clear it.
    piano->SetPan(1);
    piano->SyncPanFromTrack(track, c.tick);
    piano->SyncVolumeFromTrack(track, c.tick);
    piano->SyncProgramFromTrack(track, c.tick);
    EXPECT_EQ(piano->GetPan(), c.pan) << c.tick;
    EXPECT_FALSE(piano->IsPanSet()) << c.tick;
    EXPECT_EQ(piano->GetVolume(), 100) << c.tick;
    EXPECT_EQ(piano->GetCurrentProgram(), c.program) << c.tick;
  }
  // An automatic program change plays the instrument's own program.
  program->SetFollowsInstrument(true);
  // The change to 40 at tick 200 still precedes 250, but once it follows the instrument it no
  // longer supplies a program, so the result is 255 again.
  piano->SyncProgramFromTrack(track, 250);
  EXPECT_EQ(piano->GetCurrentProgram(), 255);
  // Without a track the pan falls back to 64, whatever it was before.
  piano->SyncPanFromTrack(nullptr, 480);
  EXPECT_EQ(piano->GetPan(), 64);
}

TEST_F(InstrumentSync, TheSetSyncsOnlyTheInstrumentsEventsPlayOn) {
  CMidiInstrument* idle = root->CreateInstrument();
  idle->SetPan(7);
  // No event refers to idle, so its use count is zero and the sync passes it over: pan 7 and its
  // set flag survive.
  ASSERT_EQ(idle->GetUseCount(), 0);
  root->GetInstrumentSet()->SyncFromTracks(480);
  EXPECT_EQ(piano->GetPan(), 90);
  EXPECT_EQ(piano->GetCurrentProgram(), 40);
  EXPECT_EQ(other->GetPan(), 50);
  EXPECT_EQ(idle->GetPan(), 7);
  EXPECT_TRUE(idle->IsPanSet());
}

TEST_F(InstrumentSync, AControllerChangeTakesTheEventAtTheTickOrMakesOne) {
  CMidiControlEvent* at100 = nullptr;
  for (CMidiTrackEvent* event : Measure(0)->GetEvents()) {
    auto* control = dynamic_cast<CMidiControlEvent*>(event);
    if (control && control->GetAbsoluteTick() == 100) at100 = control;
  }
  ASSERT_NE(at100, nullptr);
  const int32_t before = at100->GetValue();
  const size_t events = Measure(0)->GetEvents().size();
  // An event for controller 10 already stands at 100, so its value changes in place and the event
  // count stays the same. At 150 there is none, so the next call adds one.
  piano->ChangeControllerUndoable(Transaction(), 100, 10, 77);
  EXPECT_EQ(at100->GetValue(), 77);
  EXPECT_EQ(Measure(0)->GetEvents().size(), events);
  piano->ChangeControllerUndoable(Transaction(), 150, 10, 66);
  ASSERT_EQ(Measure(0)->GetEvents().size(), events + 1);
  const CMidiControlEvent* made = nullptr;
  for (CMidiTrackEvent* event : Measure(0)->GetEvents()) {
    auto* control = dynamic_cast<CMidiControlEvent*>(event);
    if (control && control->GetAbsoluteTick() == 150) made = control;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetController(), 10);
  EXPECT_EQ(made->GetValue(), 66);
  EXPECT_EQ(made->GetInstrument(), piano);
  // Each change is an undo step of its own and they come back in reverse order: first the event at
  // 150 goes, then the one at 100 regains its old value.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Measure(0)->GetEvents().size(), events);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(at100->GetValue(), before);
}

}  // namespace
