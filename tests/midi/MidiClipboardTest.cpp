/*
 * Checks copying, erasing, cutting and pasting of marked MIDI events in a small document with
 * undo. A test puts events on the tracks, marked or not, runs a clipboard operation and reads the
 * tracks or the clipboard's content back as pairs of start and tied length. The marks decide what
 * is taken, so they must be set before the operation runs. Events that a paste is to act on are
 * added unmarked after the copy. The setup stays out of the history, so one undo takes back
 * exactly one clipboard operation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiClipboard.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"

namespace {

// A performance group that makes nothing of its own; it outlives every test.
struct IdleGroup : CMidiNoteGroup {
  IdleGroup() : CMidiNoteGroup(1, 0) {}
  // Left empty so that the group adds no events of its own; the tests need it just as something an
  // event can name as its generator.
  void Apply(CMidiMeasure* /*measure*/) override {}
};
IdleGroup& Generator() {
  static IdleGroup group;
  return group;
}

using Placement = std::pair<int32_t, int32_t>;  // absolute tick, tied length

// Five bars (the fourth in 3/4) at division 120 and four tracks, in a MIDI
// document with undo.
class Clipboard : public ::testing::Test, protected MidiDocumentModel {
 protected:
  Clipboard() : MidiDocumentModel({}) {
    root->SetDivision(120);
    // At 120 ticks a quarter the bars start at ticks 0, 480, 960, 1440 and 1800, which the
    // absolute ticks in the tests rely on.
    AppendBars(*part, {{4, 4}, {4, 4}, {4, 4}, {3, 4}, {4, 4}});
    for (int i = 1; i < 4; ++i) InsertMidiTrack(DirectTransaction(), part, i, "");
    piano = root->CreateInstrument();
    piano->SetChannel(2);
  }
  CMidiTrack* Track(int index) { return part->GetTrack(index); }
  // A note at an absolute tick, split over bars as the track does it.
  CMidiNote* AddNote(int track, int32_t tick, int32_t length, bool selected = true, int32_t pitch = 60) {
    // The note stores its tick within the bar, so the bar is found first and its start taken off:
    // 990 becomes 30 in the bar at 960.
    CMidiSystem* bar = part->FindSystemAtTick(tick, false);
    auto* note = new CMidiNote(root->NewObjectId(), pitch, 90, tick - bar->GetStartTick(), 1);
    note->SetInstrument(piano);
    bar->GetTrackMeasure(Track(track))->InsertEvent(note);
    // The note goes in with length 1 and gets its real length once it is on the track, because a
    // longer one is split into tied links in the bars that follow.
    Track(track)->SetNoteLength(note, length);
    // Every link of the chain is marked alike, so a note over a barline is selected as a whole or
    // not at all.
    for (CMidiNote* link = note; link; link = link->GetNextTied()) link->SetMarkKept(selected);
    return note;
  }
  template <class TEvent>
  TEvent* AddEvent(int track, int bar, int32_t tick, TEvent* event, bool selected = true) {
    // The tick counts from the start of the given bar here, while AddNote takes an absolute one.
    event->SetPosition(tick, tick);
    part->GetSystem(bar)->GetTrackMeasure(Track(track))->InsertEvent(event);
    event->SetMarkKept(selected);
    return event;
  }
  // The notes of a track as chain heads: where they start and how long they
  // are.
  static std::vector<Placement> Notes(const CMidiTrack& track) {
    std::vector<Placement> notes;
    std::vector<CMidiTrackEvent*> events;
    track.CollectEvents(events);
    for (CMidiTrackEvent* event : events) {
      auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
      // Tied continuations are passed over and the head reports the length of the whole chain, so
      // a split note gives one pair.
      if (note && !note->GetPrevTied()) notes.emplace_back(note->GetAbsoluteTick(), note->GetTiedLength(0));
    }
    return notes;
  }
  static int CountStatus(const CMidiTrack& track, int32_t status) {
    std::vector<CMidiTrackEvent*> events;
    track.CollectEvents(events);
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](CMidiTrackEvent* e) { return e->GetStatusField() == status; }));
  }

  CMidiClipboard clipboard;
  CMidiInstrument* piano = nullptr;
};

TEST_F(Clipboard, CopiesTheMarkedBarsAndTracksAsAMidiOfItsOwn) {
  EXPECT_TRUE(clipboard.IsEmpty());
  // Nothing is marked yet, so the copy is refused and the clipboard stays empty.
  EXPECT_FALSE(clipboard.Copy(part));
  CMidiNote* early = AddNote(2, 960 + 30, 60);
  // The play time of 35 differs from the tick of 30; the copy places the note at 35.
  early->SetPlayTime(35);
  AddNote(3, 1440 + 200, 40);
  AddNote(2, 960 + 400, 200);  // tied over the barline into the 3/4 bar
  // Unmarked, so track 1 contributes nothing and the first track copied is track 2.
  AddNote(1, 960, 60, false);
  AddEvent(2, 2, 100, new CMidiPitchBend(root->NewObjectId()))->SetGenerator(&Generator());
  Track(2)->SetEndTick(1500);
  ASSERT_NE(Track(2)->GetEndOfTrack(), nullptr);
  Track(2)->GetEndOfTrack()->SetMarkKept(true);
  ASSERT_TRUE(clipboard.Copy(part));
  EXPECT_FALSE(clipboard.IsEmpty());
  EXPECT_EQ(clipboard.GetFirstTrackIndex(), 2);

  const CMidiPart* copy = clipboard.GetContent()->GetPart(0);
  ASSERT_EQ(clipboard.GetContent()->GetPartCount(), 1);
  ASSERT_EQ(copy->GetSystemCount(), 2);
  EXPECT_EQ(copy->GetSystem(0)->GetNumerator(), 4);
  EXPECT_EQ(copy->GetSystem(1)->GetNumerator(), 3);
  // A first track is put ahead of the two copied ones, so track 2 of the part is track 1 of the
  // copy.
  ASSERT_EQ(copy->GetTrackCount(), 3);
  EXPECT_TRUE(copy->GetTrack(0)->IsFirstTrack());
  EXPECT_EQ(copy->GetTrack(1)->GetId(), Track(2)->GetId());
  EXPECT_EQ(Notes(*copy->GetTrack(1)), (std::vector<Placement>{{35, 60}, {400, 200}}));
  // The note was 200 ticks into the bar at 1440; the copy starts with the bar at 960, so it now
  // stands at 480 + 200 = 680.
  EXPECT_EQ(Notes(*copy->GetTrack(2)), (std::vector<Placement>{{680, 40}}));
  EXPECT_EQ(CountStatus(*copy->GetTrack(1), kMidiPitchBend), 0) << "a group's event stays behind";
  EXPECT_EQ(CountStatus(*copy->GetTrack(1), kMidiMeta), 0) << "so does the end of the track";
  EXPECT_EQ(CountStatus(*copy->GetTrack(1), kMidiNoteOff), 2) << "the copies make their own ends";
  const auto* head = dynamic_cast<CMidiNote*>(copy->GetTrack(1)->FindEventAt(400, kMidiNoteOn, 0));
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->GetNextTied(), nullptr) << "split again at the barline";
  // From 400 to the barline at 480 there are 80 ticks; the other 120 are in the tied link.
  EXPECT_EQ(head->GetLength(), 80);
  EXPECT_EQ(clipboard.GetStartTick(), 35);
  // The length runs from the first start, 35, to the last end, 680 + 40 = 720, and not over whole
  // bars.
  EXPECT_EQ(clipboard.GetLength(), 720 - 35);

  // A copy without a selection keeps what the clipboard holds.
  for (int i = 0; i < 4; ++i) part->GetTrack(i)->SetMarkKeptAll(false, true);
  EXPECT_FALSE(clipboard.Copy(part));
  EXPECT_EQ(clipboard.GetContent()->GetPart(0)->GetTrackCount(), 3);
}

// The program change is marked like the note and the pressure, but it follows its instrument and
// so stays.
TEST_F(Clipboard, EraseKeepsAutomaticProgramChangesAndIsOneStep) {
  AddNote(1, 100, 60);
  AddNote(1, 300, 60, false);
  auto* automatic = AddEvent(1, 0, 0, new CMidiProgramChange(root->NewObjectId()));
  automatic->SetFollowsInstrument(true);
  AddEvent(1, 0, 50, new CMidiChannelPressure(root->NewObjectId()));
  ASSERT_TRUE(clipboard.Erase(part));
  EXPECT_EQ(Notes(*Track(1)), (std::vector<Placement>{{300, 60}}));
  EXPECT_EQ(CountStatus(*Track(1), kMidiProgramChange), 1);
  EXPECT_EQ(CountStatus(*Track(1), kMidiChannelPressure), 0);
  ASSERT_EQ(clipboard.GetChangedMeasures().size(), 1u);
  EXPECT_EQ(clipboard.GetChangedMeasures()[0], Track(1)->GetFirstMeasure());
  EXPECT_EQ(History().GetUndoCount(), 1u);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Notes(*Track(1)), (std::vector<Placement>{{100, 60}, {300, 60}}));
  EXPECT_EQ(CountStatus(*Track(1), kMidiChannelPressure), 1);
}

TEST_F(Clipboard, CutCopiesThenErases) {
  AddNote(1, 100, 60);
  ASSERT_TRUE(clipboard.Cut(part));
  EXPECT_TRUE(Notes(*Track(1)).empty());
  // The content has its own first track, so the notes cut from track 1 are again on track 1.
  EXPECT_EQ(Notes(*clipboard.GetContent()->GetPart(0)->GetTrack(1)), (std::vector<Placement>{{100, 60}}));
}

// The copy spans ticks 10 to 100, a length of 90. The repeat starts 90 after the first paste, at
// 1090, and both repeats make one undo step.
TEST_F(Clipboard, AMergePasteRepeatsTheEventsAtTheirRelativeTicks) {
  AddNote(1, 10, 20);
  AddNote(1, 70, 30, true, 64);
  ASSERT_TRUE(clipboard.Copy(part));
  ASSERT_EQ(clipboard.GetLength(), 90);
  ASSERT_TRUE(clipboard.Paste(part, 2, 1000, 2, kPasteMerge, false, false));
  EXPECT_EQ(Notes(*Track(2)), (std::vector<Placement>{{1000, 20}, {1060, 30}, {1090, 20}, {1150, 30}}));
  EXPECT_FALSE(clipboard.GetChangedMeasures().empty());
  EXPECT_EQ(History().GetUndoCount(), 1u);
  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(Notes(*Track(2)).empty());
  EXPECT_FALSE(CMidiClipboard().Paste(part, 1, 0, 1, kPasteMerge, false, false)) << "nothing to paste";
}

// Tracks 1 and 2 both land on track 3 and keep their distance of 40 ticks; track 2 still has just
// its own note.
TEST_F(Clipboard, TheOneTrackFlagSendsEveryTrackToOne) {
  AddNote(1, 0, 20);
  AddNote(2, 40, 20);
  ASSERT_TRUE(clipboard.Copy(part));
  ASSERT_TRUE(clipboard.Paste(part, 1, 960, 3, kPasteMerge, true, false));
  EXPECT_EQ(Notes(*Track(3)), (std::vector<Placement>{{960, 20}, {1000, 20}}));
  EXPECT_TRUE(Notes(*Track(2)).size() == 1u);
}

TEST_F(Clipboard, NewTracksTakeThePasteAfterTheLastTrack) {
  AddNote(1, 0, 20);
  ASSERT_TRUE(clipboard.Copy(part));
  // With the last flag set, the target track 1 is not written to; a fifth track is made, and undo
  // removes it together with its notes.
  ASSERT_TRUE(clipboard.Paste(part, 1, 0, 1, kPasteMerge, false, true));
  ASSERT_EQ(part->GetTrackCount(), 5);
  EXPECT_EQ(Notes(*Track(4)), (std::vector<Placement>{{0, 20}}));
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(part->GetTrackCount(), 4);
}

TEST_F(Clipboard, OverwritingLeavesTheHeadBeforeAndATailAfter) {
  AddNote(1, 0, 100);
  ASSERT_TRUE(clipboard.Copy(part));
  ASSERT_EQ(clipboard.GetLength(), 100);
  // This note covers 100 to 1000 and the paste 200 to 300, so it leaves a head of 100 ticks and a
  // tail of 700 from 300. The note at 230 lies wholly inside and goes.
  AddNote(2, 100, 900, false, 50);
  AddNote(2, 230, 20, false, 52);
  ASSERT_TRUE(clipboard.Paste(part, 1, 200, 2, kPasteOverwrite, false, false));
  EXPECT_EQ(Notes(*Track(2)), (std::vector<Placement>{{100, 100}, {200, 100}, {300, 700}}));
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Notes(*Track(2)), (std::vector<Placement>{{100, 900}, {230, 20}}));
}

TEST_F(Clipboard, InsertingShiftsWhatFollowsAndSplitsWhatSpans) {
  AddNote(1, 0, 100);
  ASSERT_TRUE(clipboard.Copy(part));
  // The note from 150 to 250 is cut at the paste point 200. Its second half moves on by the pasted
  // length of 100 to 300, as the note at 1500 moves to 1600.
  AddNote(2, 150, 100, false, 50);
  AddNote(2, 1500, 20, false, 52);
  ASSERT_TRUE(clipboard.Paste(part, 1, 200, 2, kPasteInsert, false, false));
  EXPECT_EQ(Notes(*Track(2)), (std::vector<Placement>{{150, 50}, {200, 100}, {300, 50}, {1600, 20}}));
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Notes(*Track(2)), (std::vector<Placement>{{150, 100}, {1500, 20}}));
}

}  // namespace
