/*
 * Checks how MIDI events show themselves as rows of a table and how an edit of one cell reaches
 * the event. GetColumnTitle and GetColumnText give what a cell shows; CreateParam gives an editor
 * for a column, or null where there is nothing to edit. A value enters the editor through Parse,
 * SelectEntry or SetValue, and Apply, or the event's own ApplyParam, writes it inside a
 * transaction, so that a successful edit can be undone. Columns 0 to 4 are common ground, and
 * those from 5 on depend on the event class. Events linked to a score show a voice in place of the
 * channel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiGridSettings.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"
#include "notation/NoteTestSupport.h"
#include "notation/RestChunk.h"
#include "score/model/Measure.h"

namespace {

// Two 4/4 bars at division 120 in a MIDI document with undo.
class EventColumns : public ::testing::Test, protected MidiDocumentModel {
 protected:
  // The model counts channels from 0, so the piano's channel 5 appears as 6 in the channel column.
  EventColumns() : MidiDocumentModel({{4, 4}, {4, 4}}) {
    piano = root->CreateInstrument();
    piano->SetChannel(5);
  }
  CMidiMeasure* Measure(int bar = 0) { return part->GetSystem(bar)->GetFirstMeasure(); }
  // The position is set before the insertion because the measure places an event by its time. The
  // tick counts from the start of the bar, and both times of the event get the same value.
  template <class TEvent>
  TEvent* Placed(TEvent* event, int32_t tick = 0, int bar = 0) {
    event->SetPosition(tick, tick);
    Measure(bar)->InsertEvent(event);
    return event;
  }
  // Pitch 60 and velocity 100 are fixed, and the note column test relies on them when it expects
  // "C-5" and "100".
  CMidiNote* Note(int32_t tick, int32_t length) {
    auto* note = Placed(new CMidiNote(root->NewObjectId(), 60, 100, tick, length), tick);
    note->SetInstrument(piano);
    return note;
  }

  MidiGridSettings settings{1, 1};
  CMidiInstrument* piano = nullptr;
};

TEST_F(EventColumns, TitlesAndStatusNamesFollowTheEventClass) {
  auto* pressure = Placed(new CMidiChannelPressure(root->NewObjectId()));
  // The parameter titles run on to P5 although this event has six columns, 0 to 5. A title
  // therefore does not prove that a column can be edited, and column 10 lies past the last title.
  const std::vector<std::string> titles = {"Status", "Channel", "Time", "Duration", "Pitch",
                                           "Pressure", "P2", "P3", "P4", "P5", ""};
  for (int column = 0; column <= 10; ++column) EXPECT_EQ(pressure->GetColumnTitle(column), titles[column]);
  EXPECT_EQ(pressure->GetColumnText(0, 1), "Channel Presure");
  EXPECT_EQ(pressure->GetParamCount(), 6);
  EXPECT_EQ(Note(0, 10)->GetColumnText(0, 1), "Note On");
  EXPECT_EQ(Note(0, 10)->GetColumnTitle(5), "Velocity");
  // The status is fixed by the class, and a pressure event has no duration, so neither column
  // gives an editor.
  EXPECT_EQ(pressure->CreateParam(0), nullptr);
  EXPECT_EQ(pressure->CreateParam(3), nullptr);
}

TEST_F(EventColumns, SeventeenInTheChannelColumnOfAnEventWithoutTwinSetsChannelOne) {
  auto* pressure = Placed(new CMidiChannelPressure(root->NewObjectId()));
  pressure->SetInstrument(piano);
  // The text comes from the instrument: the event has no channel of its own yet, and 5 + 1 gives
  // "6".
  EXPECT_EQ(pressure->GetColumnText(1, 1), "6");
  // Without a twin in a score the column means a channel, and 17 wraps round the sixteen channels:
  // 17 mod 16 = 1.
  CMidiNumericParam seventeen(17, pressure, 1, "");
  ASSERT_TRUE(pressure->ApplyParam(Transaction(), &seventeen));
  EXPECT_EQ(pressure->GetChannel(), 1);
  ASSERT_TRUE(History().Undo());
  // Undo has to bring back the same instrument object, not merely an equal channel number.
  EXPECT_EQ(pressure->GetInstrument(), piano);
  // The kind of the parameter counts, not its content: a string is refused here even though "1"
  // reads as a number.
  CMidiStringParam wrongKind("1", pressure, 1, "");
  EXPECT_FALSE(pressure->ApplyParam(Transaction(), &wrongKind));
}

TEST_F(EventColumns, TheTimeColumnMovesTheEventAndASecondApplyDoesNothing) {
  auto* pressure = Placed(new CMidiChannelPressure(root->NewObjectId()), 10);
  std::unique_ptr<CMidiParam> time = pressure->CreateParam(2);
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->Format(), "10");
  // A 4/4 bar at division 120 has 4 * 120 = 480 ticks, so tick 500 lies 20 ticks into the second
  // bar. The event must change its measure as well as its time.
  ASSERT_TRUE(time->Parse("500"));
  ASSERT_TRUE(time->Apply(Transaction()));
  EXPECT_EQ(pressure->GetMeasure(), Measure(1));
  EXPECT_EQ(pressure->GetAbsoluteTick(), 500);
  // A successful Apply makes the written value the editor's new starting point. The second call
  // finds no difference, returns false and leaves the undo count at one.
  EXPECT_FALSE(time->IsChanged());
  EXPECT_FALSE(time->Apply(Transaction()));
  EXPECT_EQ(History().GetUndoCount(), 1u);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(pressure->GetAbsoluteTick(), 10);
  // An event outside a measure has no bar to move from, so it gets no time editor. It stays in a
  // unique_ptr because no measure takes it.
  auto loose = std::make_unique<CMidiChannelPressure>(1);
  EXPECT_EQ(loose->CreateParam(2), nullptr);
}

TEST_F(EventColumns, NoteColumnsEditDurationPitchAndVelocity) {
  CMidiNote* note = Note(0, 300);
  EXPECT_EQ(note->GetColumnText(3, 0), "300");
  EXPECT_EQ(note->GetColumnText(4, 0), "C-5");
  EXPECT_EQ(note->GetColumnText(5, 0), "100");

  std::unique_ptr<CMidiParam> duration = note->CreateParam(3);
  // The note starts at 0 and its bar ends at 480, so a length of 600 cannot fit in one note. The
  // edit has to tie on a second note for the remaining 120 ticks, and GetTiedLength adds up the
  // chain.
  ASSERT_TRUE(duration->Parse("600"));
  ASSERT_TRUE(duration->Apply(Transaction()));
  EXPECT_EQ(note->GetTiedLength(0), 600);
  ASSERT_NE(note->GetNextTied(), nullptr);

  std::unique_ptr<CMidiParam> pitch = note->CreateParam(4);
  // The pitch list runs downwards from 127, so pitch p is entry 127 - p. Entry 63 selects pitch
  // 64.
  ASSERT_TRUE(pitch->SelectEntry(127 - 64));
  ASSERT_TRUE(pitch->Apply(Transaction()));
  EXPECT_EQ(note->GetPitch(), 64);

  std::unique_ptr<CMidiParam> velocity = note->CreateParam(5);
  ASSERT_TRUE(velocity->Parse("30"));
  ASSERT_TRUE(velocity->Apply(Transaction()));
  EXPECT_EQ(note->GetVelocity(), 30);
  EXPECT_FALSE(velocity->Apply(Transaction()));
  // Duration, pitch and velocity made one undo step apiece; the repeated velocity edit added none.
  EXPECT_EQ(History().GetUndoCount(), 3u);

  // The end of the chain turns a new time into a new length of its head.
  CMidiDurationEndEvent* end = note->GetLastTied()->GetEndEvent();
  ASSERT_NE(end, nullptr);
  // The end event is edited in its time column like other events, but its new time is measured
  // against the head. The head starts at 0, so time 200 means length 200, which fits the first bar
  // again and makes the tied note disappear.
  CMidiTimeParam endTime(end, 2);
  endTime.SetValue(200);
  ASSERT_TRUE(end->ApplyParam(Transaction(), &endTime));
  EXPECT_EQ(note->GetTiedLength(0), 200);
  EXPECT_EQ(note->GetNextTied(), nullptr);
}

TEST_F(EventColumns, VelocitiesShowAsPercentagesWhenTheSettingIsZero) {
  // The object is not passed to a call, so the expected text depends on its construction alone.
  // Velocity 64 is 50 % of 128 and 50.4 % of 127, which both give 50 as a whole number.
  MidiGridSettings percent(1, 0);
  CMidiNote* note = Note(0, 10);
  note->SetVelocities(64, 64, false);
  EXPECT_EQ(note->GetColumnText(5, 1), "50 %");
}

TEST_F(EventColumns, ControllerColumnsSplitFourteenBitValues) {
  auto* modulation = Placed(new CMidiControlEvent(root->NewObjectId()));
  // The first byte is the controller, the second its value. Controller 1 has a fine part, so the
  // value 64 lands in the upper seven bits and the row gains a seventh column for the lower seven.
  CMidiByteBuffer bytes(std::vector<uint8_t>{1, 64});
  ASSERT_TRUE(modulation->ReadData(bytes));
  EXPECT_EQ(modulation->GetParamCount(), 7);
  EXPECT_EQ(modulation->GetColumnText(0, 1), "@ Modulation");
  EXPECT_EQ(modulation->GetColumnTitle(5), "MSB");
  EXPECT_EQ(modulation->GetColumnText(5, 1), "64");
  EXPECT_EQ(modulation->GetColumnTitle(6), "LSB");
  EXPECT_EQ(modulation->GetColumnText(6, 1), "0");
  std::unique_ptr<CMidiParam> fine = modulation->CreateParam(6);
  ASSERT_TRUE(fine->Parse("5"));
  ASSERT_TRUE(fine->Apply(Transaction()));
  // The shift binds tighter than the or: 64 * 128 + 5 = 8197. Editing the LSB must leave the MSB
  // alone.
  EXPECT_EQ(modulation->GetValue(), 64 << 7 | 5);
  std::unique_ptr<CMidiParam> coarse = modulation->CreateParam(5);
  ASSERT_TRUE(coarse->Parse("1"));
  ASSERT_TRUE(coarse->Apply(Transaction()));
  // The other half is kept as well: 1 * 128 + 5 = 133, with the 5 from the edit before.
  EXPECT_EQ(modulation->GetValue(), 1 << 7 | 5);

  auto* pedal = Placed(new CMidiControlEvent(root->NewObjectId()));
  // Controller 64 has no fine part, so its value is a single column and column 6 gives no editor.
  pedal->SetControllerValue(64, 127);
  EXPECT_EQ(pedal->GetParamCount(), 6);
  EXPECT_EQ(pedal->GetColumnTitle(5), "Value");
  EXPECT_EQ(pedal->GetColumnText(0, 1), "@ Damper pedal");
  EXPECT_EQ(pedal->CreateParam(6), nullptr);
}

TEST_F(EventColumns, MetaEventsNameTheirTypesAndEditTheirValues) {
  auto* tempo = Placed(new CMidiTempo(root->NewObjectId()));
  EXPECT_EQ(tempo->GetColumnText(0, 1), "# Tempo");
  EXPECT_EQ(tempo->GetColumnTitle(5), "Tempo");
  EXPECT_EQ(tempo->GetColumnText(5, 1), "120");
  std::unique_ptr<CMidiParam> bpm = tempo->CreateParam(5);
  ASSERT_TRUE(bpm->Parse("60"));
  ASSERT_TRUE(bpm->Apply(Transaction()));
  // 60 beats a minute make one beat a second, which is 1000000 microseconds.
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 1000000);
  // A tempo of zero has no finite beat length, so the event itself refuses the value.
  CMidiNumericParam none(0, tempo, 5, "");
  EXPECT_FALSE(tempo->ApplyParam(Transaction(), &none));

  CMidiMetaData sequencer(1, 127);
  CMidiMetaData unknown(2, 10);
  EXPECT_EQ(sequencer.GetColumnText(0, 1), "# Sequencer Specyfic");
  EXPECT_EQ(unknown.GetColumnText(0, 1), "# Undefined");
  EXPECT_EQ(unknown.GetColumnTitle(5), "Value");
  EXPECT_EQ(unknown.GetColumnText(5, 1), "");

  auto* key = Placed(new CMidiMetaKeySignature(root->NewObjectId()));
  // Negative keys count flats and mode 1 is minor, which gives the texts "3 b" and "minor".
  key->SetKeyAndMode(-3, 1);
  EXPECT_EQ(key->GetColumnText(5, 1), "3 b");
  EXPECT_EQ(key->GetColumnText(6, 1), "minor");
  std::unique_ptr<CMidiParam> sharps = key->CreateParam(5);
  // The list begins at seven flats, so an entry is the key plus 7: entry 9 means 9 - 7 = 2 sharps.
  // The mode stays as it was.
  ASSERT_TRUE(sharps->SelectEntry(9));
  ASSERT_TRUE(sharps->Apply(Transaction()));
  EXPECT_EQ(key->GetKey(), 2);
  EXPECT_EQ(key->GetMode(), 1);

  auto* text = Placed(new CMidiMetaText(root->NewObjectId(), kMidiMetaMarker));
  std::unique_ptr<CMidiParam> words = text->CreateParam(5);
  EXPECT_FALSE(words->Apply(Transaction())) << "an unchanged text changes nothing";
  ASSERT_TRUE(words->Parse("Coda"));
  ASSERT_TRUE(words->Apply(Transaction()));
  EXPECT_EQ(text->GetMetaText(), "Coda");

  auto* smpte = Placed(new CMidiMetaSMPTE(root->NewObjectId()));
  EXPECT_EQ(smpte->GetParamCount(), 10);
  std::unique_ptr<CMidiParam> minutes = smpte->CreateParam(6);
  // A value out of range is accepted and limited, not refused: 75 becomes 59, and nothing is
  // carried into column 5.
  ASSERT_TRUE(minutes->Parse("75"));
  ASSERT_TRUE(minutes->Apply(Transaction()));
  EXPECT_EQ(smpte->GetColumnText(6, 1), "59");
  EXPECT_EQ(smpte->GetColumnText(5, 1), "0");
}

TEST_F(EventColumns, TheTimeSignatureEditsItsBar) {
  CMidiTimeSignature* metre = part->GetSystem(1)->GetTimeSignatureEvent();
  // The second bar repeats the metre of the first and may have no event of its own, so the test
  // falls back to the event of the first bar.
  if (!metre) metre = part->GetFirstSystem()->GetTimeSignatureEvent();
  ASSERT_NE(metre, nullptr);
  EXPECT_EQ(metre->GetParamCount(), 9);
  EXPECT_EQ(metre->GetColumnTitle(6), "Denominator");
  std::unique_ptr<CMidiParam> denominator = metre->CreateParam(6);
  // The entry is the power of two, so entry 3 gives 2^3 = 8, while the numerator keeps its 4.
  ASSERT_TRUE(denominator->SelectEntry(3));
  ASSERT_TRUE(denominator->Apply(Transaction()));
  EXPECT_EQ(metre->GetColumnText(6, 1), "8");
  EXPECT_EQ(metre->GetColumnText(5, 1), "4");
}

TEST_F(EventColumns, SystemExclusiveBytesShowAndEditAsHexadecimal) {
  auto* sysex = Placed(new CMidiSysExEvent(root->NewObjectId()));
  sysex->SetData({0x7E, 0x7F, 0x09, 0x01, 0xF7});
  EXPECT_EQ(sysex->GetColumnText(0, 1), "System Exclusive");
  EXPECT_EQ(sysex->GetColumnTitle(5), "SysEx data");
  // A blank follows the last byte too. Parsing does not need it, and the new data may have another
  // length than the old.
  EXPECT_EQ(sysex->GetColumnText(5, 1), "7E 7F 09 01 F7 ");
  std::unique_ptr<CMidiParam> data = sysex->CreateParam(5);
  ASSERT_TRUE(data->Parse("F0 F7"));
  ASSERT_TRUE(data->Apply(Transaction()));
  EXPECT_EQ(sysex->GetData(), (std::vector<uint8_t>{0xF0, 0xF7}));

  auto* song = Placed(new CMidiSysCommon(root->NewObjectId(), 242));
  song->SetData({0x10, 0x00});
  EXPECT_EQ(song->GetColumnText(0, 1), "Song Position");
  EXPECT_EQ(song->GetColumnText(5, 1), "10 00 ");
  std::unique_ptr<CMidiParam> position = song->CreateParam(5);
  ASSERT_TRUE(position->Parse("20 01"));
  ASSERT_TRUE(position->Apply(Transaction()));
  // The status byte 242 is kept apart from the data: the column leaves it out, and an edit
  // replaces the two data bytes alone.
  EXPECT_EQ(song->GetTypeByte(), 242);
  EXPECT_EQ(song->GetData(), (std::vector<uint8_t>{0x20, 0x01}));
}

TEST(ScoreEventColumns, AnEventOfAScoreMeasureShowsItsVoice) {
  MidiScoreModel s{1, 1};
  MidiGridSettings settings(1, 1);
  CStaff* staff = s.part->GetGrid()->GetStaff(0);
  CMidiMeasure* measure = staff->GetMidiTrack()->GetFirstMeasure();
  // The event finds its voice through the score, so the MIDI measure needs a score measure; the
  // link is made here if the model has none yet.
  if (!measure->GetScoreMeasure()) staff->GetFirstMeasure()->SetMidiObject(measure);
  auto* pressure = new CMidiChannelPressure(s.midi->NewObjectId());
  measure->InsertEvent(pressure);
  CRestChunk rest(s.doc.NewObjectId(), 4, 0);
  rest.SetVoice(2);
  rest.SetMidiObject(pressure);
  EXPECT_EQ(pressure->GetColumnTitle(1), "Voice");
  EXPECT_EQ(pressure->GetChannel(), 2);
  EXPECT_EQ(pressure->GetColumnText(1, 1), "3");
  std::unique_ptr<CMidiParam> voice = pressure->CreateParam(1);
  auto* channel = dynamic_cast<CMidiChannelParam*>(voice.get());
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->IsVoiceMode());
  // The value counts from 0 and is also the index into the entries, so voice 2 is shown as "  3".
  EXPECT_EQ(channel->GetValue(), 2);
  EXPECT_EQ(channel->GetEntries(), (std::vector<std::string>{"  1", "  2", "  3", "  4"}));
  // The rest is destroyed before the model that owns the event, so the link is cut while both
  // still exist.
  rest.SetMidiObject(nullptr);
}

}  // namespace

namespace {

// The voice column of a note whose twin is a head of a chord.
class NoteVoice : public ::testing::Test {
 protected:
  NoteVoice() { column = d.Column(0); }
  // Builds the parameter by hand, so that a test can also pass a voice number that the column's
  // list does not offer.
  bool ApplyVoice(CMidiNote& note, int32_t voice) {
    CMidiNumericParam param(voice, &note, 1, "");
    return note.ApplyParam(d.Undoable(), &param);
  }

  ChordDocument d;
  CVerticalEventChunk* column = nullptr;
};

TEST_F(NoteVoice, AHeadMovesToAChordOfTheNewVoiceAndBackOnUndo) {
  CStemChunk* chord = d.Chord(column, 4, {0x88000, 0x88004});
  CNoteChunk* head = chord->HeadAt(1);
  CMidiNote note(1, 64, 90, 0, 120);
  head->SetMidiObject(&note);
  // Voices wrap round four as channels do round sixteen: 5 mod 4 = 1. Voice 1 has no chord yet, so
  // one is made with the same duration code and takes over this head.
  ASSERT_TRUE(ApplyVoice(note, 5));
  auto* moved = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(1));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(head->GetStem(), moved);
  EXPECT_EQ(moved->GetDurationCode(), 4);
  EXPECT_EQ(chord->GetHeadCount(), 1);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(head->GetStem(), chord);
  EXPECT_EQ(chord->GetHeadCount(), 2);
  // Undo must remove the new chord too, not leave it empty in voice 1.
  EXPECT_EQ(column->GetVoiceChunk(1), nullptr);
  // The note lives on the stack and ends with this test body, but the head lives on in the
  // fixture's document, so the link has to go first.
  head->SetMidiObject(nullptr);
}

TEST_F(NoteVoice, ALoneHeadTakesItsChordAlong) {
  CStemChunk* chord = d.Chord(column, 4, {0x88002});
  CMidiNote note(1, 64, 90, 0, 120);
  chord->HeadAt(0)->SetMidiObject(&note);
  ASSERT_TRUE(ApplyVoice(note, 2));
  // The same chord object changes its voice. Moving just the head would leave a chord without
  // heads behind.
  EXPECT_EQ(column->GetVoiceChunk(2), chord);
  EXPECT_EQ(chord->GetVoice(), 2);
  chord->HeadAt(0)->SetMidiObject(nullptr);
}

}  // namespace
