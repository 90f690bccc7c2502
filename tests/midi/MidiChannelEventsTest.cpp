/*
 * Exercises MIDI track events from three sides: the bytes and packed messages they give, their
 * ties to instrument, track and bar, and the way recorded edits go back and come again. The
 * fixture supplies two bars, an instrument and an undo history. Placed puts an event into the
 * first bar, so that edits through Transaction() can be reversed through History(); events built
 * on the stack stay outside the document. Once an insertion or deletion has been undone or redone,
 * the tests look the event up by its id instead of using the old pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const CMidiTrackEvent& event) {
  CMidiByteBuffer buffer;
  // An ASSERT would return without a value, which a function with a result cannot do, so a failed
  // write is reported and the bytes gathered so far are still compared.
  EXPECT_TRUE(event.WriteMessages(buffer, 0));
  return buffer.GetBytes();
}

// The two data bytes of a short message.
std::pair<int, int> DataOf(uint32_t message) { return {(message >> 8) & 0xFF, (message >> 16) & 0xFF}; }

// Two 4/4 bars and an instrument on channel 5 of port 2.
class ChannelEvents : public ::testing::Test, protected MidiDocumentModel {
 protected:
  ChannelEvents() : MidiDocumentModel({{4, 4}, {4, 4}}) {
    piano = root->CreateInstrument();
    piano->SetChannel(5);
    piano->SetPort(2);
  }
  CMidiMeasure* Measure(int bar = 0) { return part->GetSystem(bar)->GetFirstMeasure(); }
  template <class TEvent>
  TEvent* Placed(TEvent* event, int32_t tick = 0) {
    // The first bar starts at tick 0, so the tick within the bar and the absolute tick are the
    // same number here. The position is set before the event enters the bar.
    event->SetPosition(tick, tick);
    Measure()->InsertEvent(event);
    return event;
  }

  CMidiInstrument* piano = nullptr;
};

TEST_F(ChannelEvents, ControllerValuesAreMaskedByTheirWidth) {
  struct Case {
    int32_t controller;
    int32_t value;
    int32_t stored;
    std::pair<int, int> first;
    std::pair<int, int> second;
  };
  // Controllers 1 and 7 hold 14 bits, sent as a coarse message and a fine one on the controller 32
  // higher: 8197 is 64 * 128 + 5, giving {1, 64} and {33, 5}. Controllers 64 and 42 hold 7 bits,
  // so 200 becomes 200 - 128 = 72 and both messages are alike.
  const Case cases[] = {
      {64, 200, 72, {64, 72}, {64, 72}},        {10 + 32, 100, 100, {42, 100}, {42, 100}},
      {7, 100, 100, {7, 0}, {39, 100}},         {1, 8192 + 5, 8197, {1, 64}, {33, 5}},
      {1, 0x7FFF, 0x3FFF, {1, 127}, {33, 127}},
  };
  for (const Case& c : cases) {
    CMidiControlEvent event(1);
    event.SetController(c.controller);
    event.SetValue(c.value);
    EXPECT_EQ(event.GetValue(), c.stored) << c.controller;
    EXPECT_EQ(DataOf(event.GetShortMessage(1)), c.first) << c.controller;
    EXPECT_EQ(DataOf(event.GetShortMessage(2)), c.second) << c.controller;
    // Only parts 1 and 2 are used for messages; asking for -1 gives 0, which is no message at all.
    EXPECT_EQ(event.GetShortMessage(-1), 0u);
  }
  CMidiControlEvent fine(1);
  fine.SetController(1);
  fine.SetCoarseValue(3);
  // The fine part is masked to 7 bits, so 0x85 leaves 5 and cannot spill into the coarse 3: the
  // value is 3 * 128 + 5 = 389.
  fine.SetFineValue(0x85);
  EXPECT_EQ(fine.GetValue(), 3 << 7 | 5);
}

TEST_F(ChannelEvents, AFourteenBitControllerReadsItsByteAsTheCoarsePart) {
  CMidiControlEvent modulation(1);
  // The data starts at the controller number, without a status byte. The one value byte 0x40 goes
  // to the upper 7 bits, 64 * 128 = 8192.
  CMidiByteBuffer reader(Bytes{0x01, 0x40});
  ASSERT_TRUE(modulation.ReadData(reader));
  EXPECT_EQ(modulation.GetValue(), 8192);
  EXPECT_EQ(modulation.GetCoarsePart(), 64);
  EXPECT_EQ(modulation.GetFinePart(), 0);
  // With a fine part of 0 a single message is written, and without an instrument the channel bits
  // stay 0.
  EXPECT_EQ(Written(modulation), (Bytes{0xB0, 0x01, 0x40}));
  // The controller number is there but its value is not, so reading has to report failure.
  CMidiByteBuffer shortOne(Bytes{0x07});
  EXPECT_FALSE(modulation.ReadData(shortOne));
}

TEST_F(ChannelEvents, TheVolumeOfAMutedInstrumentIsWrittenAsNothingButStillSent) {
  auto* volume = Placed(new CMidiControlEvent(root->NewObjectId()));
  volume->SetInstrument(piano);
  volume->SetCoarseValue(kMidiControllerVolume, 100);
  EXPECT_EQ(Written(*volume), (Bytes{0xB5, 7, 100}));
  piano->SetMute(true);
  // Muting changes only what is written: the value byte turns to 0, but the event keeps its 100,
  // as the short message shows.
  EXPECT_EQ(Written(*volume), (Bytes{0xB5, 7, 0}));
  // From the top byte down, the packed message holds the port, the value, the controller and the
  // status with its channel.
  EXPECT_EQ(volume->GetShortMessage(1), 0x02u << 24 | 100u << 16 | 7u << 8 | 0xB5u);
}

TEST_F(ChannelEvents, PitchBendAndPressureBytes) {
  struct Case {
    int32_t bend;
    std::pair<int, int> data;
  };
  // The bend is centred on 0 but travels as bend + 8192, low 7 bits first: -1 becomes 8191 = 63 *
  // 128 + 127, so the bytes are 127 and 63. Reading them must give the signed value back.
  for (const Case& c : {Case{0, {0, 64}}, Case{-8192, {0, 0}}, Case{8191, {127, 127}}, Case{-1, {127, 63}}}) {
    CMidiPitchBend bend(1);
    bend.SetBend(c.bend);
    EXPECT_EQ(DataOf(bend.GetShortMessage(1)), c.data) << c.bend;
    EXPECT_EQ(Written(bend), (Bytes{0xE0, static_cast<uint8_t>(c.data.first), static_cast<uint8_t>(c.data.second)}));
    CMidiPitchBend read(2);
    CMidiByteBuffer reader(Bytes{static_cast<uint8_t>(c.data.first), static_cast<uint8_t>(c.data.second)});
    ASSERT_TRUE(read.ReadData(reader));
    EXPECT_EQ(read.GetBend(), c.bend);
  }

  auto* key = Placed(new CMidiKeyPressure(root->NewObjectId()));
  // Transposition is added on output and the sum is held at the top of the MIDI range: 125 + 5 =
  // 130 goes out as 127.
  piano->SetTransposition(5);
  key->SetInstrument(piano);
  key->SetKey(125);
  key->SetPressure(30);
  EXPECT_EQ(Written(*key), (Bytes{0xA5, 127, 30}));
  EXPECT_EQ(DataOf(key->GetShortMessage(1)), std::make_pair(127, 30));
  // Keys are clamped and not masked as controller values are; masking 200 would leave 72.
  key->SetKey(200);
  EXPECT_EQ(key->GetKey(), 127);

  CMidiChannelPressure pressure(1);
  pressure.SetPressure(90);
  EXPECT_EQ(Written(pressure), (Bytes{0xD0, 90}));
  CMidiProgramChange program(1);
  CMidiByteBuffer empty;
  EXPECT_FALSE(program.ReadData(empty));
}

TEST_F(ChannelEvents, WithoutAnInstrumentTheStatusIsBareAndTheChannelNone) {
  CMidiControlEvent event(1);
  // The bare status has neither port nor channel bits. With the instrument, port 2 goes into the
  // top byte and channel 5 into the low four bits.
  EXPECT_EQ(event.GetStatus(1), kMidiControlChange);
  EXPECT_EQ(event.GetChannel(), -1);
  event.SetInstrument(piano);
  EXPECT_EQ(event.GetStatus(1), 0x020000B5);
  EXPECT_EQ(event.GetChannel(), 5);
}

TEST_F(ChannelEvents, SettingTheSameInstrumentTwiceKeepsTheCounts) {
  auto* event = Placed(new CMidiPitchBend(root->NewObjectId()));
  event->SetInstrument(piano);
  const int uses = piano->GetUseCount();
  // The instrument counts its uses and the track counts them per instrument, so a repeated
  // assignment must leave both numbers alone.
  const int trackUses = part->GetFirstTrack()->GetInstrumentUseCount(piano);
  event->SetInstrument(piano);
  EXPECT_EQ(piano->GetUseCount(), uses);
  EXPECT_EQ(part->GetFirstTrack()->GetInstrumentUseCount(piano), trackUses);
  event->SetInstrument(nullptr);
  EXPECT_EQ(piano->GetUseCount(), uses - 1);
}

TEST_F(ChannelEvents, AMoveToTheCurrentTickRecordsNothing) {
  auto* event = Placed(new CMidiChannelPressure(root->NewObjectId()), 100);
  // A move that changes nothing must not leave an empty undo step, which would make the user undo
  // twice to see an effect.
  event->SetTimeUndoable(Transaction(), event->GetAbsoluteTick());
  EXPECT_EQ(History().GetUndoCount(), 0u);
  // Tick 600 lies in the second bar, 120 past its start, so the move also takes the event over a
  // bar line.
  event->SetTimeUndoable(Transaction(), 600);
  EXPECT_EQ(History().GetUndoCount(), 1u);
  EXPECT_EQ(event->GetAbsoluteTick(), 600);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(event->GetAbsoluteTick(), 100);
}

TEST_F(ChannelEvents, AChannelChangeTakesTheFirstInstrumentOnItOrMakesOne) {
  auto* event = Placed(new CMidiPitchBend(root->NewObjectId()));
  event->SetInstrument(piano);
  // The piano is already on channel 5 and is kept. Nothing is on channel 9, so the next call has
  // to make an instrument, and one undo brings the piano back.
  event->SetChannelUndoable(Transaction(), 5);
  EXPECT_EQ(event->GetInstrument(), piano);
  event->SetChannelUndoable(Transaction(), 9);
  ASSERT_NE(event->GetInstrument(), nullptr);
  EXPECT_NE(event->GetInstrument(), piano);
  EXPECT_EQ(event->GetChannel(), 9);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(event->GetInstrument(), piano);

  // Outside any document there is no instrument to take.
  CMidiPitchBend loose(1);
  loose.SetInstrument(piano);
  loose.SetChannelUndoable(DirectTransaction(), 9);
  EXPECT_EQ(loose.GetInstrument(), piano);
}

// Each change recorded through the transaction goes back on undo and comes
// again on redo.
TEST_F(ChannelEvents, ValueChangesAreUndoneAndRedone) {
  struct Case {
    const char* name;
    std::function<void(CEditTransaction&)> change;
    std::function<int64_t()> value;
  };
  auto* control = Placed(new CMidiControlEvent(root->NewObjectId()));
  control->SetControllerValue(10, 64);
  auto* bend = Placed(new CMidiPitchBend(root->NewObjectId()));
  auto* key = Placed(new CMidiKeyPressure(root->NewObjectId()));
  auto* program = Placed(new CMidiProgramChange(root->NewObjectId()));
  auto* note = Placed(new CMidiNote(root->NewObjectId(), 60, 80, 0, 100));
  auto* number = Placed(new CMidiMetaNumber(root->NewObjectId(), 0, kMidiMetaSequenceNumber));
  auto* smpte = Placed(new CMidiMetaSMPTE(root->NewObjectId()));
  auto* data = Placed(new CMidiMetaData(root->NewObjectId(), 127));
  auto* sysex = Placed(new CMidiSysCommon(root->NewObjectId(), 242));
  auto* name = Placed(new CMidiInstrumentNameText(root->NewObjectId()));
  // Each row pairs a recorded edit with a reader that folds the edited state into one number. The
  // readers go through the same event pointers after undo and redo, so these edits have to change
  // the events in place.
  const Case cases[] = {
      {"controller", [&](CEditTransaction& t) { control->SetControllerValueUndoable(t, 10, 20); },
       [&] { return control->GetValue(); }},
      {"bend", [&](CEditTransaction& t) { bend->SetBendUndoable(t, -300); }, [&] { return bend->GetBend(); }},
      {"key", [&](CEditTransaction& t) { key->SetKeyUndoable(t, 70); }, [&] { return key->GetKey(); }},
      {"pressure", [&](CEditTransaction& t) { key->SetPressureUndoable(t, 33); }, [&] { return key->GetPressure(); }},
      {"program", [&](CEditTransaction& t) { program->SetProgramUndoable(t, 41); },
       [&] { return program->GetProgram(); }},
      {"velocity", [&](CEditTransaction& t) { note->ChangePitchVelocityUndoable(t, 60, 20); },
       [&] { return note->GetVelocity(); }},
      {"number", [&](CEditTransaction& t) { number->SetNumberUndoable(t, 9); }, [&] { return number->GetValue(); }},
      {"smpte", [&](CEditTransaction& t) { smpte->SetSmpteUndoable(t, 0x01020304, 7); },
       [&] { return int64_t{smpte->GetPackedTime()} * 100 + smpte->GetFractionalFrames(); }},
      {"data",
       [&](CEditTransaction& t) {
         data->SetDataUndoable(t, {1, 2, 3});
       },
       [&] { return static_cast<int64_t>(data->GetData().size()); }},
      {"system data",
       [&](CEditTransaction& t) {
         // The reader scales the size by 1000 and adds the type byte, so a change to either one
         // shows in the number.
         sysex->SetDataUndoable(t, {5, 6});
       },
       [&] { return static_cast<int64_t>(sysex->GetDataBytes().size() * 1000 + sysex->GetTypeByte()); }},
      {"text instrument", [&](CEditTransaction& t) { name->SetTextInstrumentUndoable(t, piano); },
       [&] { return static_cast<int64_t>(name->GetInstrument() != nullptr); }},
  };
  // The values before and after are read and not spelled out, so the first check is needed: an
  // edit without effect would otherwise pass the rest. Redo leaves each edit in place, and later
  // rows start from there.
  for (const Case& c : cases) {
    const int64_t before = c.value();
    c.change(Transaction());
    const int64_t after = c.value();
    EXPECT_NE(after, before) << c.name;
    ASSERT_TRUE(History().Undo()) << c.name;
    EXPECT_EQ(c.value(), before) << c.name;
    ASSERT_TRUE(History().Redo()) << c.name;
    EXPECT_EQ(c.value(), after) << c.name;
  }
  EXPECT_EQ(sysex->GetTypeByte(), 242);
}

TEST_F(ChannelEvents, AnInsertedEventGoesOnUndoAndComesBackWithItsValues) {
  CMidiControlEvent* event = nullptr;
  {
    // The level ends with the inner block, so the insertion is closed before Undo is called and
    // goes back as one step.
    CEditLevel level(Transaction(), 0);
    event = CMidiControlEvent::InsertControllerUndoable(Transaction(), Measure(1), piano, 120, 11, 90);
  }
  ASSERT_NE(event, nullptr);
  // The id is taken while the event is still in its bar; after undo and redo it is the way to find
  // the event again.
  const uint32_t id = event->GetId();
  EXPECT_EQ(event->GetAbsoluteTick(), 480 + 120);
  EXPECT_EQ(event->GetInstrument(), piano);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Measure(1)->FindEventById(id), nullptr);
  ASSERT_TRUE(History().Redo());
  auto* again = dynamic_cast<CMidiControlEvent*>(Measure(1)->FindEventById(id));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetController(), 11);
  EXPECT_EQ(again->GetValue(), 90);
  EXPECT_EQ(again->GetInstrument(), piano);

  // The copy takes the values but not the position: its tick counts from the start of the target
  // bar, so 5 in the first bar is absolute tick 5.
  auto* copy = dynamic_cast<CMidiControlEvent*>(again->CopyTo(Transaction(), Measure(0), 5));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetValue(), 90);
  EXPECT_EQ(copy->GetAbsoluteTick(), 5);
}

TEST_F(ChannelEvents, ADeletedEventComesBackOnUndo) {
  auto* sysex = Placed(new CMidiSysExEvent(root->NewObjectId()), 10);
  sysex->SetData({0xF7});
  const uint32_t id = sysex->GetId();
  sysex->DeleteUndoable(Transaction());
  EXPECT_EQ(Measure()->FindEventById(id), nullptr);
  ASSERT_TRUE(History().Undo());
  auto* back = dynamic_cast<CMidiSysExEvent*>(Measure()->FindEventById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetData(), Bytes{0xF7});
}

TEST_F(ChannelEvents, MetaAndSystemEventsCopyWithTheirValues) {
  auto* smpte = Placed(new CMidiMetaSMPTE(root->NewObjectId()));
  smpte->SetSmpte(0x01020304, 9);
  auto* lyric = Placed(new CMidiLyricText(root->NewObjectId()));
  lyric->SetMetaText("la");
  auto* key = Placed(new CMidiMetaKeySignature(root->NewObjectId()));
  key->SetKeyAndMode(-2, 1);
  auto* common = Placed(new CMidiSysCommon(root->NewObjectId(), 243));
  common->SetData({0x05});

  auto* smpteCopy = dynamic_cast<CMidiMetaSMPTE*>(smpte->CopyTo(Transaction(), Measure(1), 30));
  ASSERT_NE(smpteCopy, nullptr);
  EXPECT_EQ(smpteCopy->GetPackedTime(), 0x01020304u);
  EXPECT_EQ(smpteCopy->GetFractionalFrames(), 9);
  // The second bar starts at 480, so tick 30 within it is 510.
  EXPECT_EQ(smpteCopy->GetAbsoluteTick(), 510);
  auto* lyricCopy = dynamic_cast<CMidiLyricText*>(lyric->CopyTo(Transaction(), Measure(1), 0));
  ASSERT_NE(lyricCopy, nullptr);
  EXPECT_EQ(lyricCopy->GetMetaText(), "la");
  auto* keyCopy = dynamic_cast<CMidiMetaKeySignature*>(key->CopyTo(Transaction(), Measure(1), 0));
  ASSERT_NE(keyCopy, nullptr);
  EXPECT_EQ(keyCopy->GetKey(), -2);
  EXPECT_EQ(keyCopy->GetMode(), 1);
  auto* commonCopy = dynamic_cast<CMidiSysCommon*>(common->CopyTo(Transaction(), Measure(1), 0));
  ASSERT_NE(commonCopy, nullptr);
  EXPECT_EQ(commonCopy->GetTypeByte(), 243);
  EXPECT_EQ(commonCopy->GetData(), Bytes{0x05});
  // An end of track cannot be copied. The attempt must not record a step either, or the four undos
  // below would not reach the SMPTE copy.
  EXPECT_EQ(CMidiMetaEOT(1).CopyTo(Transaction(), Measure(1), 0), nullptr);

  const uint32_t id = smpteCopy->GetId();
  // Steps go back in reverse order of copying, so the SMPTE copy, made first, disappears last and
  // is the first to return on redo.
  ASSERT_TRUE(History().Undo());  // the system message
  ASSERT_TRUE(History().Undo());  // the key
  ASSERT_TRUE(History().Undo());  // the lyric
  ASSERT_TRUE(History().Undo());  // the SMPTE offset
  EXPECT_EQ(Measure(1)->FindEventById(id), nullptr);
  ASSERT_TRUE(History().Redo());
  auto* again = dynamic_cast<CMidiMetaSMPTE*>(Measure(1)->FindEventById(id));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetFractionalFrames(), 9);

  // Sharps and mode are edited separately, each leaving the other alone; together they turn two
  // flats in minor into four sharps in major.
  key->SetSharpsUndoable(Transaction(), 4);
  key->SetModeUndoable(Transaction(), 0);
  EXPECT_EQ(key->GetKey(), 4);
  EXPECT_EQ(key->GetMode(), 0);
}

TEST_F(ChannelEvents, ADeletedInstrumentNameGetsItsInstrumentBack) {
  auto* name = Placed(new CMidiInstrumentNameText(root->NewObjectId()));
  name->SetInstrument(piano);
  const uint32_t id = name->GetId();
  name->DeleteUndoable(Transaction());
  EXPECT_EQ(Measure()->FindEventById(id), nullptr);
  // The link to the instrument is restored along with the event, yet the deletion counts as a
  // single undo step.
  EXPECT_EQ(History().GetUndoCount(), 1u);
  ASSERT_TRUE(History().Undo());
  auto* back = dynamic_cast<CMidiInstrumentNameText*>(Measure()->FindEventById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetInstrument(), piano);
}

TEST_F(ChannelEvents, TempoAndMetreLiveInTheFirstTrackAndNamesNameTheirTrack) {
  CMidiTrack* second = InsertMidiTrack(DirectTransaction(), part, 1, "");
  ASSERT_NE(second, nullptr);
  // This is the second bar as seen from the second track. Tempo and metre events attached here end
  // up in the first track's measure of the same bar.
  CMidiMeasure* lower = part->GetSystem(1)->GetTrackMeasure(second);
  auto* tempo = new CMidiTempo(root->NewObjectId());
  ASSERT_TRUE(tempo->AttachToMeasure(lower));
  EXPECT_EQ(tempo->GetMeasure(), Measure(1));
  auto* metre = new CMidiTimeSignature(root->NewObjectId());
  metre->SetTime(100);
  ASSERT_TRUE(metre->AttachToMeasure(lower));
  EXPECT_EQ(metre->GetMeasure(), Measure(1));
  // A metre applies to the whole bar, so its tick of 100 is drawn back to the bar's start.
  EXPECT_EQ(metre->GetTick(), 0);
  // Detaching is also asked of the lower measure and has to find the metre in the first track,
  // leaving the tempo beside it in place.
  EXPECT_TRUE(metre->DetachFromMeasure(lower, true));
  EXPECT_EQ(Measure(1)->FindEventById(tempo->GetId()), tempo);

  auto* name = new CMidiTrackNameText(root->NewObjectId());
  name->SetMetaText("Cello");
  ASSERT_TRUE(name->AttachToMeasure(lower));
  // Unlike tempo and metre, a name stays with the track it was attached to. It is passed on when
  // attached and at each later text change, and detaching empties the track's name.
  EXPECT_EQ(second->GetName(), "Cello");
  name->SetMetaText("Viola");
  EXPECT_EQ(second->GetName(), "Viola");
  EXPECT_TRUE(name->DetachFromMeasure(lower, true));
  EXPECT_EQ(second->GetName(), "");
}

// A score part of one staff, whose track keeps an automatic program change.
TEST(ScoreChannelEvents, AScoreTracksAutomaticProgramChangeCannotBeDeleted) {
  MidiScoreModel s{1, 1};
  CMidiTrack* track = s.part->GetGrid()->GetStaff(0)->GetMidiTrack();
  CMidiInstrument* instrument = s.doc.GetInstrumentSet().CreateInstrument();
  auto* note = new CMidiNote(s.midi->NewObjectId(), 64, 80, 0, 120);
  note->SetInstrument(instrument);
  track->GetFirstMeasure()->InsertEvent(note);
  // The test never makes a program change itself: it appears once a note with an instrument is in
  // the staff's track. The null start searches from the beginning.
  auto* change = dynamic_cast<CMidiProgramChange*>(track->FindNextEvent(nullptr, kMidiProgramChange, 0));
  ASSERT_NE(change, nullptr);
  ASSERT_TRUE(change->FollowsInstrument());
  const size_t events = track->GetFirstMeasure()->GetEvents().size();
  // The deletion is refused quietly, so both the number of events and the undo history have to
  // stay as they were.
  change->DeleteUndoable(s.doc.GetTransaction());
  EXPECT_EQ(track->GetFirstMeasure()->GetEvents().size(), events);
  EXPECT_EQ(s.doc.GetUndoHistory().GetUndoCount(), 0u);
}

}  // namespace
