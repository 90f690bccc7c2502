/*
 * Checks how notes keep their end events, ties, instrument and selection in step, and how they
 * turn into MIDI messages and names. Most tests insert notes into bars of 480 ticks, tie or change
 * them, then look at the notes and count the note-off events left in the track. The rule behind
 * those counts is that a tied chain has a single end, carried by its last note. The fixture has
 * undo, so a length change that spreads over several bars can be taken back as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "notation/NoteChunk.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds up the comparison results over the whole track, so an end counts wherever its measure is.
int CountEnds(const CMidiTrack& track) {
  int ends = 0;
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (const CMidiTrackEvent* event : measure->GetEvents()) ends += event->GetStatusField() == kMidiNoteOff;
  }
  return ends;
}

// Four 4/4 bars of 480 ticks in a document with undo.
class NoteEvents : public ::testing::Test, protected MidiDocumentModel {
 protected:
  // The model starts without bars because the division has to be set first: at 120 ticks a
  // quarter, each 4/4 bar has 4 x 120 = 480.
  NoteEvents() : MidiDocumentModel({}) {
    root->SetDivision(120);
    AppendBars(*part, {{4, 4}, {4, 4}, {4, 4}, {4, 4}});
  }
  CMidiTrack& Track() { return *part->GetFirstTrack(); }
  // The tick counts from the start of the given bar, not of the part.
  CMidiNote* AddNote(int bar, int32_t tick, int32_t length) {
    auto* note = new CMidiNote(root->NewObjectId(), 60, 90, tick, length);
    part->GetSystem(bar)->GetFirstMeasure()->InsertEvent(note);
    return note;
  }
};

TEST_F(NoteEvents, OnlyTheLastNoteOfATiedChainCarriesTheEnd) {
  CMidiNote* a = AddNote(0, 400, 80);
  CMidiNote* b = AddNote(1, 0, 480);
  CMidiNote* c = AddNote(2, 0, 40);
  EXPECT_EQ(CountEnds(Track()), 3);
  // A tie can be made from either note: SetNextTied on the first or SetPrevTied on the second
  // links both and takes the end from the earlier one.
  a->SetNextTied(b);
  c->SetPrevTied(b);
  EXPECT_EQ(a->GetEndEvent(), nullptr);
  EXPECT_EQ(b->GetEndEvent(), nullptr);
  ASSERT_NE(c->GetEndEvent(), nullptr);
  EXPECT_EQ(c->GetEndEvent()->GetStart(), c);
  // Bar 2 starts at 960 and the last note lasts 40, hence 1000; the length of the chain is 80 +
  // 480 + 40 = 600.
  EXPECT_EQ(c->GetEndEvent()->GetAbsoluteTick(), 1000);
  EXPECT_EQ(CountEnds(Track()), 1);
  EXPECT_EQ(a->GetTiedLength(0), 600);
}

TEST_F(NoteEvents, ATiedChainSharesItsInstrumentAndSelection) {
  CMidiInstrument* horn = root->CreateInstrument();
  CMidiNote* a = AddNote(0, 0, 480);
  CMidiNote* b = AddNote(1, 0, 100);
  CMidiNote* alone = AddNote(2, 0, 100);
  a->SetNextTied(b);
  b->SetInstrument(horn);
  EXPECT_EQ(a->GetInstrument(), horn);
  EXPECT_EQ(alone->GetInstrument(), nullptr);
  // Both notes of the chain count as users, though the instrument was set on only one; clearing it
  // on the other note later releases both.
  EXPECT_EQ(horn->GetUseCount(), 2);
  EXPECT_EQ(Track().GetInstrumentUseCount(horn), 2);
  b->Select();
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(alone->IsSelected());
  a->SetInstrument(nullptr);
  EXPECT_EQ(horn->GetUseCount(), 0);
}

TEST_F(NoteEvents, TyingToAnotherNoteReleasesTheFormerOne) {
  CMidiNote* a = AddNote(0, 0, 480);
  CMidiNote* b = AddNote(1, 0, 100);
  CMidiNote* c = AddNote(2, 0, 100);
  a->SetNextTied(b);
  a->SetNextTied(c);
  EXPECT_EQ(b->GetPrevTied(), nullptr);
  EXPECT_EQ(c->GetPrevTied(), a);
  EXPECT_EQ(a->GetNextTied(), c);
  // B is a chain of its own again and ends itself.
  ASSERT_NE(b->GetEndEvent(), nullptr);
  EXPECT_EQ(b->GetEndEvent()->GetStart(), b);
  // The chain of A and C ends at C, and B has its own end again.
  EXPECT_EQ(CountEnds(Track()), 2);
}

TEST_F(NoteEvents, AScoreNoteOfNoLengthHasNoEnd) {
  // On the stack, so the note, which lives on in the model, must be unlinked from it before the
  // test returns.
  CNoteChunk head(root->NewObjectId(), CNoteChunk::kOwnStaff, 0);
  CMidiNote* note = AddNote(0, 100, 0);
  // Zero length alone does not cost a note its end; it goes only once the note also has a score
  // note.
  ASSERT_NE(note->GetEndEvent(), nullptr);
  note->SetScoreNote(&head);
  note->UpdateEndEvent();
  EXPECT_EQ(note->GetEndEvent(), nullptr);
  // A length above zero brings the end back without a further call to UpdateEndEvent.
  note->SetLength(10);
  EXPECT_NE(note->GetEndEvent(), nullptr);
  note->SetScoreNote(nullptr);
}

TEST_F(NoteEvents, AnUndoableLengthRunsOverNewBarsAndComesBack) {
  // Removed from the last bar backwards, so the indexes still to be used stay valid.
  part->RemoveSystem(part->GetSystem(3), true);
  part->RemoveSystem(part->GetSystem(2), true);
  part->RemoveSystem(part->GetSystem(1), true);
  CMidiNote* note = AddNote(0, 400, 50);
  note->SetTiedLengthUndoable(Transaction(), 1000);
  ASSERT_EQ(part->GetSystemCount(), 3);
  std::vector<int32_t> lengths;
  for (CMidiNote* n = note; n; n = n->GetNextTied()) lengths.push_back(n->GetLength());
  // From tick 400 the first bar has room for 80, the next takes 480 and the third the remaining
  // 440, together 1000. Two bars had to be added for this.
  EXPECT_EQ(lengths, (std::vector<int32_t>{80, 480, 440}));
  EXPECT_EQ(CountEnds(Track()), 1);

  // One step takes back the split, the ties and the length together, and the end returns to 400 +
  // 50 = 450.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(note->GetNextTied(), nullptr);
  EXPECT_EQ(note->GetLength(), 50);
  ASSERT_NE(note->GetEndEvent(), nullptr);
  EXPECT_EQ(note->GetEndEvent()->GetTick(), 450);
  EXPECT_EQ(CountEnds(Track()), 1);
}

TEST_F(NoteEvents, MessagesAndBytesOfANoteAndItsEnd) {
  CMidiInstrument* flute = root->CreateInstrument();
  flute->SetChannel(2);
  flute->SetPort(1);
  flute->SetTransposition(12);
  CMidiNote* note = AddNote(0, 0, 100);
  note->SetInstrument(flute);
  // Two different values show which one is used where: the short message carries 90, the written
  // bytes 70.
  note->SetVelocities(90, 70, false);
  note->SetOffVelocities(30, 30, false);
  // Played and written alike at the sounding key.
  EXPECT_EQ(note->GetShortMessage(1), 0x01000092u | 72u << 8 | 90u << 16);
  EXPECT_EQ(note->GetShortMessage(-1), 0x01000082u | 72u << 8 | 30u << 16);

  CMidiByteBuffer on;
  ASSERT_TRUE(note->WriteMessages(on, 1));
  EXPECT_EQ(on.GetBytes(), (Bytes{0x92, 72, 70}));
  CMidiDurationEndEvent* end = note->GetEndEvent();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->GetShortMessage(1), note->GetShortMessage(-1));
  CMidiByteBuffer off;
  ASSERT_TRUE(end->WriteMessages(off, 0));
  EXPECT_EQ(off.GetBytes(), (Bytes{0x82, 72, 90}));
  // The name comes from the stored pitch 60, not from the sounding key 72.
  EXPECT_EQ(note->GetText(), "C-5");
}

TEST_F(NoteEvents, AVelocityOfNothingReadsAsANoteOff) {
  CMidiNote note(1, kMidiNoteOn);
  // Pitch 200 is above the MIDI range and is limited to 127. Velocity 0 turns the note-on into a
  // note-off with velocity 64.
  CMidiByteBuffer reader(Bytes{200, 0});
  ASSERT_TRUE(note.ReadData(reader));
  EXPECT_EQ(note.GetStatusField(), kMidiNoteOff);
  EXPECT_EQ(note.GetPitch(), 127);
  EXPECT_EQ(note.GetVelocity(), 64);
  EXPECT_EQ(note.GetPlayVelocity(), 64);
  // A note needs two data bytes, so a lone pitch fails.
  CMidiByteBuffer shortOne(Bytes{60});
  EXPECT_FALSE(note.ReadData(shortOne));
}

TEST(NoteNames, LetterSharpAndOctave) {
  struct Case {
    int32_t pitch;
    const char* name;
  };
  // The octave is the pitch divided by 12 and the remainder picks the name: 70 is 5 x 12 + 10, so
  // A#-5. The black keys tried here are named with sharps.
  for (const Case& c : {Case{60, "C-5"}, Case{61, "C#-5"}, Case{64, "E-5"}, Case{65, "F-5"}, Case{70, "A#-5"},
                        Case{71, "B-5"}, Case{0, "C-0"}, Case{127, "G-10"}}) {
    EXPECT_EQ(FormatNoteName(c.pitch), c.name) << c.pitch;
  }
  EXPECT_EQ(FormatPitchClassName(66), "F#");
}

TEST_F(NoteEvents, ANoteOfNoLengthAtItsBarsEndIsNotPlayed) {
  // Tick 480 is the end of the bar, so a note of no length has nothing left there, while at 470 it
  // is still inside.
  CMidiNote* atEnd = AddNote(0, 480, 0);
  EXPECT_FALSE(atEnd->CanEdit(false));
  CMidiNote* inside = AddNote(0, 470, 0);
  EXPECT_TRUE(inside->CanEdit(false));
  EXPECT_TRUE(inside->CanEdit(true));
  std::unique_ptr<CMidiTrackEvent> copy = inside->Clone();
  auto* clone = dynamic_cast<CMidiNote*>(copy.get());
  ASSERT_NE(clone, nullptr);
  // A clone keeps the id of its source, so the id does not tell the two apart.
  EXPECT_EQ(clone->GetId(), inside->GetId());
  EXPECT_EQ(clone->GetTick(), 470);
  EXPECT_EQ(clone->GetPlayLength(), 0);
}

}  // namespace
