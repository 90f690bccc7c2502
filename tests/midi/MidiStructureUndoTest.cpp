/*
 * Edits the structure of a MIDI part (bars, tracks, metres, keys, tempos, names) through undoable
 * calls and checks the part after the edit, after undo and, in several tests, after redo. The
 * fixture gives a part without a score; the MidiScoreStructure tests use a part tied to a score,
 * where the same calls must change systems and staves as well. Undo and redo may build objects
 * anew, so tests keep ids from before the step and look the objects up again instead of reusing
 * old pointers. An edit level groups the edits made inside its scope into one undo step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiNote.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiTempo.h"
#include "score/model/System.h"

namespace {

// A MIDI document: a root of one part without a score, with undo.
class MidiStructureUndo : public ::testing::Test, protected MidiDocumentModel {
 protected:
  // Each 3/4 bar is 3 * 120 = 360 ticks, so the part starts with two bars and ends at tick 720.
  MidiStructureUndo() : MidiDocumentModel({{3, 4}, {3, 4}}) {}
};

TEST_F(MidiStructureUndo, AnAddedBarTakesTheMetreBeforeItAndAMeasureForEveryTrack) {
  CMidiSystem* bar = CMidiPart::AddSystemUndoable(Transaction(), part, 2);
  ASSERT_NE(bar, nullptr);
  const uint32_t id = bar->GetId();
  EXPECT_EQ(part->GetSystemCount(), 3);
  EXPECT_EQ(bar->GetNumerator(), 3);
  // The new bar begins where the two old ones end, 2 * 360.
  EXPECT_EQ(bar->GetStartTick(), 720);
  EXPECT_NE(bar->GetTrackMeasure(part->GetFirstTrack()), nullptr);
  EXPECT_EQ(part->GetFirstTrack()->GetMeasureCount(), 3);
  ASSERT_EQ(History().GetUndoCount(), 1u);

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(part->GetSystemCount(), 2);
  EXPECT_EQ(part->GetFirstTrack()->GetMeasureCount(), 2);
  EXPECT_EQ(part->FindSystemById(id), nullptr);

  ASSERT_TRUE(History().Redo());
  ASSERT_EQ(part->GetSystemCount(), 3);
  // Found by id, since bar was taken out by the undo and the redo need not bring back the same
  // object.
  CMidiSystem* again = part->FindSystemById(id);
  ASSERT_EQ(again, part->GetSystem(2));
  EXPECT_EQ(again->GetNumerator(), 3);
  EXPECT_EQ(part->GetFirstTrack()->GetMeasureCount(), 3);
  // The link must hold both ways: the bar finds the track's measure, and that measure names the
  // bar as its system.
  EXPECT_EQ(again->GetTrackMeasure(part->GetFirstTrack())->GetSystem(), again);
}

TEST_F(MidiStructureUndo, ATrackIsInsertedWithMeasuresAndTakenBackWhole) {
  CMidiTrack* track = InsertMidiTrack(Transaction(), part, 1, "Strings");
  ASSERT_NE(track, nullptr);
  const uint32_t id = track->GetId();
  EXPECT_EQ(part->GetTrackCount(), 2);
  EXPECT_EQ(track->GetIndex(), 1);
  EXPECT_EQ(track->GetName(), "Strings");
  EXPECT_EQ(track->GetMeasureCount(), 2);
  ASSERT_EQ(History().GetUndoCount(), 1u);

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(part->GetTrackCount(), 1);
  // A bar keeps a measure slot for each track, so taking the track out of the part is not enough;
  // its slot must leave the bars too.
  EXPECT_EQ(part->GetSystem(1)->GetMeasureSlotCount(), 1);
  ASSERT_TRUE(History().Redo());
  CMidiTrack* again = part->FindTrackById(id);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetName(), "Strings");
  EXPECT_EQ(again->GetMeasureCount(), 2);
  // The bar's slot and the track's own list must lead to the same measure after the redo.
  EXPECT_EQ(part->GetSystem(1)->GetTrackMeasure(again), again->GetMeasure(1));
}

TEST_F(MidiStructureUndo, BarsAreAddedUntilOneHoldsTheTick) {
  {
    // The level must close before the undo count is read below; its scope makes the three added
    // bars a single step.
    CEditLevel level(Transaction(), 0);
    CMidiSystem* bar = part->EnsureBarAt(Transaction(), 1500, false);
    ASSERT_NE(bar, nullptr);
    // Bar 4 spans 1440 to 1800 and is the first to hold tick 1500, so bars 2, 3 and 4 are added.
    EXPECT_EQ(bar->GetIndex(), 4);
    // Tick 1440 is a bar line and belongs to two bars: with false the measure that starts there is
    // returned, with true the one that ends there.
    EXPECT_EQ(part->GetFirstTrack()->GetMeasureAtTick(Transaction(), 1440, false), bar->GetFirstMeasure());
    EXPECT_EQ(part->GetFirstTrack()->GetMeasureAtTick(Transaction(), 1440, true), bar->GetPrev()->GetFirstMeasure());
  }
  EXPECT_EQ(part->GetSystemCount(), 5);
  ASSERT_EQ(History().GetUndoCount(), 1u);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(part->GetSystemCount(), 2);
}

TEST_F(MidiStructureUndo, AMetreChangeOfABarIsOneStepBack) {
  CMidiSystem* bar = part->GetSystem(1);
  {
    CEditLevel level(Transaction(), 0);
    EXPECT_NE(bar->SetTimeSignatureUndoable(Transaction(), 5, 8), nullptr);
  }
  EXPECT_EQ(bar->GetNumerator(), 5);
  // An eighth is 60 ticks, so the 5/8 bar lasts 5 * 60 = 300 and the part ends at 660 instead of
  // 720.
  EXPECT_EQ(part->GetEndTick(), 360 + 300);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(bar->GetNumerator(), 3);
  EXPECT_EQ(bar->GetDenominator(), 4);
  EXPECT_EQ(part->GetEndTick(), 720);
}

TEST(MidiScoreStructure, BarsAndTracksOfAScorePartComeFromColumnsAndStaves) {
  MidiScoreModel s(1, 1);
  CEditTransaction& transaction = s.doc.GetTransaction();
  CMidiSystem* bar = CMidiPart::AddSystemUndoable(transaction, s.midiPart, 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetScoreSystem(), s.grid->GetSystem(1));
  // Track 0 of a score part has no staff of its own here, so the staff tracks start at 1 and track
  // 2 belongs to staff 1.
  CMidiTrack* track = InsertMidiTrack(transaction, s.midiPart, 2, "Cello");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetScoreStaff(), s.grid->GetStaff(1));
  EXPECT_EQ(track->GetIndex(), 2);
  EXPECT_EQ(track->GetName(), "Cello");
  EXPECT_EQ(track->GetMeasureCount(), 2);
  EXPECT_TRUE(s.midiPart->CanRemoveTrack(track));
  // The two edits are separate steps and come back in reverse order: first the track, then the
  // bar.
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(s.midiPart->GetTrackCount(), 2);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(s.midiPart->GetSystemCount(), 1);
}

}  // namespace

namespace {

TEST_F(MidiStructureUndo, ADeletedTrackComesBackWithItsEvents) {
  CMidiTrack* track = InsertMidiTrack(Transaction(), part, 1, "Lead");
  ASSERT_NE(track, nullptr);
  // The ids are read while the objects exist; neither track nor note is touched through its
  // pointer after the delete.
  const uint32_t id = track->GetId();
  auto* note = new CMidiNote(root->NewObjectId(), 67, 100, 30, 200);
  track->GetMeasure(1)->InsertEvent(note);
  const uint32_t noteId = note->GetId();
  track->DeleteTrackUndoable(Transaction());
  EXPECT_EQ(part->GetTrackCount(), 1);
  EXPECT_EQ(part->FindTrackById(id), nullptr);

  ASSERT_TRUE(History().Undo());
  CMidiTrack* back = part->FindTrackById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Lead");
  ASSERT_EQ(back->GetMeasureCount(), 2);
  auto* restored = dynamic_cast<CMidiNote*>(back->GetMeasure(1)->FindEventById(noteId));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetTick(), 30);
  EXPECT_EQ(restored->GetLength(), 200);
  // A note has a separate end event, which must be restored with it. It lies at 360 for the bar,
  // plus tick 30 and length 200, which is 590.
  ASSERT_NE(restored->GetEndEvent(), nullptr);
  EXPECT_EQ(restored->GetEndEvent()->GetAbsoluteTick(), 360 + 230);

  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(part->FindTrackById(id), nullptr);
}

}  // namespace

namespace {

TEST(MidiScoreStructure, DeletingAStaffTrackDeletesItsStaff) {
  MidiScoreModel s(2, 2);
  ASSERT_EQ(s.midiPart->GetTrackCount(), 3);
  CMidiTrack* second = s.midiPart->GetTrack(2);
  ASSERT_EQ(second->GetScoreStaff(), s.grid->GetStaff(1));
  second->DeleteTrackUndoable(s.doc.GetTransaction());
  // The delete goes through to the score, and one undo has to bring back both the staff and its
  // track, linked to each other again.
  EXPECT_EQ(s.grid->GetStaffCount(), 1);
  EXPECT_EQ(s.midiPart->GetTrackCount(), 2);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(s.grid->GetStaffCount(), 2);
  ASSERT_EQ(s.midiPart->GetTrackCount(), 3);
  EXPECT_EQ(s.midiPart->GetTrack(2)->GetScoreStaff(), s.grid->GetStaff(1));
  EXPECT_EQ(s.midiPart->GetTrack(2)->GetMeasureCount(), 2);
}

}  // namespace

namespace {

TEST_F(MidiStructureUndo, KeysAndTemposChangeInTheirOwnBarAndComeBack) {
  CMidiSystem* first = part->GetSystem(0);
  CMidiSystem* second = part->GetSystem(1);
  CMidiTempo* tempo = first->SetTempoUndoable(Transaction(), 400000);
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(root->FindTempoAt(1), tempo);
  // The tempo in force from the first bar is the second bar's too.
  EXPECT_EQ(second->SetTempoUndoable(Transaction(), 300000), tempo);
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 300000);

  first->SetKeyUndoable(Transaction(), 2, 0);
  CMidiMetaKeySignature* key = first->GetKeySignature(0);
  ASSERT_NE(key, nullptr);
  // Unlike the tempo above, a key set in a later bar makes an event of its own and leaves the
  // first bar's key alone.
  second->SetKeyUndoable(Transaction(), -1, 1);
  CMidiMetaKeySignature* later = second->GetKeySignature(0);
  ASSERT_NE(later, key);
  EXPECT_EQ(key->GetKey(), 2);
  EXPECT_EQ(later->GetKey(), -1);

  // Four edits were made, so four undos follow, newest first: the second key, the first key, the
  // tempo's change to 300000, and the making of the tempo event.
  ASSERT_TRUE(History().Undo());
  // With its own key gone the second bar falls back on the one in force from the first.
  EXPECT_EQ(second->GetKeySignature(0), key);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(first->GetKeySignature(0), nullptr);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 400000);
  // Read now, because the next undo removes the event.
  const uint32_t id = tempo->GetId();
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(root->FindTempoAt(1), nullptr);
  // Redoing makes the event again, with the same id and tempo.
  ASSERT_TRUE(History().Redo());
  ASSERT_NE(root->FindTempoAt(1), nullptr);
  EXPECT_EQ(root->FindTempoAt(1)->GetId(), id);
  EXPECT_EQ(root->FindTempoAt(1)->GetMicrosecondsPerQuarter(), 400000);
}

TEST_F(MidiStructureUndo, AMovedEventTakesTheEndOfTheTrackAlong) {
  CMidiTrack* track = part->GetFirstTrack();
  auto* note = new CMidiNote(root->NewObjectId(), 60, 90, 10, 20);
  track->GetFirstMeasure()->InsertEvent(note);
  track->UpdateEndOfTrack(Transaction(), true);
  ASSERT_NE(track->GetEndOfTrack(), nullptr);
  // The note ends at tick 30, yet the end of the track is set at the first bar line, 360.
  EXPECT_EQ(track->GetEndOfTrack()->GetAbsoluteTick(), 360);

  // 500 is an absolute tick: it falls in the second bar at 500 - 360 = 140. The note's end, 500 +
  // 20 = 520, now lies past the old end of the track and pushes it along.
  note->SetTimeUndoable(Transaction(), 500);
  EXPECT_EQ(note->GetMeasure(), part->GetSystem(1)->GetFirstMeasure());
  EXPECT_EQ(note->GetTick(), 140);
  EXPECT_EQ(track->GetEndOfTrack()->GetAbsoluteTick(), 520);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(note->GetAbsoluteTick(), 10);
  EXPECT_EQ(note->GetMeasure(), part->GetSystem(0)->GetFirstMeasure());
  EXPECT_EQ(part->GetSystemCount(), 2);
}

}  // namespace

namespace {

TEST_F(MidiStructureUndo, ATrackNameLivesInItsTrackNameEvent) {
  CMidiTrack* track = part->GetFirstTrack();
  track->SetNameUndoable(Transaction(), "Piano");
  auto* event = dynamic_cast<CMidiMetaText*>(track->FindNextEvent(nullptr, kMidiMeta, kMidiMetaTrackName));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetAbsoluteTick(), 0);
  // The second naming rewrites the text of the existing event, so the pointer taken above still
  // shows the new name.
  track->SetNameUndoable(Transaction(), "Organ");
  EXPECT_EQ(event->GetMetaText(), "Organ");
  // The track's name is read again from its events, which shows that event and name agree.
  track->TakeNameFromEvents();
  EXPECT_EQ(track->GetName(), "Organ");

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(event->GetMetaText(), "Piano");
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(track->FindNextEvent(nullptr, kMidiMeta, kMidiMetaTrackName), nullptr);
  // The event is gone by now, so the name has to be taken afresh from what remains.
  track->TakeNameFromEvents();
  EXPECT_EQ(track->GetName(), "");
}

TEST(MidiScoreStructure, AStaffTrackIsNamedThroughItsStaff) {
  MidiScoreModel s(1, 1);
  CMidiTrack* track = s.midiPart->GetTrack(1);
  track->SetNameUndoable(s.doc.GetTransaction(), "Violin");
  // Track 1 belongs to staff 0; naming the track must reach the staff, and undo must take the name
  // away again.
  EXPECT_EQ(s.grid->GetStaff(0)->GetName(), "Violin");
  EXPECT_EQ(track->GetName(), "Violin");
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_NE(track->GetName(), "Violin");
}

}  // namespace
