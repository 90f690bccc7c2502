// The events the builder makes of the MIDI event chunks with one event each:
// where they sit, what they take from the chunk, and how they follow it.

#include <gtest/gtest.h>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "notation/KeySignatureChunk.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/TempoMarkChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// One quarter in chunk time. The MIDI side counts 120 ticks for the same span, so the cases below
// pair kChunkQuarter with tick 120 and 3 * kChunkQuarter with tick 360.
constexpr int32_t kChunkQuarter = 43008;

// Holds a score with its MIDI counterpart; the tests use staff 0 and bars 0 and 1. Chunks are put
// in on the score side and their events read through EventOf, or events are put in on the MIDI
// side and their chunks read back.
struct ChunkEvents : ::testing::Test {
  CMeasure* Measure(int bar) { return s.grid->GetSystem(bar)->GetMeasure(0); }
  template <class Event>
  Event* EventOf(const CMidiChunk* chunk) {
    // A failed insertion and an event of another class both end as null, so a test needs one check
    // before it uses the result.
    return chunk ? dynamic_cast<Event*>(chunk->GetMidiObject()) : nullptr;
  }
  // Each chunk gets its own id, which lets a test look it up with FindChunkById after an edit
  // without touching the old pointer.
  uint32_t NewId() { return s.doc.NewObjectId(); }

  MidiScoreModel s{1, 2};
};

}  // namespace

// Pressure, key pressure, bend and program chunks of one bar are each checked for the event they
// got. Voice 1 stands for an instrument slot of the staff, and -1 for no voice.
TEST_F(ChunkEvents, EachKindGetsOneEventAtItsTimeWithItsValuesAndVoice) {
  CStaff* staff = s.grid->GetStaff(0);
  // The slot is filled before the chunks go in, because the pressure event is expected to carry
  // the instrument of its chunk's voice.
  staff->SetSlotInstrument(s.midi->CreateInstrument(), 1);
  CMeasure* m = Measure(0);
  CChanPressureChunk* pressure = InsertChanPressureChunk(DirectTransaction(), m, NewId(), kChunkQuarter, 1, 90);
  // The last two arguments are the pressure and then the key. Key 300 lies outside the MIDI range
  // on purpose.
  CKeyPressureChunk* key = InsertKeyPressureChunk(DirectTransaction(), m, NewId(), 2 * kChunkQuarter, -1, 40, 300);
  CPitchBendChunk* bend = InsertPitchBendChunk(DirectTransaction(), m, NewId(), 0, 1, -2000);
  CProgramChangeChunk* program = InsertProgramChangeChunk(DirectTransaction(), m, NewId(), kChunkQuarter, 1, 19);
  ASSERT_TRUE(pressure && key && bend && program);

  auto* pressureEvent = EventOf<CMidiChannelPressure>(pressure);
  ASSERT_NE(pressureEvent, nullptr);
  EXPECT_EQ(pressureEvent->GetStatusField(), kMidiChannelPressure);
  EXPECT_EQ(pressureEvent->GetMeasure(), m->GetMidiMeasure());
  // The chunk's time of 43008 is one quarter into the bar, which is tick 120.
  EXPECT_EQ(pressureEvent->GetTick(), 120);
  EXPECT_EQ(pressureEvent->GetPressure(), 90);
  EXPECT_EQ(pressureEvent->GetInstrument(), staff->GetSlotInstrument(1));
  EXPECT_EQ(pressureEvent->GetScoreObject(), pressure);

  auto* keyEvent = EventOf<CMidiKeyPressure>(key);
  ASSERT_NE(keyEvent, nullptr);
  EXPECT_EQ(keyEvent->GetTick(), 240);
  EXPECT_EQ(keyEvent->GetPressure(), 40);
  // The key given was 300; the event holds 127, the highest key a MIDI data byte can carry.
  EXPECT_EQ(keyEvent->GetKey(), 127);

  auto* bendEvent = EventOf<CMidiPitchBend>(bend);
  ASSERT_NE(bendEvent, nullptr);
  // The bend is signed and centred on zero, so -2000 arrives unchanged.
  EXPECT_EQ(bendEvent->GetBend(), -2000);
  auto* programEvent = EventOf<CMidiProgramChange>(program);
  ASSERT_NE(programEvent, nullptr);
  EXPECT_EQ(programEvent->GetProgram(), 19);
  EXPECT_EQ(programEvent->GetTick(), 120);
}

// A change of the chunk must reach the event that is already there, and deleting the chunk must
// take the event out of the MIDI measure.
TEST_F(ChunkEvents, TheEventFollowsTheChunksChangesAndLeavesWithIt) {
  CMeasure* m = Measure(0);
  CChanPressureChunk* pressure = InsertChanPressureChunk(DirectTransaction(), m, NewId(), 0, -1, 10);
  auto* event = EventOf<CMidiChannelPressure>(pressure);
  ASSERT_NE(event, nullptr);
  // ChangeData takes the whole record, so the test edits a copy; the fields it leaves alone keep
  // their values.
  TMidiChunkData changed = pressure->GetData();
  changed.time = 3 * kChunkQuarter;
  changed.value2 = 77;
  pressure->ChangeData(DirectTransaction(), changed);
  // The same object is expected back: the event is updated in place and not replaced, so pointers
  // to it stay good over a change of data.
  EXPECT_EQ(EventOf<CMidiChannelPressure>(pressure), event);
  EXPECT_EQ(event->GetTick(), 360);
  EXPECT_EQ(event->GetPressure(), 77);
  CMidiMeasure* twin = m->GetMidiMeasure();
  // The measure may hold other events as well, so the deletion is judged by the difference and not
  // by an absolute count.
  const size_t count = twin->GetEvents().size();
  EXPECT_TRUE(pressure->Delete(DirectTransaction(), 0));
  EXPECT_EQ(twin->GetEvents().size(), count - 1);
}

// The status byte picks the kind of event: 240 gives an exclusive event and 247 a common one. Both
// answer to CMidiSysExEvent, so the status field is what tells them apart.
TEST_F(ChunkEvents, SystemChunksMakeExclusiveOrCommonEventsWithTheirBytes) {
  CMeasure* m = Measure(1);
  // Here the status byte comes before the time, unlike the other insert calls, whose time follows
  // the id directly.
  CSysExEvChunk* exclusive = InsertSysExChunk(DirectTransaction(), m, NewId(), 240, 0, {0x43, 0x10, 0xf7});
  CSysExEvChunk* common = InsertSysExChunk(DirectTransaction(), m, NewId(), 247, kChunkQuarter, {0x01});
  ASSERT_TRUE(exclusive && common);
  auto* first = EventOf<CMidiSysExEvent>(exclusive);
  auto* second = EventOf<CMidiSysExEvent>(common);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetStatusField(), kMidiSysEx);
  EXPECT_EQ(first->GetDataBytes(), (std::vector<uint8_t>{0x43, 0x10, 0xf7}));
  EXPECT_EQ(second->GetStatusField(), kMidiSysCommon);
  EXPECT_EQ(second->GetScoreObject(), common);
  EXPECT_EQ(second->GetTick(), 120);
  exclusive->ChangeBytes(DirectTransaction(), {0x7e, 0xf7});
  // New bytes go into the existing event, as a change of data does for a channel event.
  EXPECT_EQ(EventOf<CMidiSysExEvent>(exclusive), first);
  EXPECT_EQ(first->GetDataBytes(), (std::vector<uint8_t>{0x7e, 0xf7}));
}

// An event that follows its instrument takes no program from its chunk; once the flag is off, a
// refresh brings the chunk's value over.
TEST_F(ChunkEvents, AProgramChangeThatFollowsItsInstrumentIsNotRefreshed) {
  CProgramChangeChunk* program = InsertProgramChangeChunk(DirectTransaction(), Measure(0), NewId(), 0, -1, 5);
  auto* event = EventOf<CMidiProgramChange>(program);
  ASSERT_NE(event, nullptr);
  event->SetFollowsInstrument(true);
  // Read after the flag is set, so that the comparison covers nothing but the effect of
  // ChangeProgram.
  const int before = event->GetProgram();
  program->ChangeProgram(DirectTransaction(), 60);
  EXPECT_EQ(event->GetProgram(), before);
  event->SetFollowsInstrument(false);
  // The refresh gives back the same event, now with the 60 that the chunk took while the flag was
  // on.
  EXPECT_EQ(RefreshFromScore(event), event);
  EXPECT_EQ(event->GetProgram(), 60);
}

// Setters on the events write through to the chunks, and one undo must put both sides back.
TEST_F(ChunkEvents, EditsOnTheMidiSideGoToTheChunkAndUndoTogether) {
  CEditTransaction& t = s.doc.GetTransaction();
  CUndoHistory& history = s.doc.GetUndoHistory();
  // The chunks go in through a DirectTransaction, outside the history, so the undo below takes
  // back the four edits and leaves the chunks standing.
  CChanPressureChunk* pressure = InsertChanPressureChunk(DirectTransaction(), Measure(0), NewId(), 0, -1, 90);
  CPitchBendChunk* bend = InsertPitchBendChunk(DirectTransaction(), Measure(0), NewId(), 0, -1, 100);
  CKeyPressureChunk* key = InsertKeyPressureChunk(DirectTransaction(), Measure(0), NewId(), 0, -1, 10, 60);
  CSysExEvChunk* exclusive = InsertSysExChunk(DirectTransaction(), Measure(0), NewId(), 240, 0, {0x01, 0xf7});
  {
    // The level joins the four edits into one undo step. Its scope has to end before Undo is
    // called, which is what the inner braces are for.
    CEditLevel level(t, 44145);
    EventOf<CMidiChannelPressure>(pressure)->SetPressureUndoable(t, 50);
    EventOf<CMidiPitchBend>(bend)->SetBendUndoable(t, -300);
    EventOf<CMidiKeyPressure>(key)->SetKeyUndoable(t, 61);
    EventOf<CMidiSysExEvent>(exclusive)->SetDataUndoable(t, {0x02, 0xf7});
  }
  // Channel pressure is kept in value2, while the bend and the key number are kept in value1.
  EXPECT_EQ(pressure->GetData().value2, 50);
  EXPECT_EQ(EventOf<CMidiChannelPressure>(pressure)->GetPressure(), 50);
  EXPECT_EQ(bend->GetData().value1, -300);
  EXPECT_EQ(key->GetData().value1, 61);
  EXPECT_EQ(exclusive->GetData().bytes, (std::vector<uint8_t>{0x02, 0xf7}));
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(pressure->GetData().value2, 90);
  // Events are fetched again through their chunks after the undo, so the checks do not depend on
  // whether the undo kept the old objects.
  EXPECT_EQ(EventOf<CMidiChannelPressure>(pressure)->GetPressure(), 90);
  EXPECT_EQ(EventOf<CMidiPitchBend>(bend)->GetBend(), 100);
  EXPECT_EQ(EventOf<CMidiKeyPressure>(key)->GetKey(), 60);
  EXPECT_EQ(EventOf<CMidiSysExEvent>(exclusive)->GetDataBytes(), (std::vector<uint8_t>{0x01, 0xf7}));
}

// A new time beyond the barline carries the chunk into the other measure, and undo carries it
// back.
TEST_F(ChunkEvents, MovingTheEventToAnotherBarMovesItsChunkThere) {
  CEditTransaction& t = s.doc.GetTransaction();
  CPitchBendChunk* bend = InsertPitchBendChunk(DirectTransaction(), Measure(0), NewId(), kChunkQuarter, -1, 7);
  const uint32_t id = bend->GetId();
  CMidiPitchBend* event = EventOf<CMidiPitchBend>(bend);
  ASSERT_NE(event, nullptr);
  CMidiMeasure* second = Measure(1)->GetMidiMeasure();
  // SetTimeUndoable takes a tick counted from the start of the piece, so the start of the second
  // bar is added to the wanted 240.
  const int32_t barStart = second->GetSystem()->GetStartTick();
  {
    CEditLevel level(t, 1);
    event->SetTimeUndoable(t, barStart + 240);
  }
  EXPECT_EQ(Measure(0)->FindChunkById(id), nullptr);
  // The chunk that arrives is the same object under the same id; it has been moved and not made
  // anew.
  ASSERT_EQ(Measure(1)->FindChunkById(id), bend);
  EXPECT_EQ(bend->GetData().time, 2 * kChunkQuarter);
  // The event is looked up again, because only the chunk is known to survive the move as the same
  // object.
  CMidiPitchBend* moved = EventOf<CMidiPitchBend>(bend);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetMeasure(), second);
  EXPECT_EQ(moved->GetTick(), 240);
  EXPECT_EQ(moved->GetBend(), 7);
  size_t events = 0;
  // Each comparison adds 0 or 1, so the sum is the number of pitch bends left in the first bar.
  for (const CMidiTrackEvent* e : Measure(0)->GetMidiMeasure()->GetEvents()) events += e->GetStatusField() == kMidiPitchBend;
  EXPECT_EQ(events, 0u);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  ASSERT_EQ(Measure(0)->FindChunkById(id), bend);
  EXPECT_EQ(bend->GetData().time, kChunkQuarter);
  ASSERT_NE(EventOf<CMidiPitchBend>(bend), nullptr);
  EXPECT_EQ(EventOf<CMidiPitchBend>(bend)->GetMeasure(), Measure(0)->GetMidiMeasure());
  // Back at one quarter into the first bar, the tick is 120 again.
  EXPECT_EQ(EventOf<CMidiPitchBend>(bend)->GetTick(), 120);
}

// Deletion starts from the event here, the opposite direction to deleting a chunk, and must leave
// no chunk behind in the score.
TEST_F(ChunkEvents, DeletingTheEventDeletesItsChunk) {
  CEditTransaction& t = s.doc.GetTransaction();
  CProgramChangeChunk* program = InsertProgramChangeChunk(DirectTransaction(), Measure(0), NewId(), 0, -1, 12);
  CSysExEvChunk* exclusive = InsertSysExChunk(DirectTransaction(), Measure(0), NewId(), 240, 0, {0xf7});
  // The ids are taken while the chunks are still in the measure; after the deletion they are what
  // the lookups go by.
  const uint32_t programId = program->GetId();
  const uint32_t exclusiveId = exclusive->GetId();
  // No edit level surrounds the two deletions, so each is a step of its own and two undos are
  // needed below.
  EventOf<CMidiProgramChange>(program)->DeleteUndoable(t);
  EventOf<CMidiSysExEvent>(exclusive)->DeleteUndoable(t);
  EXPECT_EQ(Measure(0)->FindChunkById(programId), nullptr);
  EXPECT_EQ(Measure(0)->FindChunkById(exclusiveId), nullptr);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  auto* back = dynamic_cast<CProgramChangeChunk*>(Measure(0)->FindChunkById(programId));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(EventOf<CMidiProgramChange>(back), nullptr);
  // The restored chunk has an event again, with the program it was made with.
  EXPECT_EQ(EventOf<CMidiProgramChange>(back)->GetProgram(), 12);
}

// A tempo event counts microseconds per quarter and its mark beats per minute, so edits are
// converted on the way: 60000000 / 400000 = 150.
TEST_F(ChunkEvents, ATempoEventsEditsAndDeleteGoToItsMark) {
  CEditTransaction& t = s.doc.GetTransaction();
  CTempoMarkChunk* mark = nullptr;
  {
    CEditLevel level(t, 1);
    // Inserted in a level of its own, so that undoing the tempo change later does not take the
    // mark away too.
    mark = InsertTempoMark(t, Measure(0), 0, NewId());
  }
  ASSERT_NE(mark, nullptr);
  auto* tempo = dynamic_cast<CMidiTempo*>(mark->GetMidiObject());
  ASSERT_NE(tempo, nullptr);
  {
    CEditLevel level(t, 1);
    tempo->SetTempoUndoable(t, 400000);
  }
  EXPECT_EQ(mark->GetTempo(), 150);
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 400000);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  // One undo goes back to the mark's starting tempo of 120 and leaves the mark in the bar.
  EXPECT_EQ(mark->GetTempo(), 120);
  const uint32_t id = mark->GetId();
  tempo->DeleteUndoable(t);
  EXPECT_EQ(Measure(0)->FindChunkById(id), nullptr);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_NE(Measure(0)->FindChunkById(id), nullptr);
}

// Inserting on the MIDI side into a bar that belongs to the score makes the chunk first-class: the
// event has it as its score object, and the voice comes from the slot that holds the instrument.
TEST_F(ChunkEvents, AnEventInsertedIntoAScoreMeasureIsMadeAsAChunkInItsInstrumentsVoice) {
  CEditTransaction& t = s.doc.GetTransaction();
  CStaff* staff = s.grid->GetStaff(0);
  CMidiInstrument* instrument = s.midi->CreateInstrument();
  staff->SetSlotInstrument(instrument, 2);
  CMidiMeasure* measure = Measure(1)->GetMidiMeasure();
  // Counted after the setup, so that only the insertion itself is measured.
  const size_t steps = s.doc.GetUndoHistory().GetUndoCount();
  CMidiPitchBend* bend = CMidiPitchBend::InsertPitchBendUndoable(t, measure, instrument, 240, 512);
  ASSERT_NE(bend, nullptr);
  // Chunk and event count as one step, although the test opens no edit level.
  EXPECT_EQ(s.doc.GetUndoHistory().GetUndoCount(), steps + 1);
  auto* chunk = dynamic_cast<CPitchBendChunk*>(bend->GetScoreObject());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMeasure(), Measure(1));
  EXPECT_EQ(chunk->GetData().time, 2 * kChunkQuarter);
  EXPECT_EQ(chunk->GetData().value1, 512);
  EXPECT_EQ(bend->GetMeasure(), measure);
  EXPECT_EQ(bend->GetTick(), 240);
  // Without an instrument there is no slot to find, so this chunk gets voice -1.
  CMidiChannelPressure* pressure = CMidiChannelPressure::InsertChannelPressureUndoable(t, measure, nullptr, 0, 33);
  ASSERT_NE(pressure, nullptr);
  auto* unvoiced = dynamic_cast<CMidiChunk*>(pressure->GetScoreObject());
  ASSERT_NE(unvoiced, nullptr);
  EXPECT_EQ(unvoiced->GetData().voice, -1);
  // The instrument sits in slot 2 of the staff, hence voice 2.
  EXPECT_EQ(chunk->GetData().voice, 2);
  EXPECT_EQ(bend->GetInstrument(), instrument);
  const uint32_t id = chunk->GetId();
  // The first undo takes out the pressure and the second the bend, whose chunk is then looked up
  // by its id.
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Measure(1)->FindChunkById(id), nullptr);
}

// Changing the text of the event changes the chunk's text, and a single undo restores "cue" on
// both sides.
TEST_F(ChunkEvents, AMetaEventsTextGoesToItsChunkAndUndoBringsBothBack) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMetaEvChunk* chunk = InsertMetaTextChunk(DirectTransaction(), Measure(0), NewId(), 1, kChunkQuarter, "cue");
  auto* text = EventOf<CMidiMetaText>(chunk);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetMetaText(), "cue");
  {
    CEditLevel level(t, 44149);
    text->ChangeMetaText(t, "tutti");
  }
  EXPECT_EQ(chunk->GetText(), "tutti");
  EXPECT_EQ(text->GetMetaText(), "tutti");
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(chunk->GetText(), "cue");
  EXPECT_EQ(EventOf<CMidiMetaText>(chunk)->GetMetaText(), "cue");
}

// Kind 6 and kind 0x7f get a meta chunk in the score. A lyric is inserted as well, but it stays an
// event of the MIDI side alone.
TEST_F(ChunkEvents, TextsAndDataInsertedIntoAScoreMeasureBecomeMetaChunksButLyricsDoNot) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMidiMeasure* measure = Measure(0)->GetMidiMeasure();
  CMidiMetaText* marker = InsertTextEvent(t, 6, measure, 120, "A");
  ASSERT_NE(marker, nullptr);
  auto* chunk = dynamic_cast<CMetaEvChunk*>(marker->GetScoreObject());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMeasure(), Measure(0));
  EXPECT_EQ(chunk->GetMetaKind(), 6);
  EXPECT_EQ(chunk->GetText(), "A");
  // Tick 120 of the measure becomes one quarter in chunk time.
  EXPECT_EQ(chunk->GetData().time, kChunkQuarter);
  CMidiMetaData* data = InsertDataEvent(t, 0x7f, measure, 0, {1, 2, 3});
  ASSERT_NE(data, nullptr);
  auto* dataChunk = dynamic_cast<CMetaEvChunk*>(data->GetScoreObject());
  ASSERT_NE(dataChunk, nullptr);
  EXPECT_EQ(dataChunk->GetData().bytes, (std::vector<uint8_t>{1, 2, 3}));
  CMidiMetaText* lyric = InsertTextEvent(t, kMidiMetaLyric, measure, 0, "la");
  ASSERT_NE(lyric, nullptr);
  // The event exists, yet it has no score object, so code that goes from a text event to its chunk
  // must expect null.
  EXPECT_EQ(lyric->GetScoreObject(), nullptr);
}

// The mark is made hidden, so a tempo entered on the MIDI side adds nothing visible to the page.
// 400000 microseconds give 150 beats a minute, and one undo removes the mark.
TEST_F(ChunkEvents, ATempoInsertedIntoAScoreBarBecomesAHiddenMetronomeMark) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMidiTempo* tempo = InsertTempoEvent(t, Measure(1)->GetMidiMeasure(), 120, 400000);
  ASSERT_NE(tempo, nullptr);
  auto* mark = dynamic_cast<CTempoMarkChunk*>(tempo->GetScoreObject());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetMeasure(), Measure(1));
  EXPECT_TRUE(mark->IsHidden());
  EXPECT_EQ(mark->GetTempo(), 150);
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 400000);
  const uint32_t id = mark->GetId();
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Measure(1)->FindChunkById(id), nullptr);
}

TEST_F(ChunkEvents, AControllerInsertedIntoAScoreMeasureIsMadeAsAControllerChunk) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMidiControlEvent* event =
      CMidiControlEvent::InsertControllerUndoable(t, Measure(0)->GetMidiMeasure(), nullptr, 360, 7, 90);
  ASSERT_NE(event, nullptr);
  // A controller event names its chunk through GetControlSource, where the other events here use
  // GetScoreObject.
  auto* chunk = dynamic_cast<CControlEvChunk*>(event->GetControlSource());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMeasure(), Measure(0));
  // Tick 360 is three quarters of 120 ticks, so the chunk stands at 3 * kChunkQuarter.
  EXPECT_EQ(chunk->GetData().time, 3 * kChunkQuarter);
  EXPECT_EQ(event->GetController(), 7);
  EXPECT_EQ(event->GetValue(), 90);
  EXPECT_EQ(event->GetTick(), 360);
}

// The MIDI key is one signed number, the score's key a count and a kind: -3 becomes count 3 of
// kind 32, and 2 becomes count 2 of kind 128.
TEST_F(ChunkEvents, AKeyChangedOnTheMidiSideChangesTheScoreMeasuresKey) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMidiMeasure* measure = Measure(1)->GetMidiMeasure();
  {
    CEditLevel level(t, 1);
    // The measure is given a key of its own first, so that the loop has an event to change.
    ASSERT_NE(measure->SetKeyUndoable(t, 0, 0), nullptr);
  }
  CMidiMetaKeySignature* key = measure->GetKeySignature(true);
  ASSERT_NE(key, nullptr);
  struct Case {
    int32_t sharps, count, kind;
  };
  for (const Case& c : {Case{-3, 3, 32}, Case{2, 2, 128}}) {
    // Fetched anew for each case, since the previous edit may have put another event in its place.
    key = measure->GetKeySignature(true);
    ASSERT_NE(key, nullptr);
    {
      CEditLevel level(t, 1);
      key->SetSharpsUndoable(t, c.sharps);
    }
    const CKeySignatureChunk* signature = Measure(1)->GetKeySignature();
    ASSERT_NE(signature, nullptr) << c.sharps;
    EXPECT_EQ(signature->GetCount(), c.count);
    EXPECT_EQ(signature->GetKind(), c.kind);
  }
  key = measure->GetKeySignature(true);
  ASSERT_NE(key, nullptr);
  {
    CEditLevel level(t, 1);
    // Sets key and mode together as one step; the undo below therefore returns to 2, the last key
    // the loop set.
    key->SetKeyAndModeUndoable(t, 4, 1);
  }
  ASSERT_NE(Measure(1)->GetKeySignature(), nullptr);
  EXPECT_EQ(Measure(1)->GetKeySignature()->GetCount(), 4);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Measure(1)->GetKeySignature()->GetCount(), 2);
}

// Values that are not text are kept in the chunk as the data bytes of the event, so the two byte
// lists must agree.
TEST_F(ChunkEvents, NumbersAndSmpteOffsetsInsertedIntoAScoreMeasureKeepTheirValuesInTheirChunks) {
  CEditTransaction& t = s.doc.GetTransaction();
  CMidiMeasure* measure = Measure(0)->GetMidiMeasure();
  // 513 is 0x0201, which needs both bytes of the number; a value cut to one byte would come back
  // as 1.
  CMidiMetaNumber* number = InsertNumberEvent(t, 0, measure, 0, 513);
  ASSERT_NE(number, nullptr);
  auto* chunk = dynamic_cast<CMetaEvChunk*>(number->GetScoreObject());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMetaKind(), 0);
  EXPECT_EQ(number->GetValue(), 513);
  EXPECT_EQ(chunk->GetData().bytes, number->GetDataBytes());
  CMidiMetaSMPTE* smpte = InsertSmpteEvent(t, measure, 0, 0x04030201u, 5);
  ASSERT_NE(smpte, nullptr);
  ASSERT_NE(dynamic_cast<CMetaEvChunk*>(smpte->GetScoreObject()), nullptr);
  // The four packed bytes all differ, so a swapped or lost byte would show.
  EXPECT_EQ(smpte->GetPackedTime(), 0x04030201u);
}
