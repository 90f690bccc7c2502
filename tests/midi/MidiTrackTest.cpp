/*
 * Checks that a track keeps its measures, notes and automatic events consistent while the model
 * around it changes. TrackNotes works on a bare MIDI model of one 4/4 bar of 480 ticks; its notes
 * are placed with MoveNote, which splits them at barlines, and ChainOf and ExpectChain read the
 * tied pieces back. StaffTrack starts from a score of one staff and two columns, so its track,
 * bars, program changes and drum notes follow the score. The last test needs neither fixture and
 * checks titles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"

namespace {

struct Link {
  int bar;
  int32_t tick;
  int32_t length;
};

// The tied chain from the note: bar index, tick and length of every note.
std::vector<Link> ChainOf(CMidiNote* note) {
  std::vector<Link> chain;
  // Starts at the head, so a note from the middle of a chain gives the same list.
  for (CMidiNote* n = note->GetFirstTied(); n; n = n->GetNextTied()) {
    chain.push_back({n->GetMeasure()->GetSystem()->GetIndex(), n->GetTick(), n->GetLength()});
  }
  return chain;
}

void ExpectChain(CMidiNote* note, const std::vector<Link>& expected) {
  const std::vector<Link> chain = ChainOf(note);
  // A wrong size ends only this helper, not the calling test, but it keeps the loop from reading
  // past the end of expected.
  ASSERT_EQ(chain.size(), expected.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i].bar, expected[i].bar) << i;
    EXPECT_EQ(chain[i].tick, expected[i].tick) << i;
    EXPECT_EQ(chain[i].length, expected[i].length) << i;
  }
}

int CountEnds(const CMidiTrack& track) {
  int ends = 0;
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    // The comparison adds 1 for a note-off and 0 for other events. One sounding chain should have
    // one note-off, however many tied notes it has.
    for (const CMidiTrackEvent* event : measure->GetEvents()) ends += event->GetStatusField() == kMidiNoteOff;
  }
  return ends;
}

class TrackNotes : public ::testing::Test {
 protected:
  CMidiTrack& Track() { return *m.part->GetFirstTrack(); }
  CMidiNote* AddNote(int32_t tick, int32_t length) {
    // The note enters the first measure with length 0, and only MoveNote gives it its place and
    // length. That step also creates the end event and, for a long note, the tied pieces and
    // missing bars. The measure owns the note, so the returned pointer is for use only.
    CMidiNote* note = m.part->GetFirstSystem()->GetFirstMeasure()->InsertEvent(
        std::make_unique<CMidiNote>(m.root.NewObjectId(), 60, 90, 0, 0));
    Track().MoveNote(note, tick, length);
    return note;
  }

  MidiModel m{{{4, 4}}};
};

TEST_F(TrackNotes, ABarHoldingAMeasureOfTheTrackDeletesANewOne) {
  CMidiSystem* bar = m.part->GetFirstSystem();
  CMidiMeasure* held = bar->GetTrackMeasure(&Track());
  ASSERT_NE(held, nullptr);
  // The new measure is handed over by unique_ptr, so a refusal cannot give it back: null is the
  // only sign of it. The checks below make sure that the measure already held was neither replaced
  // nor counted twice.
  EXPECT_EQ(Track().AppendMeasure(std::make_unique<CMidiMeasure>(m.root.NewObjectId()), bar), nullptr);
  EXPECT_EQ(Track().InsertMeasure(0, std::make_unique<CMidiMeasure>(m.root.NewObjectId()), bar), nullptr);
  EXPECT_EQ(bar->GetTrackMeasure(&Track()), held);
  EXPECT_EQ(Track().GetMeasureCount(), 1);
}

TEST_F(TrackNotes, ANoteRunningPastItsBarBecomesATiedChainOverNewBars) {
  CMidiNote* note = AddNote(400, 1000);
  EXPECT_EQ(m.part->GetSystemCount(), 3);
  // Bar 0 has 80 ticks left after tick 400, bar 1 takes a full 480, and 1000 - 80 - 480 = 440
  // remain for bar 2. Two bars are appended to make room.
  ExpectChain(note, {{0, 400, 80}, {1, 0, 480}, {2, 0, 440}});
  EXPECT_EQ(note->GetTiedLength(0), 1000);
  CMidiNote* last = note->GetLastTied();
  // Only the last note of a chain carries the end event, so the head has none. The end still leads
  // back to the head, and its tick is 400 + 1000 = 1400.
  ASSERT_NE(last->GetEndEvent(), nullptr);
  EXPECT_EQ(note->GetEndEvent(), nullptr);
  EXPECT_EQ(last->GetEndEvent()->GetStart(), last);
  EXPECT_EQ(last->GetEndEvent()->GetChainHeadNote(), note);
  EXPECT_EQ(last->GetEndEvent()->GetAbsoluteTick(), 1400);
  EXPECT_EQ(CountEnds(Track()), 1);

  CMidiDurationEndEvent* end = last->GetEndEvent();
  // A length of 50 fits in the first bar, so the tied notes go. The end event is not made anew:
  // the same object moves back to the head's measure, at 400 + 50 = 450. The added bars stay,
  // which is why system 2 can still be read below.
  Track().SetNoteLength(note, 50);
  ExpectChain(note, {{0, 400, 50}});
  EXPECT_EQ(note->GetEndEvent(), end);
  EXPECT_EQ(end->GetMeasure(), note->GetMeasure());
  EXPECT_EQ(end->GetTick(), 450);
  EXPECT_EQ(CountEnds(Track()), 1);
  EXPECT_EQ(m.part->GetSystem(2)->GetFirstMeasure()->GetEventCount(), 0);
}

TEST_F(TrackNotes, MovingAChainKeepsItsTiedLength) {
  CMidiNote* note = AddNote(400, 1000);
  // The target is an absolute tick: 1060 is tick 100 of bar 2. A length of -1 keeps the tied
  // length of the whole chain, 380 + 480 + 140 = 1000, and not just the 80 ticks of its head.
  Track().MoveNote(note, 960 + 100, -1);
  ExpectChain(note, {{2, 100, 380}, {3, 0, 480}, {4, 0, 140}});
  // The bars left behind must hold neither a start nor an end, or pieces of the old chain would
  // still sound.
  for (int bar : {0, 1}) {
    const CMidiMeasure* left = m.part->GetSystem(bar)->GetFirstMeasure();
    EXPECT_EQ(left->FindNextEvent(nullptr, kMidiNoteOn, -1), nullptr);
    EXPECT_EQ(left->FindNextEvent(nullptr, kMidiNoteOff, -1), nullptr);
  }
  EXPECT_EQ(CountEnds(Track()), 1);
  Track().MoveNote(note, 0, 480);
  ExpectChain(note, {{0, 0, 480}});
}

TEST_F(TrackNotes, ANewDivisionKeepsEveryAbsoluteTickInTheNewBars) {
  // The second bar makes room for a note that starts at 580, which is tick 100 of bar 1 while a
  // bar has 480 ticks.
  m.part->AppendSystem(true);
  CMidiNote* note = AddNote(580, 200);
  CMidiNote* tied = AddNote(300, 400);
  // A 4/4 bar now has 960 ticks. The absolute ticks stay, so 580 falls into bar 0 and the chain
  // from 300 to 700 joins into one note.
  m.root.SetDivision(240);
  EXPECT_EQ(m.part->GetSystem(1)->GetStartTick(), 960);
  ExpectChain(note, {{0, 580, 200}});
  ExpectChain(tied, {{0, 300, 400}});
  EXPECT_EQ(CountEnds(Track()), 2);
  // Back at 480 ticks a bar, 580 is tick 100 of bar 1 again, and the joined note is split at the
  // barline into 180 and 220.
  m.root.SetDivision(120);
  ExpectChain(note, {{1, 100, 200}});
  ExpectChain(tied, {{0, 300, 180}, {1, 0, 220}});
  EXPECT_EQ(CountEnds(Track()), 2);
}

TEST_F(TrackNotes, EventsAreFoundAcrossMeasures) {
  m.part->AppendSystem(true);
  CMidiNote* first = AddNote(100, 10);
  CMidiNote* second = AddNote(700, 10);
  EXPECT_EQ(Track().FindNextEvent(nullptr, kMidiNoteOn, 0), first);
  EXPECT_EQ(Track().FindNextEvent(first, kMidiNoteOn, 0), second);
  EXPECT_EQ(Track().FindPreviousEvent(second, kMidiNoteOn, 0), first);
  // The limit is exclusive: a note at 700 is not before 700, but it is before 701.
  EXPECT_EQ(Track().FindLastEventBefore(700, kMidiNoteOn, 0), first);
  EXPECT_EQ(Track().FindLastEventBefore(701, kMidiNoteOn, 0), second);
  EXPECT_EQ(Track().FindEventAt(700, kMidiNoteOn, 0), second);
  // The second note starts at 700 and is 10 ticks long.
  EXPECT_EQ(Track().GetLastEventEnd(), 710);
  Track().ComputePitchRange();
  EXPECT_EQ(Track().GetLowestPitch(), 60);
  EXPECT_EQ(Track().GetHighestPitch(), 60);
}

// A score part of one staff and two columns, and an instrument for it.
class StaffTrack : public ::testing::Test {
 protected:
  CMidiTrack& Track() { return *s.part->GetGrid()->GetStaff(0)->GetMidiTrack(); }
  CMidiNote* AddNote(int bar, CMidiInstrument* instrument) {
    auto* note = new CMidiNote(s.midi->NewObjectId(), 64, 80, 0, 120);
    note->SetInstrument(instrument);
    s.midiPart->GetSystem(bar)->GetTrackMeasure(&Track())->InsertEvent(note);
    return note;
  }
  std::vector<CMidiProgramChange*> ProgramChanges() {
    std::vector<CMidiProgramChange*> out;
    // Each search goes on from the event found last, so the changes are listed in track order.
    for (CMidiTrackEvent* e = Track().FindNextEvent(nullptr, kMidiProgramChange, 0); e;
         e = Track().FindNextEvent(e, kMidiProgramChange, 0)) {
      out.push_back(dynamic_cast<CMidiProgramChange*>(e));
    }
    return out;
  }

  MidiScoreModel s{1, 2};
};

TEST_F(StaffTrack, AStaffAndItsColumnsHaveTracksAndBars) {
  // The part's own first track, then the staff's.
  ASSERT_EQ(s.midiPart->GetTrackCount(), 2);
  EXPECT_EQ(Track().GetScoreStaff(), s.part->GetGrid()->GetStaff(0));
  ASSERT_EQ(s.midiPart->GetSystemCount(), 2);
  EXPECT_EQ(s.midiPart->GetSystem(1)->GetScoreSystem(), s.grid->GetSystem(1));
  EXPECT_EQ(Track().GetMeasureCount(), 2);
  // A score track ends at the end of its last bar.
  ASSERT_NE(Track().GetEndOfTrack(), nullptr);
  // Two bars of 480 ticks end at 960; the column inserted below moves the end to 1440.
  EXPECT_EQ(Track().GetEndOfTrack()->GetAbsoluteTick(), 960);

  s.grid->InsertSystem(DirectTransaction(), 2, 0);
  EXPECT_EQ(s.midiPart->GetSystemCount(), 3);
  EXPECT_EQ(Track().GetMeasureCount(), 3);
  EXPECT_EQ(Track().GetEndOfTrack()->GetAbsoluteTick(), 1440);
}

TEST_F(StaffTrack, TheFirstNoteOfAnInstrumentBringsOneAutomaticProgramChange) {
  CMidiInstrument* x = s.doc.GetInstrumentSet().CreateInstrument();
  // The note goes into the second bar on purpose: the program change must still land at tick 0 of
  // the first measure, ahead of whatever the instrument plays later.
  CMidiNote* a = AddNote(1, x);
  std::vector<CMidiProgramChange*> changes = ProgramChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0]->FollowsInstrument());
  EXPECT_EQ(changes[0]->GetInstrument(), x);
  EXPECT_EQ(changes[0]->GetMeasure(), Track().GetFirstMeasure());
  EXPECT_EQ(changes[0]->GetAbsoluteTick(), 0);
  // The note and the automatic program change each count as one use.
  EXPECT_EQ(Track().GetInstrumentUseCount(x), 2);
  EXPECT_EQ(Track().GetInstrument(), x);

  // An earlier note of the same instrument adds a use, but no second program change.
  CMidiNote* b = AddNote(0, x);
  EXPECT_EQ(ProgramChanges().size(), 1u);
  EXPECT_EQ(Track().GetInstrumentUseCount(x), 3);

  // The program change stays while a note still uses the instrument. It goes with the last one,
  // and its own use goes with it, so the count drops to 0 and not to 1.
  b->DetachFromMeasure(b->GetMeasure(), true);
  EXPECT_EQ(ProgramChanges().size(), 1u);
  a->DetachFromMeasure(a->GetMeasure(), true);
  EXPECT_TRUE(ProgramChanges().empty());
  EXPECT_EQ(Track().GetInstrumentUseCount(x), 0);
  EXPECT_EQ(x->GetUseCount(), 0);
}

TEST_F(StaffTrack, TheAutomaticDrumTrackHasAMeasureInEveryBarAndStays) {
  ScratchUserFolders folders;
  s.midi->SetDrumTrackPart(s.midiPart);
  ASSERT_EQ(s.midiPart->GetTrackCount(), 3);
  CMidiTrack* drums = s.midiPart->GetDrumTrack();
  ASSERT_NE(drums, nullptr);
  EXPECT_TRUE(drums->IsDrumTrack());
  EXPECT_EQ(drums->GetName(), "Automatic drum track");
  EXPECT_EQ(drums->GetMeasureCount(), s.midiPart->GetSystemCount());
  for (CMidiSystem* bar = s.midiPart->GetFirstSystem(); bar; bar = bar->GetNext()) {
    EXPECT_NE(bar->GetTrackMeasure(drums), nullptr);
  }
  EXPECT_FALSE(s.midiPart->CanRemoveTrack(drums));
  EXPECT_FALSE(s.midiPart->CanRemoveTrack(&Track()));  // the only staff

  // Setting the same part again must not add a second drum track; null takes the track away.
  s.midi->SetDrumTrackPart(s.midiPart);
  EXPECT_EQ(s.midiPart->GetTrackCount(), 3);
  s.midi->SetDrumTrackPart(nullptr);
  EXPECT_EQ(s.midiPart->GetTrackCount(), 2);
  EXPECT_EQ(s.midiPart->GetDrumTrack(), nullptr);
}

// A two-measure style: its first measure has a stroke at the beat, one of
// length 0, one that runs past the bar's end and one that starts beyond it;
// its second measure one stroke at the beat.
CAutoDrumTrack TwoMeasureTrack() {
  CAutoDrumTrack track;
  track.Reset();
  CDrumStyle& style = track.Entries().front();
  style.SetName("Test");
  // In each row the first number is the pattern measure, the second the beat and the fifth the
  // length in thousandths of a beat: 500 becomes 60 ticks at 120 to the beat.
  for (const TDrumEvent& event : {TDrumEvent{0, 0, 0, 36, 500, 100}, TDrumEvent{0, 1, 0, 38, 0, 100},
                                  TDrumEvent{0, 3, 0, 42, 4166, 100}, TDrumEvent{0, 5, 0, 49, 100, 100},
                                  TDrumEvent{1, 0, 0, 50, 1000, 90}}) {
    style.AddEvent(event);
  }
  return track;
}

TEST_F(StaffTrack, TheDrumTrackPlaysTheStylesOfTheScoresTrack) {
  const CAutoDrumTrack track = TwoMeasureTrack();
  s.score->SetDrumTrack(&track, nullptr);
  s.midi->SetDrumTrackPart(s.midiPart);
  CMidiTrack* drums = s.midiPart->GetDrumTrack();
  ASSERT_NE(drums, nullptr);
  // The repeat count changes after the drum track was filled, so the bar's notes have to be made
  // again for the new length.
  s.midiPart->GetSystem(1)->SetRepeatCount(2);
  const CMidiMeasure* second = s.midiPart->GetSystem(1)->GetTrackMeasure(drums);
  std::vector<std::pair<int32_t, int32_t>> notes;
  for (const CMidiTrackEvent* event : second->GetEvents()) {
    // Other events of the measure, such as the ends of the notes, are passed over.
    if (const auto* note = dynamic_cast<const CMidiNote*>(event)) notes.emplace_back(note->GetTick(), note->GetLength());
  }
  // Two repetitions of 480 ticks, the second one pattern measure on: the
  // stroke of length 0 sounds for a tick, the long one is cut at the bar's
  // end and the one past the bar ends its notes.
  EXPECT_EQ(notes, (std::vector<std::pair<int32_t, int32_t>>{{0, 120}, {480, 60}, {600, 1}, {840, 120}}));
  // The repeats lengthen this bar but not the one before it, so it still starts at 480.
  EXPECT_EQ(second->GetSystem()->GetStartTick(), 480);

  // The first measure keeps the percussion's pan and volume and the
  // automatic program change of the percussion instrument.
  const CMidiMeasure* first = drums->GetFirstMeasure();
  CMidiInstrument* percussion = s.doc.GetInstrumentSet().GetPercussionInstrument();
  for (int32_t controller : {kMidiControllerPan, kMidiControllerVolume}) {
    const auto* control = dynamic_cast<const CMidiControlEvent*>(first->FindNextEvent(nullptr, kMidiControlChange, controller));
    ASSERT_NE(control, nullptr) << controller;
    EXPECT_EQ(control->GetInstrument(), percussion);
    // The event's value has seven finer bits below the controller value, and the shift drops them.
    EXPECT_EQ(control->GetValue() >> 7, controller == kMidiControllerPan ? percussion->GetPan() : percussion->GetVolume());
  }
  const auto* change = dynamic_cast<const CMidiProgramChange*>(first->FindNextEvent(nullptr, kMidiProgramChange, -1));
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->FollowsInstrument());
  EXPECT_EQ(change->GetInstrument(), percussion);
}

TEST(TrackTitles, ShowTheTrackAndForSeveralPartsThePart) {
  MidiModel m({{4, 4}});
  // The part already has a first track at index 0, so these two get the indices 1 and 2, which are
  // the numbers their titles show.
  for (int i = 0; i < 2; ++i) m.part->AppendTrack(std::make_unique<CMidiTrack>(m.root.NewObjectId()));
  CMidiTrack* track = m.part->GetTrack(2);
  track->SetName("Bass");
  EXPECT_EQ(track->GetTitle(false), "2: Bass");
  EXPECT_EQ(m.part->GetTrack(1)->GetTitle(false), "1");
  // The new part goes in front, so m.part becomes the second one. With two parts, a title names
  // the part too unless the argument is true.
  m.root.CreatePart(0);
  EXPECT_EQ(track->GetTitle(false), "Part  2, Track  2: Bass");
  EXPECT_EQ(track->GetTitle(true), "2: Bass");
  EXPECT_EQ(m.part->GetTrack(1)->GetTitle(false), "Part  2, Track  1");
  EXPECT_EQ(m.part->GetTitle(false), "Score Part  2");
  EXPECT_EQ(track->GetGlobalTrackNumber(), 3);
}

}  // namespace
