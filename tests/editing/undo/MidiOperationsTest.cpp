/*
 * Runs the undoable MIDI operations against a small document and checks that applying, undoing and
 * redoing them gives the expected values, positions and counts. Events are placed directly in the
 * bars, outside the history, and the operation under test then goes through Run, which records it
 * as one step, so the next Undo reverts that operation alone. After a step that removes or
 * replaces something, the tests look it up again by id instead of keeping the old pointer. Several
 * tests also build an operation, take its target away and expect it to fail without changing
 * anything.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/MidiMetaOperations.h"
#include "editing/undo/MidiStructureOperations.h"
#include "editing/undo/OpMidiDivisionChg.h"
#include "editing/undo/OpMidiEventDel.h"
#include "editing/undo/OpMidiEventIns.h"
#include "editing/undo/OpMidiEventInstrChg.h"
#include "editing/undo/OpMidiEventTimeChg.h"
#include "editing/undo/OpMidiInstrumentChg.h"
#include "editing/undo/OpMidiInstrumentDel.h"
#include "editing/undo/OpMidiInstrumentIns.h"
#include "editing/undo/UndoHistory.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a file would hold of an event: its messages' bytes.
Bytes MidiOpsBytesOf(const CMidiTrackEvent& event) {
  // The expectation inside a helper that returns a value is non-fatal: if writing fails the test
  // is marked failed, but the bytes gathered so far are still returned.
  CMidiByteBuffer buffer;
  EXPECT_TRUE(event.WriteMessages(buffer, 0));
  return buffer.GetBytes();
}

// Three 4/4 bars of 480 ticks on a MIDI document without a score, with an
// instrument on channel 3.
class MidiOperations : public ::testing::Test, protected MidiDocumentModel {
 protected:
  // The division is ticks per quarter, so a 4/4 bar is 4 * 120 = 480 ticks and the bars start at
  // 0, 480 and 960. The absolute ticks in the tests below rest on these numbers.
  MidiOperations() : MidiDocumentModel({{4, 4}, {4, 4}, {4, 4}}) {
    root->SetDivision(120);
    piano = root->CreateInstrument();
    piano->SetChannel(3);
  }
  CMidiTrack* Track() { return part->GetFirstTrack(); }
  // Bars count from 0 and come from the first track only. The measure is looked up on each call,
  // so a bar that was deleted and restored between two calls is found anew.
  CMidiMeasure* Measure(int bar) { return part->GetSystem(bar)->GetTrackMeasure(Track()); }
  template <class TEvent>
  TEvent* Placed(TEvent* event, int bar, int32_t tick) {
    // The tick is relative to the bar and is set before the insertion. Nothing goes through the
    // transaction, so undoing the step under test leaves the event in its bar. The tests do not
    // delete the event afterwards.
    event->SetPosition(tick, tick);
    Measure(bar)->InsertEvent(event);
    return event;
  }
  // One recorded step: applied at once, then one undo step of the history.
  bool Run(std::unique_ptr<COperation> operation) {
    // Begin and End enclose exactly one operation, which makes it a single undo step. End is
    // reached even when Execute returns false, so a refused operation does not leave the step open
    // for the next call. The result is that of Execute.
    Transaction().Begin(0);
    const bool applied = Transaction().Execute(std::move(operation));
    Transaction().End();
    return applied;
  }

  // Made by the document in the constructor; the fixture only keeps the pointer and does not
  // delete it.
  CMidiInstrument* piano = nullptr;
};

// Each value step is applied, undone and redone; its event reads as told.
TEST_F(MidiOperations, ValueStepsApplyInvertAndRedo) {
  // One row per operation. `place` puts a new event in a bar, `step` builds the operation for it,
  // and `read` turns the value into text so that events of different classes fit the same table
  // and comparison.
  struct Case {
    const char* name;
    std::function<CMidiTrackEvent*()> place;
    std::function<std::unique_ptr<COperation>(CMidiTrackEvent*)> step;
    std::function<std::string(const CMidiTrackEvent&)> read;
    std::string before;
    std::string after;
  };
  // Asks the document for a new id on every call, so events of different rows can be told apart
  // when they are looked up by id.
  auto id = [&] { return root->NewObjectId(); };
  const Case cases[] = {
      {"channel pressure", [&] { return Placed(new CMidiChannelPressure(id()), 0, 10); },
       [](CMidiTrackEvent* e) {
         return std::make_unique<COpMidiChannelPressureChg>(static_cast<CMidiChannelPressure*>(e), 90);
       },
       [](const CMidiTrackEvent& e) { return std::to_string(static_cast<const CMidiChannelPressure&>(e).GetPressure()); },
       "0", "90"},
      {"pitch bend", [&] { return Placed(new CMidiPitchBend(id()), 0, 10); },
       [](CMidiTrackEvent* e) { return std::make_unique<COpMidiPitchBendChg>(static_cast<CMidiPitchBend*>(e), -300); },
       [](const CMidiTrackEvent& e) { return std::to_string(static_cast<const CMidiPitchBend&>(e).GetBend()); }, "0",
       "-300"},
      {"tempo", [&] { return Placed(new CMidiTempo(id()), 1, 0); },
       [](CMidiTrackEvent* e) { return std::make_unique<COpMidiTempoChg>(static_cast<CMidiTempo*>(e), 400000); },
       [](const CMidiTrackEvent& e) {
         return std::to_string(static_cast<const CMidiTempo&>(e).GetMicrosecondsPerQuarter());
       },
       "500000", "400000"},
      {"key pressure, key limited",
       [&] {
         auto* e = Placed(new CMidiKeyPressure(id()), 0, 5);
         e->SetKey(60);
         return e;
       },
       [](CMidiTrackEvent* e) {
         // Pressure comes first, then the key. The pressure 40 is stored as given, while the key
         // 300 is above the MIDI range and ends as 127.
         return std::make_unique<COpMidiKeyPressureChg>(static_cast<CMidiKeyPressure*>(e), 40, 300);
       },
       [](const CMidiTrackEvent& e) {
         const auto& p = static_cast<const CMidiKeyPressure&>(e);
         return std::to_string(p.GetPressure()) + "/" + std::to_string(p.GetKey());
       },
       "0/60", "40/127"},
      {"controller 7 into 39 keeps 7 bits",
       [&] {
         auto* e = Placed(new CMidiControlEvent(id()), 0, 0);
         // Controller 7 holds 1000 here, more than 7 bits can carry, so the undo has to bring back
         // the wide value together with the controller number.
         e->SetControllerValue(7, 1000);
         return e;
       },
       [](CMidiTrackEvent* e) {
         // The controller and its value change in one step. Under controller 39 only the low 7
         // bits of 200 remain: 200 - 128 = 72.
         return std::make_unique<COpMidiControlChg>(static_cast<CMidiControlEvent*>(e), 39, 200);
       },
       [](const CMidiTrackEvent& e) {
         const auto& c = static_cast<const CMidiControlEvent&>(e);
         return std::to_string(c.GetController()) + "=" + std::to_string(c.GetValue());
       },
       "7=1000", "39=72"},
      {"meta number", [&] { return Placed(new CMidiMetaNumber(id(), 2, 0), 0, 0); },
       [](CMidiTrackEvent* e) { return std::make_unique<COpMidiMetaNumberChg>(static_cast<CMidiMetaNumber*>(e), 12); },
       [](const CMidiTrackEvent& e) { return std::to_string(static_cast<const CMidiMetaNumber&>(e).GetValue()); },
       "0", "12"},
      {"key signature, key limited", [&] { return Placed(new CMidiMetaKeySignature(id()), 0, 0); },
       [](CMidiTrackEvent* e) {
         // A key of 9 is beyond the seven accidentals a key signature can have and is limited to
         // 7; the mode 1 passes unchanged.
         return std::make_unique<COpMidiKeySignatureChg>(static_cast<CMidiMetaKeySignature*>(e), 9, 1);
       },
       [](const CMidiTrackEvent& e) {
         const auto& k = static_cast<const CMidiMetaKeySignature&>(e);
         return std::to_string(k.GetKey()) + "/" + std::to_string(k.GetMode());
       },
       "0/0", "7/1"},
      {"SMPTE offset", [&] { return Placed(new CMidiMetaSMPTE(id()), 0, 0); },
       [](CMidiTrackEvent* e) {
         // The packed value is written lowest byte first: 0x01020304 gives 4, 3, 2, 1, and the
         // separate 9 follows as the fifth data byte. Reading the written message checks this
         // order as well as the values.
         return std::make_unique<COpMidiSMPTEChg>(static_cast<CMidiMetaSMPTE*>(e), 0x01020304, 9);
       },
       [](const CMidiTrackEvent& e) { return testing::PrintToString(MidiOpsBytesOf(e)); },
       testing::PrintToString(Bytes{0xFF, 0x54, 5, 0, 0, 0, 0, 0}),
       testing::PrintToString(Bytes{0xFF, 0x54, 5, 4, 3, 2, 1, 9})},
      {"meta data", [&] { return Placed(new CMidiMetaData(id(), 0x7F), 0, 0); },
       [](CMidiTrackEvent* e) {
         return std::make_unique<COpMidiMetaDataChg>(static_cast<CMidiMetaData*>(e), Bytes{1, 2, 3});
       },
       [](const CMidiTrackEvent& e) { return testing::PrintToString(static_cast<const CMidiMetaData&>(e).GetData()); },
       testing::PrintToString(Bytes{}), testing::PrintToString(Bytes{1, 2, 3})},
      {"system exclusive", [&] { return Placed(new CMidiSysExEvent(id()), 0, 0); },
       [](CMidiTrackEvent* e) {
         // The closing 0xF7 is part of the stored data, so it is passed in and read back like the
         // other bytes.
         return std::make_unique<COpMidiSysExChg>(static_cast<CMidiSysExEvent*>(e), Bytes{0x41, 0xF7});
       },
       [](const CMidiTrackEvent& e) {
         return testing::PrintToString(static_cast<const CMidiSysExEvent&>(e).GetData());
       },
       testing::PrintToString(Bytes{}), testing::PrintToString(Bytes{0x41, 0xF7})},
      {"text", [&] { return Placed(new CMidiMetaText(id(), 1), 0, 0); },
       [](CMidiTrackEvent* e) { return std::make_unique<COpMidiTextChg>(static_cast<CMidiMetaText*>(e), "Coda"); },
       [](const CMidiTrackEvent& e) { return static_cast<const CMidiMetaText&>(e).GetMetaText(); }, "", "Coda"},
      {"program and follows-instrument flag",
       [&] {
         auto* e = Placed(new CMidiProgramChange(id()), 0, 0);
         e->SetInstrument(piano);
         e->SetProgram(5);
         return e;
       },
       [](CMidiTrackEvent* e) {
         return std::make_unique<COpMidiPChChg>(static_cast<CMidiProgramChange*>(e), 33, 0);
       },
       [](const CMidiTrackEvent& e) { return std::to_string(static_cast<const CMidiProgramChange&>(e).GetProgram()); },
       "5", "33"},
      {"instrument of a channel event", [&] { return Placed(new CMidiPitchBend(id()), 0, 0); },
       [&](CMidiTrackEvent* e) {
         // The channel of the event is read through its instrument: without one it reads -1, and
         // with the piano it reads 3, the channel set in the constructor.
         return std::make_unique<COpMidiEventInstrChg>(static_cast<CMidiEvent*>(e), piano);
       },
       [](const CMidiTrackEvent& e) { return std::to_string(static_cast<const CMidiEvent&>(e).GetChannel()); }, "-1",
       "3"},
      {"instrument of an instrument name", [&] { return Placed(new CMidiInstrumentNameText(id()), 0, 0); },
       [&](CMidiTrackEvent* e) {
         // This operation takes the instrument's id, not a pointer, yet the event must afterwards
         // answer with the very same piano object.
         return std::make_unique<COpMidiTextInstrChg>(static_cast<CMidiInstrumentNameText*>(e), piano->GetId());
       },
       [&](const CMidiTrackEvent& e) {
         return std::to_string(static_cast<const CMidiInstrumentNameText&>(e).GetInstrument() == piano);
       },
       "0", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMidiTrackEvent* event = c.place();
    // The id and the bar are taken before the first step, because the checks after undo and redo
    // search the bar by id and do not rely on the event pointer.
    const uint32_t eventId = event->GetId();
    CMidiMeasure* measure = event->GetMeasure();
    ASSERT_EQ(c.read(*event), c.before);
    // Fatal assertions guard the steps that later lines build on. If this one did not apply, the
    // following Undo would revert the step an earlier row left in the history.
    ASSERT_TRUE(Run(c.step(event)));
    EXPECT_EQ(c.read(*event), c.after);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(c.read(*measure->FindEventById(eventId)), c.before);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(c.read(*measure->FindEventById(eventId)), c.after);
    // Once the event is gone the step finds nothing and changes nothing.
    std::unique_ptr<COperation> late = c.step(event);
    // The operation was built while the event was still in its bar, so building it succeeds and
    // the missing target has to be noticed when it is applied.
    ASSERT_TRUE(event->DetachFromMeasure(measure, true));
    EXPECT_FALSE(Run(std::move(late)));
  }
}

// Follows one note through changes of pitch, length and start, where the number of bars it spans
// changes too. The undos at the end run in reverse order of the steps.
TEST_F(MidiOperations, ANotesVelocityReachesItsTiedChainAndItsKeyIsLimited) {
  // Pitch 60 and velocity 80, starting at tick 300 of the first bar. With a length of 480 it ends
  // at tick 780: 180 ticks fit before the bar line and 300 go to a tied note in the second bar.
  auto* note = Placed(new CMidiNote(root->NewObjectId(), 60, 80, 0, 120), 0, 300);
  note->SetInstrument(piano);
  Track()->SetNoteLength(note, 480);  // into the second bar
  CMidiNote* second = note->GetNextTied();
  ASSERT_NE(second, nullptr);
  // The pitch 200 is limited to 127 and the velocity becomes 30. Both must reach the tied note
  // too, or one sounding note would have two pitches.
  ASSERT_TRUE(Run(std::make_unique<COpMidiNoteChg>(note, 200, 30)));
  EXPECT_EQ(note->GetPitch(), 127);
  EXPECT_EQ(second->GetPitch(), 127);
  EXPECT_EQ(second->GetVelocity(), 30);
  ASSERT_TRUE(History().Undo());
  // The undo is checked on the second note, since restoring only the first would leave the chain
  // uneven.
  EXPECT_EQ(second->GetPitch(), 60);
  EXPECT_EQ(second->GetVelocity(), 80);

  // From tick 300 a length of 900 reaches tick 1200, which lies in the third bar. The tied length
  // counts the whole chain, not just the part in the first bar.
  ASSERT_TRUE(Run(std::make_unique<COpMidiEventDurationChg>(note, 900)));
  EXPECT_EQ(note->GetTiedLength(0), 900);
  // Start and length change together: absolute tick 1000 is 1000 - 960 = 40 in the third bar, and
  // the 200 ticks end at 1200, so the note no longer crosses a bar line.
  ASSERT_TRUE(Run(std::make_unique<COpMidiEventTimeDurationChg>(note, 1000, 200)));
  EXPECT_EQ(note->GetMeasure(), Measure(2));
  EXPECT_EQ(note->GetTick(), 40);
  EXPECT_EQ(note->GetTiedLength(0), 200);
  // One undo returns bar, tick and length at once, which shows that the move and the new length
  // were a single step. The next undo goes back to the length before 900.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(note->GetMeasure(), Measure(0));
  EXPECT_EQ(note->GetTick(), 300);
  EXPECT_EQ(note->GetTiedLength(0), 900);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(note->GetTiedLength(0), 480);
}

TEST_F(MidiOperations, AMovedEventChangesBarsAndComesBack) {
  // `bar` and `tick` are where the event starts and `to` is the absolute tick it moves to; `toBar`
  // and `toTick` are the same target split into bar and tick. Tick 1000 becomes bar 2, tick 40,
  // and tick 960 belongs to the bar that starts there, not to the end of the one before.
  struct Case {
    const char* name;
    int bar;
    int32_t tick;
    int32_t to;
    // Handed to the operation as its last argument. It is false in these rows and true for the end
    // of the track after the loop.
    bool end;
    int toBar;
    int32_t toTick;
  };
  const Case cases[] = {
      {"into a later bar", 0, 100, 1000, false, 2, 40},
      {"onto a bar line", 0, 100, 960, false, 2, 0},
      {"within its bar", 1, 10, 700, false, 1, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* event = Placed(new CMidiChannelPressure(root->NewObjectId()), c.bar, c.tick);
    ASSERT_TRUE(Run(std::make_unique<COpMidiEventTimeChg>(event, c.to, c.end)));
    EXPECT_EQ(event->GetMeasure(), Measure(c.toBar));
    EXPECT_EQ(event->GetTick(), c.toTick);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(event->GetMeasure(), Measure(c.bar));
    EXPECT_EQ(event->GetTick(), c.tick);
    ASSERT_TRUE(History().Redo());
    // The absolute tick covers bar and tick in one comparison, so the redo needs no separate check
    // of the bar.
    EXPECT_EQ(event->GetAbsoluteTick(), c.to);
  }
  // The end of the track may stand on the end of the last bar.
  auto* end = Placed(new CMidiMetaEOT(root->NewObjectId()), 0, 0);
  // 1440 is the end of the third bar, and no fourth bar exists to start there. The event therefore
  // goes to tick 480 of the last bar, one past the ticks an ordinary position in it would use.
  ASSERT_TRUE(Run(std::make_unique<COpMidiEventTimeChg>(end, 1440, true)));
  EXPECT_EQ(end->GetMeasure(), Measure(2));
  EXPECT_EQ(end->GetTick(), 480);
}

TEST_F(MidiOperations, AChannelWithoutAnInstrumentGetsOneAndUndoGivesTheOldChannelsInstrument) {
  auto* event = Placed(new CMidiControlEvent(root->NewObjectId()), 0, 0);
  event->SetInstrument(piano);
  // The set already holds the piano, so the test compares with this count and not with a fixed
  // number.
  const int count = root->GetInstrumentSet()->GetCount();
  // The piano is on channel 3, so moving the event to channel 9 needs another instrument, and the
  // set grows by one.
  ASSERT_TRUE(Run(std::make_unique<COpMidiEventChanChg>(event, 9, -1)));
  EXPECT_EQ(event->GetChannel(), 9);
  EXPECT_EQ(root->GetInstrumentSet()->GetCount(), count + 1);
  ASSERT_TRUE(History().Undo());
  // An event takes its channel from its instrument, so undoing the change means giving the piano
  // back, not just the number 3.
  EXPECT_EQ(event->GetInstrument(), piano);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(event->GetChannel(), 9);
  // A second change to that channel finds the instrument made for it.
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(Run(std::make_unique<COpMidiEventChanChg>(event, 9, -1)));
  // Still one more than at the start, not two: repeating the change must not pile up instruments
  // for the same channel.
  EXPECT_EQ(root->GetInstrumentSet()->GetCount(), count + 1);
}

TEST_F(MidiOperations, InstrumentStepsRestoreEveryOutputSetting) {
  CMidiInstrument* drums = root->CreateInstrument();
  // Every setting gets a distinct or non-zero value, so one that the undo failed to restore would
  // be seen below.
  drums->SetProgram(12);
  drums->SetPort(2);
  drums->SetChannel(9);
  drums->SetPercussion(1);
  drums->SetNativePlayerFlag(1);
  // Kept because the pointer is not used again after the deletion; the later steps and checks find
  // the instrument by id.
  const uint32_t id = drums->GetId();
  CMidiInstrumentSet* set = root->GetInstrumentSet();
  ASSERT_TRUE(Run(std::make_unique<COpMidiInstrumentDel>(drums)));
  EXPECT_EQ(set->FindById(id), nullptr);
  // Addressed by document and id, the operation can be built although the instrument is gone, and
  // it fails when applied. A refused step adds nothing to the history, so the Undo below still
  // reverts the deletion.
  EXPECT_FALSE(Run(std::make_unique<COpMidiInstrumentChg>(root, id, 12, 40)));
  ASSERT_TRUE(History().Undo());
  CMidiInstrument* back = set->FindById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetProgram(), 12);
  EXPECT_EQ(back->GetPort(), 2);
  EXPECT_EQ(back->GetChannel(), 9);
  EXPECT_TRUE(back->IsPercussion());
  EXPECT_TRUE(back->IsNativePlayer());
  // This form takes the instrument itself and only the new program. The undo must still return to
  // 12, the program that the restored instrument had before the step.
  ASSERT_TRUE(Run(std::make_unique<COpMidiInstrumentChg>(back, 40)));
  EXPECT_EQ(back->GetProgram(), 40);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(back->GetProgram(), 12);
  // Created with the id of one that is gone, an instrument comes back.
  const uint32_t fresh = root->NewObjectId();
  ASSERT_TRUE(Run(std::make_unique<COpMidiInstrumentIns>(root, fresh, TMidiInstrumentOutput{7, 1, 4, false, false})));
  ASSERT_NE(set->FindById(fresh), nullptr);
  // The third value of the output settings is the channel, 4 here.
  EXPECT_EQ(set->FindById(fresh)->GetChannel(), 4);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(set->FindById(fresh), nullptr);
}

TEST_F(MidiOperations, CreateEventMakesTheClassOfAStatusAndKind) {
  struct Case {
    int32_t status;
    int32_t kind;
    // A reference, because std::type_info cannot be copied. The object behind typeid lasts until
    // the program ends, so the reference stays valid.
    const std::type_info& type;
  };
  // Statuses 144 to 224 are the channel messages 0x90 to 0xE0 with channel bits of zero. For 255,
  // the meta status, the kind is the meta type and selects the class: 47 (0x2F) is the end of the
  // track and 81 (0x51) the tempo.
  const Case cases[] = {
      {144, 0, typeid(CMidiNote)},
      {160, 0, typeid(CMidiKeyPressure)},
      {176, 7, typeid(CMidiControlEvent)},
      {192, 0, typeid(CMidiProgramChange)},
      {208, 0, typeid(CMidiChannelPressure)},
      {224, 0, typeid(CMidiPitchBend)},
      {240, 0, typeid(CMidiSysExEvent)},
      {247, 243, typeid(CMidiSysCommon)},
      {255, 0, typeid(CMidiMetaNumber)},
      {255, 33, typeid(CMidiMetaNumber)},
      {255, 6, typeid(CMidiMetaText)},
      {255, 2, typeid(CMidiCopyrightText)},
      {255, 3, typeid(CMidiTrackNameText)},
      {255, 4, typeid(CMidiInstrumentNameText)},
      {255, 5, typeid(CMidiLyricText)},
      {255, 47, typeid(CMidiMetaEOT)},
      {255, 81, typeid(CMidiTempo)},
      {255, 84, typeid(CMidiMetaSMPTE)},
      {255, 88, typeid(CMidiTimeSignature)},
      {255, 89, typeid(CMidiMetaKeySignature)},
      {255, 0x7F, typeid(CMidiMetaData)},
  };
  for (const Case& c : cases) {
    // The event belongs to the unique_ptr and is placed in no bar, so it is freed at the end of
    // each pass.
    std::unique_ptr<CMidiTrackEvent> event = CreateEvent(5, c.status, c.kind);
    ASSERT_NE(event, nullptr) << c.status << "/" << c.kind;
    // typeid applied to a reference to a polymorphic object gives the class that was really made;
    // applied to the pointer it would give only the static type.
    const CMidiTrackEvent& made = *event;
    EXPECT_EQ(typeid(made), c.type) << c.status << "/" << c.kind;
    EXPECT_EQ(event->GetId(), 5u);
  }
  EXPECT_EQ(CreateEvent(5, 128, 0), nullptr);
  // A status of no class inserts nothing.
  const size_t events = Measure(1)->GetEvents().size();
  // This is the only step the test runs, so an undo count of zero below shows that a refused
  // insertion is not recorded.
  EXPECT_FALSE(Run(std::make_unique<COpMidiEventIns>(Measure(1), root->NewObjectId(), 10, 128, 0)));
  EXPECT_EQ(Measure(1)->GetEvents().size(), events);
  EXPECT_EQ(History().GetUndoCount(), 0u);
}

// A deleted event comes back on undo as the same class with its id, tick
// and values (written as a file would hold them).
TEST_F(MidiOperations, DeletedEventsComeBackWhole) {
  auto id = [&] { return root->NewObjectId(); };
  std::vector<CMidiTrackEvent*> events;
  auto* controller = Placed(new CMidiControlEvent(id()), 1, 30);
  // 8197 is 64 * 128 + 5 and does not fit 7 bits, so the byte comparison also covers the part a
  // single 7-bit value would lose.
  controller->SetControllerValue(1, 8197);
  controller->SetInstrument(piano);
  events.push_back(controller);
  auto* pressure = Placed(new CMidiKeyPressure(id()), 1, 40);
  pressure->SetKey(61);
  pressure->SetPressure(70);
  pressure->SetInstrument(piano);
  events.push_back(pressure);
  auto* bend = Placed(new CMidiPitchBend(id()), 1, 50);
  bend->SetBend(-1000);
  bend->SetInstrument(piano);
  events.push_back(bend);
  auto* note = Placed(new CMidiNote(id(), 64, 90, 0, 0), 1, 60);
  note->SetInstrument(piano);
  // From tick 60 the note has 420 ticks left in its bar; the other 180 of its 600 go to a tied
  // note in the next bar. Deleting and restoring it therefore touches two bars.
  Track()->SetNoteLength(note, 600);
  const uint32_t noteId = note->GetId();
  events.push_back(note);
  auto* tempo = Placed(new CMidiTempo(id()), 1, 70);
  tempo->SetMicrosecondsPerQuarter(300000);
  events.push_back(tempo);
  auto* text = Placed(new CMidiLyricText(id()), 1, 80);
  text->SetMetaText("la");
  events.push_back(text);
  auto* key = Placed(new CMidiMetaKeySignature(id()), 1, 90);
  key->SetKeyAndMode(-3, 1);
  events.push_back(key);
  auto* smpte = Placed(new CMidiMetaSMPTE(id()), 1, 100);
  smpte->SetSmpte(0x01020304, 9);
  events.push_back(smpte);
  auto* exclusive = Placed(new CMidiSysExEvent(id()), 1, 110);
  exclusive->SetData({0x41, 0x10, 0xF7});
  events.push_back(exclusive);
  auto* number = Placed(new CMidiMetaNumber(id(), 1, 33), 1, 120);
  number->SetValue(2);
  events.push_back(number);
  auto* data = Placed(new CMidiMetaData(id(), 0x7F), 1, 130);
  data->SetData({9, 8});
  events.push_back(data);

  for (CMidiTrackEvent* event : events) {
    // Class, id, tick and bytes are read before the deletion, since the event pointer is not used
    // after it. The type reference may outlive the event because it refers to static data of the
    // program.
    const std::type_info& type = typeid(*event);
    const uint32_t eventId = event->GetId();
    const int32_t tick = event->GetTick();
    const Bytes bytes = MidiOpsBytesOf(*event);
    SCOPED_TRACE(type.name());
    // Called without Run: no Begin or End surrounds it here, yet the next Undo must find a
    // complete step.
    event->DeleteUndoable(Transaction());
    ASSERT_EQ(Measure(1)->FindEventById(eventId), nullptr);
    ASSERT_TRUE(History().Undo());
    CMidiTrackEvent* back = Measure(1)->FindEventById(eventId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), type);
    EXPECT_EQ(back->GetTick(), tick);
    EXPECT_EQ(MidiOpsBytesOf(*back), bytes);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Measure(1)->FindEventById(eventId), nullptr);
    // Leaves the event restored, so the bar is full again for the next pass and the note can be
    // examined after the loop.
    ASSERT_TRUE(History().Undo());
  }
  // The note's tied piece in the next bar came back with it.
  auto* noteBack = dynamic_cast<CMidiNote*>(Measure(1)->FindEventById(noteId));
  ASSERT_NE(noteBack, nullptr);
  // The total of 600 is reached only when the piece in the next bar is linked again; the first
  // piece alone holds 420.
  EXPECT_EQ(noteBack->GetTiedLength(0), 600);
}

TEST_F(MidiOperations, StructureStepsInvertAndFailOnceTheirPathIsGone) {
  // `step` is a function so that the operation is built when its row runs, with the bars as they
  // are then. `count` reads the number that the step changes by `change`.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<COperation>()> step;
    std::function<int()> count;
    int change;
  };
  const Case cases[] = {
      {"track insert", [&] { return std::make_unique<COpMidiTrackIns>(part, root->NewObjectId(), 1, "Viola"); },
       [&] { return part->GetTrackCount(); }, 1},
      {"bar insert", [&] { return std::make_unique<COpMidiSystemIns>(part, root->NewObjectId(), 1); },
       [&] { return part->GetSystemCount(); }, 1},
      {"bar delete", [&] { return std::make_unique<COpMidiSystemDel>(part->GetSystem(2)); },
       [&] { return part->GetSystemCount(); }, -1},
      {"measure delete", [&] { return std::make_unique<COpMidiMeasureDel>(Measure(1)); },
       [&] { return Track()->GetMeasureCount(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.count();
    ASSERT_TRUE(Run(c.step()));
    EXPECT_EQ(c.count(), before + c.change);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(c.count(), before);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(c.count(), before + c.change);
    // Undone once more so that the next row starts from the same structure; deleting bar 2, for
    // example, needs all three bars to be there.
    ASSERT_TRUE(History().Undo());
  }
  // A step on a part that is gone changes nothing.
  auto late = std::make_unique<COpMidiSystemIns>(part, root->NewObjectId(), 0);
  // The operation had to be built first, while `part` still existed. Nothing after this line uses
  // the part or its track.
  root->RemoveAllParts();
  EXPECT_FALSE(Run(std::move(late)));
}

TEST_F(MidiOperations, AMetreStepOnATimeSignatureEventChangesItsBarAndTheBarsAfter) {
  auto* metre = Placed(new CMidiTimeSignature(root->NewObjectId()), 1, 0);
  // 3/4 at 120 ticks per quarter makes the second bar 360 ticks long. It still starts at 480, so
  // the third bar moves from 960 to 840.
  ASSERT_TRUE(Run(std::make_unique<COpMidiTimeSignatureChg>(metre, TMidiBarValues{3, 4, 24, 8, 1})));
  EXPECT_EQ(part->GetSystem(1)->GetNumerator(), 3);
  EXPECT_EQ(part->GetSystem(2)->GetStartTick(), 480 + 360);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(part->GetSystem(1)->GetNumerator(), 4);
  EXPECT_EQ(part->GetSystem(2)->GetStartTick(), 960);
  // Once the event is gone the step finds no bar.
  auto late = std::make_unique<COpMidiTimeSignatureChg>(metre, TMidiBarValues{2, 4, 24, 8, 1});
  ASSERT_TRUE(metre->DetachFromMeasure(Measure(1), true));
  EXPECT_FALSE(Run(std::move(late)));
  // The refused change to 2/4 must leave the bar at the 4 beats that the undo restored.
  EXPECT_EQ(part->GetSystem(1)->GetNumerator(), 4);
}

TEST_F(MidiOperations, ADivisionChangeRetimesEveryPartAndBack) {
  auto* event = Placed(new CMidiChannelPressure(root->NewObjectId()), 1, 60);
  // Four quarters of 480 ticks make a bar of 1920, so the second bar now starts there. The event
  // stays at absolute tick 480 + 60 = 540, which falls into the first bar.
  ASSERT_TRUE(Run(std::make_unique<COpMidiDivisionChg>(root, 480)));
  EXPECT_EQ(root->GetDivision(), 480);
  EXPECT_EQ(part->GetSystem(1)->GetStartTick(), 1920);
  // The event keeps its tick, now inside the first, longer bar.
  EXPECT_EQ(event->GetMeasure(), Measure(0));
  EXPECT_EQ(event->GetAbsoluteTick(), 540);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(root->GetDivision(), 120);
  EXPECT_EQ(part->GetSystem(1)->GetStartTick(), 480);
  // The bar lines are back at multiples of 480, so absolute tick 540 is again tick 60 of the
  // second bar, and the event has to change bars a second time.
  EXPECT_EQ(event->GetMeasure(), Measure(1));
  EXPECT_EQ(event->GetTick(), 60);
  // Without a MIDI model there is nothing to change.
  COpMidiDivisionChg orphan(nullptr, 120, 240);
  // Applied directly and not through Run, so the result is the operation's own answer and the
  // history is not involved.
  EXPECT_FALSE(orphan.Apply());
}

}  // namespace
