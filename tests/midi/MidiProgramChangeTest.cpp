/*
 * Checks how the notes of a part get their instrument from the program change in force. A change
 * acts on later notes of its own channel in whichever track they lie, so the fixture builds two
 * tracks over the same two bars. The test first asks the lookups directly, then lets the part
 * assign instruments to all events, and at last undoes it in one step.
 */
#include <gtest/gtest.h>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"

namespace {

// A MIDI document of one part with two tracks and two bars.
class ProgramChanges : public ::testing::Test {
 protected:
  ProgramChanges() {
    doc.SetMidi(std::make_unique<CMidi>());
    root = doc.GetMidi();
    root->SetDocument(&doc);
    part = root->CreatePart(0);
    AppendBars(*part, {{4, 4}, {4, 4}});
    auto second = std::make_unique<CMidiTrack>(root->NewObjectId());
    CMidiTrack* track = second.get();
    part->AppendTrack(std::move(second));
    for (CMidiSystem* bar = part->GetFirstSystem(); bar; bar = bar->GetNext()) {
      // The new track has no measure in this bar yet, so it takes one.
      (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(root->NewObjectId()), bar);
    }
  }
  // Created in the document's set; only the channel is set, so instruments of equal channel differ
  // just in identity.
  CMidiInstrument* Instrument(int channel) {
    CMidiInstrument* instrument = doc.GetInstrumentSet().CreateInstrument();
    instrument->SetChannel(static_cast<uint8_t>(channel));
    return instrument;
  }
  // Splits a tick of the part into bar and place within it, 600 becoming bar 1, tick 120. This
  // holds because both bars have 480 ticks. The position given to the constructor is replaced.
  template <class T>
  T* Add(int track, int32_t tick, CMidiInstrument* instrument, T* event) {
    event->SetPosition(tick % 480, tick % 480);
    event->SetInstrument(instrument);
    part->GetSystem(tick / 480)->GetTrackMeasureAt(track)->InsertEvent(event);
    return event;
  }

  CMidiTestDocument doc;
  CMidi* root = nullptr;
  CMidiPart* part = nullptr;
};

TEST_F(ProgramChanges, EventsTakeTheInstrumentOfTheProgramChangeInForce) {
  CMidiInstrument* strings = Instrument(0);
  // Shares channel 0 with the strings, so a note that changes from one to the other shows that the
  // program change was followed.
  CMidiInstrument* other = Instrument(0);
  CMidiInstrument* bass = Instrument(1);
  CMidiProgramChange* change = Add(0, 100, strings, new CMidiProgramChange(root->NewObjectId()));
  CMidiNote* before = Add(0, 50, other, new CMidiNote(root->NewObjectId(), 60, 90, 0, 10));
  CMidiNote* after = Add(0, 600, other, new CMidiNote(root->NewObjectId(), 62, 90, 0, 10));
  CMidiNote* elsewhere = Add(1, 700, other, new CMidiNote(root->NewObjectId(), 64, 90, 0, 10));
  CMidiNote* otherChannel = Add(1, 700, bass, new CMidiNote(root->NewObjectId(), 40, 90, 0, 10));

  EXPECT_EQ(part->FindInstrumentAt(elsewhere, 0, 0), strings);
  // The note at 50 comes before the change at 100, so there is nothing to find and it keeps its
  // instrument below.
  EXPECT_EQ(part->FindInstrumentAt(before, 0, 0), nullptr);
  // A change at the very tick asked for is found too.
  EXPECT_EQ(part->GetFirstTrack()->FindProgramChangeBefore(100, 0, 0), change);

  part->AssignInstrumentsFromProgramChanges(doc.GetTransaction());
  EXPECT_EQ(before->GetInstrument(), other);
  EXPECT_EQ(after->GetInstrument(), strings);
  EXPECT_EQ(elsewhere->GetInstrument(), strings);
  // The bass is on channel 1, where no program change exists, so its note is left alone.
  EXPECT_EQ(otherChannel->GetInstrument(), bass);
  EXPECT_EQ(part->GetTrack(1)->GetInstrumentUseCount(strings), 1);
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);

  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(after->GetInstrument(), other);
  EXPECT_EQ(elsewhere->GetInstrument(), other);
  // Undo restores the track's use counts along with the instruments of the notes.
  EXPECT_EQ(part->GetTrack(1)->GetInstrumentUseCount(strings), 0);
}

}  // namespace
