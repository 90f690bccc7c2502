/*
 * Builds small scores and checks that the MIDI objects twinned with them hold the right values and
 * keep up with edits. Many tests edit the score, write the followed root out as text and compare
 * that with the text of a second root built afresh from the same score, so both ways must agree.
 * The followed root has to be written out first, because the fresh build takes over the links
 * between score and MIDI. Other tests call the builder functions directly, or work on note groups
 * in a bare MIDI model with no score behind it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/MidiArticulationGroups.h"
#include "midi/MidiAddingGroups.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrackEvent.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationChunk.h"
#include "notation/DurationCodes.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/ControlChange.h"
#include "score/chunks/TempoChange.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidRecords.h"
#include "score/model/ScoreSyncObject.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "support/DrumTracks.h"

namespace {

// Everything of a root that a build decides, ids aside.
std::string Dump(const CMidi& midi) {
  // Score objects are written as pointers, so two dumps agree only if both roots are linked to the
  // very same score objects, not merely to similar ones.
  std::ostringstream out;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    out << "part " << part->GetScoreObject() << " bars " << part->GetSystemCount() << "\n";
    for (const CMidiSystem* bar = part->GetFirstSystem(); bar; bar = bar->GetNext()) {
      out << " bar " << bar->GetStartTick() << " " << bar->GetNumerator() << "/" << bar->GetDenominator() << " x"
          << bar->GetRepeatCount() << " " << bar->GetScoreObject() << "\n";
    }
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      const CMidiTrack* track = part->GetTrack(t);
      out << " track " << t << " " << track->GetScoreObject() << "\n";
      for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNext()) {
        out << "  measure " << m->GetScoreObject() << "\n";
        // Events of one tick may come in either order.
        std::vector<std::string> lines;
        // The events' own addresses and ids stay out of the text, since they differ between two
        // roots even when the builds agree.
        for (const CMidiTrackEvent* e : m->GetEvents()) {
          std::ostringstream line;
          line << "   " << e->GetStatusField() << " " << e->GetMetaType() << " " << e->GetTick() << " "
              << e->GetPlayTick() << " " << e->GetScoreObject();
          // Other events stop after the common fields. For a note, only the presence of a tied
          // successor is written, because the successor is a different object in each root.
          if (const auto* note = dynamic_cast<const CMidiNote*>(e)) {
            line << " pitch " << note->GetPitch() << " len " << note->GetLength() << " " << note->GetPlayLength()
                << " vel " << note->GetVelocity() << " tied " << (note->GetNextTied() != nullptr);
          }
          lines.push_back(line.str());
        }
        // The order is plain text order, so tick 120 may come before tick 60. That does no harm,
        // as both dumps are sorted by the same rule within a measure.
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) out << line << "\n";
      }
    }
  }
  return out.str();
}

// The twin as a fresh build of the same score makes it.
std::string FreshBuild(CScore* score) {
  // The root lives only inside this function, so its text is taken while it is attached. The score
  // is then detached, otherwise it would keep pointing at a root that is destroyed on return.
  // After this call the score has no root, so a test makes its edits before it.
  CMidi fresh;
  fresh.AttachToScore(score);
  std::string dump = Dump(fresh);
  score->SetMidiObject(nullptr);
  return dump;
}

struct ScoreBuild : ::testing::Test {
  // The measure owns the column and the caller gets a plain pointer. The position fixes the order
  // of columns, not their time: UpdateColumnTimes works the times out from what the earlier
  // columns hold.
  CVerticalEventChunk* Column(int bar, int32_t position) {
    CMeasure* measure = s.grid->GetSystem(bar)->GetMeasure(0);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    measure->UpdateColumnTimes(false);
    return column;
  }
  // The voice is set before the chord joins the column, and the heads are made once it is in
  // place. The times are updated again at the end because the chord's duration moves the columns
  // after it.
  CStemChunk* Chord(CVerticalEventChunk* column, int32_t code, int32_t headCount = 1) {
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded here
    // and the code runs on.
    EXPECT_NE(chord, nullptr);
    for (int i = 0; i < headCount; ++i) chord->NewHead(s.doc.NewObjectId());
    column->GetMeasure()->UpdateColumnTimes(false);
    return chord;
  }
  CMidiMeasure* MidiMeasure(int bar, int staff = 0) {
    return s.grid->GetSystem(bar)->GetMeasure(staff)->GetMidiMeasure();
  }
  // Gives null both when the head has no twin and when the twin is not a note, so tests can use it
  // to check for silence.
  CMidiNote* NoteOf(CNoteChunk* head) { return dynamic_cast<CMidiNote*>(head->GetMidiObject()); }

  // One staff and two bars. The part then has two tracks, its own at index 0 and the staff's at
  // index 1.
  MidiScoreModel s{1, 2};
};

TEST_F(ScoreBuild, EveryStaffHasATrackAfterThePartsOwnWithAMeasureInEveryBar) {
  ASSERT_EQ(s.midiPart->GetTrackCount(), 2);
  // Track 0 stands for no staff, which is why staff n is found at track n + 1 throughout these
  // tests.
  EXPECT_EQ(s.midiPart->GetTrack(0)->GetScoreStaff(), nullptr);
  CMidiTrack* track = s.midiPart->GetTrack(1);
  EXPECT_EQ(track->GetScoreStaff(), s.grid->GetStaff(0));
  ASSERT_EQ(track->GetMeasureCount(), 2);
  EXPECT_EQ(track->GetFirstMeasure()->GetScoreMeasure(), s.grid->GetSystem(0)->GetMeasure(0));
  EXPECT_EQ(s.midiPart->GetSystem(1)->GetScoreSystem(), s.grid->GetSystem(1));
  EXPECT_NE(s.midi->GetTempoEvent(), nullptr);
}

TEST_F(ScoreBuild, AWholeNoteFillsItsBarAndTheHeadAndNoteAreTwins) {
  CVerticalEventChunk* column = Column(0, 0);
  CStemChunk* chord = Chord(column, kDurationWhole);
  CNoteChunk* head = chord->GetHeads().front();
  CMidiNote* note = NoteOf(head);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetMeasure(), MidiMeasure(0));
  EXPECT_EQ(note->GetTick(), 0);
  // A quarter is 120 ticks, so a whole note takes 4 * 120 = 480, which is the full 4/4 bar.
  EXPECT_EQ(note->GetLength(), 480);
  EXPECT_EQ(note->GetScoreNote(), head);
  // The head's pitch may lie outside what MIDI can carry, so the expected value is limited to 0 to
  // 127 in the same way as the note's.
  EXPECT_EQ(note->GetPitch(), std::clamp(head->GetMidiPitch(false), 0, 127));
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
}

TEST_F(ScoreBuild, TheTwinFollowsNewColumnsStavesAndHeadsAsAFreshBuildWould) {
  // A column put before another moves the other's notes later.
  CNoteChunk* later = Chord(Column(0, 0x6000), kDurationWhole + 2)->GetHeads().front();
  // The chord is alone in its bar, so it starts at tick 0 although its column stands at 0x6000.
  ASSERT_EQ(NoteOf(later)->GetTick(), 0);
  Chord(Column(0, 0x1000), kDurationWhole + 1);
  // The code one above a whole note is a half note of 240 ticks. It now comes first, and pushes
  // the later note from 0 to 240.
  EXPECT_EQ(NoteOf(later)->GetTick(), 240);
  // The grid starts with two bars, so index 2 used below exists only after this insertion.
  s.grid->InsertSystem(DirectTransaction(), 1, 0);
  Chord(Column(1, 0), kDurationWhole, 2);
  Chord(Column(2, 0), kDurationWhole);
  s.grid->InsertStaff(DirectTransaction(), kRegularStaff, 1);
  // The part's own track plus one for each of the two staves.
  ASSERT_EQ(s.midiPart->GetTrackCount(), 3);
  EXPECT_EQ(s.midiPart->GetTrack(2)->GetScoreStaff(), s.grid->GetStaff(1));
  // A staff added late must still get a measure in each bar, including the bar inserted above.
  EXPECT_EQ(s.midiPart->GetTrack(2)->GetMeasureCount(), s.grid->GetSystemCount());
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
}

TEST_F(ScoreBuild, AnArpeggioGetsAGroupOfItsColumnsNotesThatAFreshBuildRefills) {
  CVerticalEventChunk* column = Column(0, 0);
  Chord(column, kDurationWhole, 2);
  column->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  // Giving the column an arpeggio does not make the group. It appears when the column is built.
  EXPECT_EQ(column->GetArpeggio()->GetMidiArpeggio(), nullptr);
  // The twin is read back through the column below.
  (void)BuildChunk(column, MidiMeasure(0), nullptr);
  CMidiArpeggio* group = column->GetArpeggio()->GetMidiArpeggio();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetKind(), 11);
  EXPECT_EQ(group->GetNotes().size(), 2u);
  // The group must be listed in the measure as well as linked to the arpeggio, because the measure
  // applies the groups in its own list.
  EXPECT_EQ(MidiMeasure(0)->GetNoteGroups(), std::vector<CMidiNoteGroup*>{group});
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
  // The fresh build found the existing group and filled it with its own notes instead of making
  // another, so the pointer is unchanged.
  EXPECT_EQ(column->GetArpeggio()->GetMidiArpeggio(), group);
  EXPECT_TRUE(group->GetNotes().empty());  // the fresh build's notes are gone with it
}

TEST_F(ScoreBuild, AFermataGetsAGroupWithItsChordsNotesAndLosesItWithTheFermata) {
  CStemChunk* chord = Chord(Column(0, 0x2000), kDurationWhole, 2);
  chord->SetFermata(1);
  // Unlike an arpeggio, a fermata has its group as soon as it is set; the build below fills it
  // with the chord's notes.
  CMidiFermata* fermata = chord->GetFermataTwin();
  ASSERT_NE(fermata, nullptr);
  // The twin is read back through the chord below.
  (void)BuildChunk(chord, MidiMeasure(0), nullptr);
  EXPECT_EQ(fermata->GetKind(), 2);
  EXPECT_EQ(fermata->GetNotes().size(), 2u);
  // The chunk's measure and the first track's, where tempo changes go.
  EXPECT_EQ(fermata->GetMeasures().size(), 2u);
  // The column at 0x2000 is the first with any duration in the bar, so the hold starts at tick 0.
  EXPECT_EQ(fermata->GetStartTick(), 0);
  // The hold's tempo events come with the flush, as in a fresh build.
  MidiMeasure(0)->SetModified(false);
  MidiMeasure(0)->FlushPendingUpdates(true);
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
  chord->SetFermata(0);
  EXPECT_EQ(chord->GetFermataTwin(), nullptr);
  // The group was listed in measures, so removing the fermata must also take it out of those
  // lists, or they would keep a pointer to a group that is gone.
  for (CMidiMeasure* m = s.midiPart->GetTrack(1)->GetFirstMeasure(); m; m = m->GetNext()) {
    EXPECT_TRUE(m->GetNoteGroups().empty());
  }
}

// Program settings with velocity as modulation on, installed while it lives.
struct VelocityAsModulationOn {
  // Installs a settings object of its own and remembers the one it replaces. It must be created
  // before the chord whose velocity group depends on the option.
  VelocityAsModulationOn() {
    settings.CreateSettingsSet(false);
    settings.DeclareBool(CDurationChunk::kVelocityAsModulationOption, false, true);
    previous = SetAppSettings(&settings);
  }
  // Puts the earlier settings back, so the option does not leak into later tests, even when an
  // assertion leaves the test early.
  ~VelocityAsModulationOn() { SetAppSettings(previous); }
  // The address of the settings member is what is installed, and a copy would restore the earlier
  // settings a second time, so copying is ruled out.
  VelocityAsModulationOn(const VelocityAsModulationOn&) = delete;
  VelocityAsModulationOn& operator=(const VelocityAsModulationOn&) = delete;
  IPropertiesOwner settings;
  IPropertiesOwner* previous = nullptr;
};

TEST_F(ScoreBuild, AChordKeepsAVelocityGroupOnlyWhileTheSettingIsOn) {
  // Declared first so that the option is already on when the chord is made. As a local it also
  // ends before the fixture's score does.
  VelocityAsModulationOn on;
  IPropertiesOwner& settings = on.settings;
  CStemChunk* chord = Chord(Column(0, 0), kDurationWhole, 2);
  // The twin is read back through the chord below.
  (void)BuildChunk(chord, MidiMeasure(0), nullptr);
  CMidiVelocityAsMod* group = chord->GetVelocityTwin();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetKind(), 0);
  EXPECT_EQ(group->GetNotes().size(), 2u);
  EXPECT_EQ(MidiMeasure(0)->GetNoteGroups(), std::vector<CMidiNoteGroup*>{group});
  // Changing the option is followed by an explicit UpdateVelocityModifier, which reads it again
  // and drops the group from both the chord and the measure.
  ASSERT_TRUE(settings.SetSettingBool(CDurationChunk::kVelocityAsModulationOption, false));
  chord->UpdateVelocityModifier();
  EXPECT_EQ(chord->GetVelocityTwin(), nullptr);
  EXPECT_TRUE(MidiMeasure(0)->GetNoteGroups().empty());
}

TEST_F(ScoreBuild, TheDrumTrackPartGetsItsAutomaticDrumTrack) {
  const CAutoDrumTrack drums = DrumTrackOf("Rock", true);
  // The drum track is set before the new root is attached, since the attachment is what builds the
  // part and its drum track.
  s.score->SetDrumTrack(&drums, s.part);
  CMidi fresh;
  fresh.AttachToScore(s.score);
  ASSERT_EQ(fresh.GetPartCount(), 1);
  EXPECT_NE(fresh.GetPart(0)->GetDrumTrack(), nullptr);
  // The root is about to go out of scope, so the score must let go of it first.
  s.score->SetMidiObject(nullptr);
}

TEST_F(ScoreBuild, WithTheSyncOffANewHeadMakesNoNote) {
  CStemChunk* chord = nullptr;
  {
    // The guard holds following off for the length of this block and restores the earlier state at
    // its end. WasOn tells what that state was.
    CTwinSyncOff off(s.midi);
    EXPECT_TRUE(off.WasOn());
    chord = Chord(Column(0, 0), kDurationWhole);
  }
  EXPECT_TRUE(s.midi->IsTwinSyncOn());
  // Switching the sync on again does not make up for what was skipped: the head stays without a
  // note until something builds it.
  EXPECT_EQ(NoteOf(chord->GetHeads().front()), nullptr);
  // With no measure to put a note in and no existing note to refill, the builder returns null.
  EXPECT_EQ(BuildNote(chord->GetHeads().front(), nullptr, nullptr), nullptr);
  // A root of its own, as a MIDI document has, keeps no twins of a score.
  CMidi own;
  EXPECT_FALSE(own.IsTwinSyncOn());
}

TEST_F(ScoreBuild, LyricsKeepTheirSeparatorButNoHyphenAndAnExtenderIsEmpty) {
  struct Case {
    const char* text;
    // A space is added to the text, so "la" becomes "la ", while '-' and '_' are left out, so
    // "sing" stays "sing". A text of "_" alone still gets an event, but one with empty text.
    char separator;
    const char* event;
  } const cases[] = {{"la", ' ', "la "}, {"sing", '-', "sing"}, {"_", ' ', ""}, {"ah", '_', "ah"}};
  for (const Case& c : cases) {
    // Each case gets a new column at the same position. The lyric of the one before has been
    // cleared by then, so the cases do not mix.
    CVerticalEventChunk* column = Column(0, 0x1000);
    TVerticalText entry;
    entry.text = c.text;
    entry.separator = c.separator;
    entry.empty = false;
    column->StoreLyric(entry, 0);
    auto* event = dynamic_cast<CMidiLyricText*>(column->GetMidiObject());
    ASSERT_NE(event, nullptr) << c.text;
    EXPECT_EQ(event->GetMetaText(), c.event) << c.text;
    EXPECT_EQ(event->GetMeasure(), MidiMeasure(0));
    // The column holds no chord, so the event's tick is checked against the column's time
    // converted by the measure.
    EXPECT_EQ(event->GetTick(), MidiMeasure(0)->ScoreUnitsToTicks(column->GetTime()));
    // A refresh updates the event in place. Getting the same pointer back means that links to it
    // remain good.
    EXPECT_EQ(RefreshFromScore(event), event);
    // Storing a default entry clears the lyric, and the event must go with it.
    column->StoreLyric(TVerticalText{}, 0);
    EXPECT_EQ(column->GetMidiObject(), nullptr);
  }
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
}

// A source of controller events as pedal marks are: each event's voice,
// controller, value and time.
struct ControllerSource : IControlChange {
  struct Event {
    int32_t voice, controller, value, time;
  };
  // Tests change this list directly and then call the builder again, which stands for an edit of
  // the marks.
  std::vector<Event> events;
  int32_t GetEventCount() const override { return static_cast<int32_t>(events.size()); }
  // These getters use at(), so a builder that asks for an index past the count gets an exception
  // instead of a stray value.
  int32_t GetEventVoice(int32_t i) const override { return events.at(static_cast<size_t>(i)).voice; }
  int32_t GetEventController(int32_t i) const override { return events.at(static_cast<size_t>(i)).controller; }
  int32_t GetEventValue(int32_t i) const override { return events.at(static_cast<size_t>(i)).value; }
  void SetEventValue(CEditTransaction&, int32_t i, int32_t value) override { events.at(static_cast<size_t>(i)).value = value; }
  int32_t GetEventTime(int32_t i) const override { return events.at(static_cast<size_t>(i)).time; }
  // Moves are ignored; a test sets the time field itself.
  void MoveEvent(CEditTransaction&, CMidiSystem*, int32_t, int32_t) override {}
};

TEST_F(ScoreBuild, ASourceGetsOneControllerEventForEachItDeclaresOnItsVoicesInstrument) {
  CStaff* staff = s.grid->GetStaff(0);
  // An event's voice picks the instrument slot of the staff. Slots 0 and 2 get different
  // instruments so that a mix-up would show.
  staff->SetSlotInstrument(s.midi->CreateInstrument(), 0);
  staff->SetSlotInstrument(s.midi->CreateInstrument(), 2);
  ControllerSource source;
  // The fields are voice, controller, value and time. The third event uses voice 5, for which no
  // slot was filled, and must still be made.
  source.events = {{0, 64, 127, 0}, {2, 64, 127, 0}, {5, 66, 0, kScoreQuarter}};
  CMidiControlEvent* last = BuildControllers(&source, MidiMeasure(0), nullptr);
  ASSERT_EQ(source.GetEvents().size(), 3u);
  EXPECT_EQ(last, source.GetEvents().back());
  for (size_t i = 0; i < 3; ++i) {
    CMidiControlEvent* event = source.GetEvents()[i];
    EXPECT_EQ(event->GetMeasure(), MidiMeasure(0));
    // The index ties an event to its entry in the source, which lets a later refresh find the
    // value and time to read again.
    EXPECT_EQ(event->GetSourceIndex(), static_cast<int32_t>(i));
    EXPECT_EQ(event->GetController(), source.events[i].controller);
    // The third event lies one quarter into the bar, which is 120 ticks.
    EXPECT_EQ(event->GetTick(), i == 2 ? 120 : 0);
  }
  EXPECT_EQ(source.GetEvents()[0]->GetInstrument(), staff->GetSlotInstrument(0));
  EXPECT_EQ(source.GetEvents()[1]->GetInstrument(), staff->GetSlotInstrument(2));

  // A refill keeps the events the source still declares and drops the rest.
  source.events.pop_back();
  source.events[0].value = 20;
  // The events are read back from the measure below.
  (void)BuildControllers(&source, MidiMeasure(0), nullptr);
  ASSERT_EQ(source.GetEvents().size(), 2u);
  EXPECT_EQ(source.GetEvents()[0]->GetValue(), 20);
  // This time a single event is refreshed, not the whole source. Two quarters give 2 * 120 = 240
  // ticks.
  source.events[1].time = 2 * kScoreQuarter;
  EXPECT_EQ(RefreshFromScore(source.GetEvents()[1]), source.GetEvents()[1]);
  EXPECT_EQ(source.GetEvents()[1]->GetTick(), 240);
}

// A tempo mark as the builder sees it.
struct TempoSource : ITempoChange {
  // Counted in quarters per minute. Both fields are changed directly by the test.
  int32_t tempo = 90;
  int32_t time = 0;
  int32_t GetTempo() const override { return tempo; }
  void SetTempo(CEditTransaction&, int32_t quarters) override { tempo = quarters; }
  int32_t GetTime() const override { return time; }
  void MoveToTime(CEditTransaction&, CMidiSystem*, int32_t) override {}
};

TEST_F(ScoreBuild, ATempoChangeGetsATempoEventAtItsTimeThatFollowsIt) {
  TempoSource source;
  source.time = 2 * kScoreQuarter;
  CMidiTempo* tempo = BuildTempo(&source, MidiMeasure(0), nullptr);
  ASSERT_NE(tempo, nullptr);
  // Tempo events live in the part's first track.
  EXPECT_EQ(tempo->GetMeasure(), s.midiPart->GetSystem(0)->GetFirstMeasure());
  EXPECT_EQ(tempo->GetTick(), 240);
  // A minute has 60000000 microseconds, so 90 quarters a minute give 666666 each, with the
  // fraction dropped.
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 60000000 / 90);
  source.tempo = 120;
  source.time = kScoreQuarter;
  // Passing the existing event makes the builder refill it instead of making a second one, so the
  // same pointer comes back.
  EXPECT_EQ(BuildTempo(&source, MidiMeasure(0), tempo), tempo);
  EXPECT_EQ(tempo->GetTick(), 120);
  EXPECT_EQ(tempo->GetMicrosecondsPerQuarter(), 500000);
}

TEST_F(ScoreBuild, TheTwinFollowsMovedAndDeletedHeadsAndNewSignatures) {
  CStemChunk* chord = Chord(Column(0, 0), kDurationWhole, 2);
  Chord(Column(1, 0), kDurationWhole);
  // Setting a position re-sorts the heads, so back() below is whichever head now stands last. One
  // head remains in either case.
  chord->GetHeads().front()->SetPosition(4, true);
  static_cast<CNoteBaseChunk*>(chord->GetHeads().back())->Delete();
  ASSERT_EQ(MidiMeasure(0)->GetEventCount(), 2);  // one note and its end
  // A chord taken out of its column and put back, as undo does, sounds
  // again; one deleted is silent.
  CVerticalEventChunk* column = Column(0, 0x4000);
  CStemChunk* kept = Chord(column, kDurationWhole, 2);
  // With false the chord is taken out but stays alive, so the pointer can be used to put it back.
  // Its notes go at once.
  kept->RemoveFromColumn(false);
  EXPECT_EQ(NoteOf(kept->GetHeads().front()), nullptr);
  ASSERT_TRUE(kept->SetColumn(column));
  EXPECT_NE(NoteOf(kept->GetHeads().front()), nullptr);
  // With true the chord is deleted as well, so the pointer is not kept.
  Chord(Column(1, 0x4000), kDurationWhole, 3)->RemoveFromColumn(true);
  s.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), 3, 4);
  s.grid->GetSystem(0)->GetMeasure(0)->SetKeySignature(DirectTransaction(), 2, 1, false);
  // The signature was set on bar 0 only, and bar 1 has none of its own here, so it must take over
  // the 3.
  EXPECT_EQ(s.midiPart->GetSystem(1)->GetNumerator(), 3);
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
}

TEST_F(ScoreBuild, ACutTimeColumnGivesATwoTwoBar) {
  // A lower number of 0 marks cut time. The MIDI bar needs a real denominator, so 2 over 0 comes
  // out as 2/2.
  s.grid->GetSystem(1)->SetTimeSignature(DirectTransaction(), 2, 0);
  CMidiSystem* bar = s.midiPart->GetSystem(1);
  EXPECT_EQ(bar->GetNumerator(), 2);
  EXPECT_EQ(bar->GetDenominator(), 2);
}

TEST_F(ScoreBuild, EqualPitchesTiedOverTheBarLineMakeOneChain) {
  CNoteChunk* a = Chord(Column(0, 0), kDurationWhole)->GetHeads().front();
  CNoteChunk* b = Chord(Column(1, 0), kDurationWhole)->GetHeads().front();
  ASSERT_NE(a->TieTo(s.doc.GetTransaction(), b, false, false), nullptr);
  CMidiNote* noteA = NoteOf(a);
  CMidiNote* noteB = NoteOf(b);
  EXPECT_EQ(noteA->GetNextTied(), noteB);
  // A tied note passes its sound on, so it has no end event; the last note of the chain carries
  // the end.
  EXPECT_EQ(noteA->GetEndEvent(), nullptr);
  EXPECT_NE(noteB->GetEndEvent(), nullptr);
  // Removing the tie must give the first note its end back, or it would sound on without one.
  a->DeleteOutgoingTie(s.doc.GetTransaction());
  EXPECT_EQ(noteA->GetNextTied(), nullptr);
  EXPECT_NE(noteA->GetEndEvent(), nullptr);

  // Notes of unequal pitch are not chained.
  noteB->SetPitch(noteA->GetPitch() + 2);
  TieHeads(a, b);
  EXPECT_EQ(noteA->GetNextTied(), nullptr);
  noteB->SetPitch(noteA->GetPitch());
  TieHeads(a, b);
  EXPECT_EQ(noteA->GetNextTied(), noteB);
}

TEST_F(ScoreBuild, ARebuildGivesAScoreNoteTheScoresValuesAgain) {
  CNoteChunk* head = Chord(Column(0, 0), kDurationWhole)->GetHeads().front();
  CMidiNote* note = NoteOf(head);
  // Tick, play tick, both lengths and pitch are set to values the score does not have. The flush
  // must overwrite each of them from the head.
  note->SetPosition(30, 40);
  note->SetLengths(100, 90);
  note->SetPitch(20);
  MidiMeasure(0)->SetModified(false);
  MidiMeasure(0)->FlushPendingUpdates(true);
  EXPECT_EQ(note->GetTick(), 0);
  EXPECT_EQ(note->GetPlayTick(), 0);
  EXPECT_EQ(note->GetLength(), 480);
  EXPECT_EQ(note->GetPlayLength(), 480);
  EXPECT_EQ(note->GetPitch(), std::clamp(head->GetMidiPitch(false), 0, 127));
}

// An ornament's group that keeps what it made, so that only the measure's
// pass decides.
class CKeepingOrnament : public CMidiNormalNoteAddingGroup {
 public:
  explicit CKeepingOrnament(uint32_t id) : CMidiNormalNoteAddingGroup(CMidiTrill::kKind, id) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};

TEST_F(ScoreBuild, OfTwoGeneratedNotesOfOnePitchTheOneInsideTheOtherGoes) {
  // The voice slot of a note comes from its instrument.
  s.grid->GetStaff(0)->SetSlotInstrument(s.midi->CreateInstrument(), 0);
  CMidiNote* principal = NoteOf(Chord(Column(0, 0), kDurationWhole)->GetHeads().front());
  CKeepingOrnament trill(1);
  trill.AddNote(principal);
  CMidiMeasure* measure = MidiMeasure(0);
  CMidiNote* made[2] = {};
  // Start and length of each note: the first covers 0 to 240, the second 60 to 120, so the second
  // lies wholly inside the first.
  const int32_t ticks[2][2] = {{0, 240}, {60, 60}};
  for (int i = 0; i < 2; ++i) {
    made[i] = new CMidiNote(s.midi->NewObjectId(), *principal);
    made[i]->SetInstrument(principal->GetInstrument());
    made[i]->SetPitch(principal->GetPitch() + 7);
    made[i]->SetTickAndLength(ticks[i][0], ticks[i][1]);
    made[i]->SetPosition(ticks[i][0], ticks[i][0]);
    // The generator marks the note as made by the ornament, in contrast to the principal, which
    // comes from the score.
    made[i]->SetGenerator(&trill);
    measure->InsertEvent(made[i]);
    // A generated note is listed twice, in the measure and in its group, so the pass has to remove
    // the inner one from both.
    trill.GetGeneratedNotes().Insert(static_cast<size_t>(i), made[i]);
  }
  ASSERT_NE(principal->GetInstrument(), nullptr);
  measure->ApplyGroups();
  // From here on made[1] is not touched, since the pass has dropped it. The outer note keeps its
  // full 240 ticks.
  ASSERT_EQ(trill.GetGeneratedNotes().GetEvents().size(), 1u);
  EXPECT_EQ(trill.GetGeneratedNotes().GetEvents().front(), made[0]);
  EXPECT_EQ(made[0]->GetLength(), 240);
}

TEST_F(ScoreBuild, OfGeneratedTemposAtOneTickOnlyTheLastStays) {
  // Tempo events live in the part's first track.
  CMidiMeasure* measure = s.midiPart->GetSystem(0)->GetFirstMeasure();
  // A group that keeps what others made, so that only the pass decides.
  CMidiCrescendo group(1);
  // The group holds no notes, so it is put into the measure's list directly instead of arriving
  // there through a note.
  ASSERT_TRUE(measure->AddNoteGroup(&group));
  CMidiTempo* tempos[3] = {};
  for (CMidiTempo*& tempo : tempos) {
    tempo = new CMidiTempo(s.midi->NewObjectId());
    tempo->SetPosition(120, 120);
    tempo->SetGenerator(&group);
    measure->InsertEvent(tempo);
  }
  measure->ApplyGroups();
  // The surviving event outlives the group, which is a local of this test, so its pointer to the
  // group is cleared first.
  tempos[2]->SetGenerator(nullptr);
  int left = 0;
  for (const CMidiTrackEvent* event : measure->GetEvents()) {
    // The test looks only at tick 120, so a tempo event elsewhere in the measure does not count.
    if (event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaTempo && event->GetTick() == 120) {
      ++left;
      // Only addresses are compared, because the first two events may not be read after the pass.
      EXPECT_EQ(event, tempos[2]);
    }
  }
  EXPECT_EQ(left, 1);
}

TEST(MidiScoreBuildTracks, AStaffWithoutMeasuresGivesATrackWithoutMeasuresOrEnd) {
  MidiModel m(std::initializer_list<std::pair<int, int>>{});
  CStaff staff(m.root.NewObjectId());
  auto owned = std::make_unique<CMidiTrack>(m.root.NewObjectId(), m.part);
  CMidiTrack* track = owned.get();
  ASSERT_TRUE(m.part->AppendTrack(std::move(owned)));
  // Having nothing to build is not a failure: the call succeeds and still links the track to its
  // staff. The end-of-track event is missing because there is no measure to hold it.
  EXPECT_TRUE(BuildTrack(&staff, track));
  EXPECT_EQ(track->GetMeasureCount(), 0);
  EXPECT_EQ(track->GetEndOfTrack(), nullptr);
  EXPECT_EQ(track->GetScoreStaff(), &staff);
  // The staff was declared after the model and so is destroyed before it. Clearing the link keeps
  // the track from pointing at a dead staff.
  track->SetScoreObject(nullptr);
}

TEST(MidiScoreBuildFailures, AScoreWithoutPartsLeavesOnlyTheTempoEvent) {
  CMidiTestDocument doc;
  doc.SetScore(std::make_unique<CScore>());
  CMidi midi;
  midi.SetDocument(&doc);
  // The build reports failure for a score without parts, yet the root already has its tempo event
  // by then.
  EXPECT_FALSE(BuildMidiFromScore(doc.GetScore(), &midi));
  EXPECT_EQ(midi.GetPartCount(), 0);
  EXPECT_NE(midi.GetTempoEvent(), nullptr);
}

// Groups of a small model: one note in each of two bars.
struct Groups : ::testing::Test {
  Groups() {
    for (int bar = 0; bar < 2; ++bar) {
      // Pitch 60, velocity 90, tick 0 and length 120. The tick counts from the start of the note's
      // own bar, so both notes have the same one.
      notes[bar] = new CMidiNote(m.root.NewObjectId(), 60, 90, 0, 120);
      m.part->GetSystem(bar)->GetFirstMeasure()->InsertEvent(notes[bar]);
    }
  }
  MidiModel m{{{4, 4}, {4, 4}}};
  CMidiNote* notes[2] = {};
};

TEST_F(Groups, ANoteInTwoGroupsIsListedInBothAndLeavingOneKeepsTheOther) {
  CMidiCrescendo a(1);
  CMidiTrill b(2);
  a.AddNote(notes[0]);
  // Adding a note a second time changes nothing, so the group still lists it once.
  a.AddNote(notes[0]);
  b.AddNote(notes[0]);
  EXPECT_EQ(a.GetNotes().size(), 1u);
  EXPECT_EQ(notes[0]->GetGroups().size(), 2u);
  EXPECT_EQ(notes[0]->GetMeasure()->GetNoteGroups().size(), 2u);
  a.RemoveNote(notes[0]);
  EXPECT_TRUE(b.HoldsNote(notes[0]));
  EXPECT_EQ(notes[0]->GetGroups().size(), 1u);
  // A measure lists a group for as long as the group holds one of its notes. The crescendo lost
  // its last note here, the trill did not.
  EXPECT_EQ(notes[0]->GetMeasure()->GetNoteGroups().size(), 1u);
}

TEST_F(Groups, LosingTheLastNoteOfAMeasureLeavesThatMeasureOnly) {
  CMidiCrescendo group(1);
  group.AddNote(notes[0]);
  group.AddNote(notes[1]);
  ASSERT_EQ(group.GetMeasures().size(), 2u);
  // The group shrinks to the second bar, and the first bar must forget it in the same step, so the
  // two lists agree in both directions.
  group.RemoveNote(notes[0]);
  ASSERT_EQ(group.GetMeasures().size(), 1u);
  EXPECT_EQ(group.GetMeasures().front(), notes[1]->GetMeasure());
  EXPECT_TRUE(notes[0]->GetMeasure()->GetNoteGroups().empty());
}

TEST_F(Groups, TheFirstOrnamentOnANoteActsAndAGlissandoStillDoes) {
  CMidiTrill trill(1);
  CMidiMordent mordent(14, 2);
  CMidiGlissando glissando(3);
  trill.AddNote(notes[0]);
  mordent.AddNote(notes[0]);
  glissando.AddNote(notes[0]);
  // Among ornaments the order of adding decides: the trill came first, so the mordent stays silent
  // though it holds the note. A glissando does not compete with them.
  EXPECT_TRUE(notes[0]->IsGroupActive(&trill));
  EXPECT_FALSE(notes[0]->IsGroupActive(&mordent));
  EXPECT_TRUE(notes[0]->IsGroupActive(&glissando));
  CMidiCrescendo elsewhere(4);
  // A group that does not hold the note is not active on it.
  EXPECT_FALSE(notes[0]->IsGroupActive(&elsewhere));
}

TEST_F(Groups, GroupsOfOneKindApplyByStartTick) {
  auto* later = new CMidiNote(m.root.NewObjectId(), 62, 90, 240, 120);
  notes[0]->GetMeasure()->InsertEvent(later);
  CMidiCrescendo second(1);
  CMidiCrescendo first(2);
  CMidiTrill ornament(3);
  // The groups are added in the wrong order on purpose, the ornament first and the later crescendo
  // before the earlier one.
  ornament.AddNote(notes[0]);
  second.AddNote(later);
  first.AddNote(notes[0]);
  CMidiMeasure* measure = notes[0]->GetMeasure();
  measure->ApplyGroups();
  // Kind comes before start tick: the crescendos, of kind 3, precede the trill, of kind 13, though
  // the trill starts at tick 0. Within kind 3, tick 0 comes before tick 240.
  const std::vector<CMidiNoteGroup*> expected = {&first, &second, &ornament};
  EXPECT_EQ(measure->GetNoteGroups(), expected);
}

// Each span that changes how its notes sound comes with its group, as the
// file reader makes it.
TEST(MidiSpanGroupKinds, SpansComeWithTheirGroupsByTag) {
  struct Case {
    uint32_t tag;
    // A kind of -1 stands for a span that has no note group. Different tags may share a kind, as
    // "cre-" and "dyn-" do with 3.
    int32_t kind;
  } const cases[] = {{MakeTag("acc-"), 1},  {MakeTag("cre-"), 3},  {MakeTag("dyn-"), 3},
                     {MakeTag("gli-"), 12}, {MakeTag("tri-"), 13}, {MakeTag("tre-"), 17},
                     {MakeTag("slu-"), 10}, {MakeTag("al8-"), -1}};
  for (const Case& c : cases) {
    std::unique_ptr<CScoreObject> span = CreateObjectForTag(c.tag, 7);
    ASSERT_NE(span, nullptr) << c.tag;
    const auto* sync = dynamic_cast<const CScoreSyncObject*>(span.get());
    // Each step gives null if the span has no MIDI link or its link is not a note group, and both
    // cases end up as -1.
    const auto* group = sync ? dynamic_cast<const CMidiNoteGroup*>(sync->GetMidiObject()) : nullptr;
    EXPECT_EQ(group ? group->GetKind() : -1, c.kind) << c.tag;
  }
}

}  // namespace

TEST_F(ScoreBuild, ATablatureChordSoundsItsStringPitches) {
  CVerticalEventChunk* column = Column(0, 0);
  auto ownedChord = std::make_unique<CTabulatureStemChunk>(s.doc.NewObjectId(), kDurationWhole, 0);
  ownedChord->SetVoice(0);
  auto* chord = column->AddVoice(std::move(ownedChord));
  ASSERT_NE(chord, nullptr);
  // Strings are counted from 0, so string 5 below needs six lines. The count is set before the
  // heads are given their strings.
  column->GetMeasure()->SetLineCount(6);
  const std::pair<int32_t, int32_t> strings[] = {{0, 5}, {2, 0}, {5, 3}};
  for (const auto& [string, fret] : strings) {
    CNoteBaseChunk* note = chord->CreateHead(s.doc.NewObjectId());
    note->SetParam(CNoteBaseChunk::kParamString, string);
    note->SetParam(CNoteBaseChunk::kParamFret, fret);
  }
  // The twin is read back through the column below.
  (void)BuildChunk(column, MidiMeasure(0), nullptr);
  std::vector<int32_t> pitches;
  for (CNoteBaseChunk* note : chord->GetSoundingHeads()) {
    auto* twin = dynamic_cast<CMidiNote*>(note->GetMidiObject());
    ASSERT_NE(twin, nullptr);
    pitches.push_back(twin->GetPitch());
  }
  // The fret is added to the open string's pitch: 52 + 5 = 57, 62 + 0 = 62 and 76 + 3 = 79.
  EXPECT_EQ(pitches, (std::vector<int32_t>{57, 62, 79}));
  const std::string followed = Dump(*s.midi);
  EXPECT_EQ(followed, FreshBuild(s.score));
}

TEST_F(ScoreBuild, AnArpeggioTakesTheNotesWithinItsLimitsAndPastThemTowardsALink) {
  CVerticalEventChunk* column = Column(0, 0);
  CStemChunk* chord = Chord(column, kDurationWhole, 3);
  const int32_t lines[] = {32766, 32770, 32778};
  // Each head set re-sorts the chord: take them all first.
  const std::vector<CNoteChunk*> heads = chord->GetHeads();
  for (int i = 0; i < 3; ++i) heads[static_cast<size_t>(i)]->SetPosition(CNoteChunk::kOwnStaff | lines[i], true);
  auto* arpeggio = column->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  // The twin is read back through the column below.
  (void)BuildChunk(column, MidiMeasure(0), nullptr);
  CMidiArpeggio* group = arpeggio->GetMidiArpeggio();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetNotes().size(), 3u);
  arpeggio->SetRange(32776, 32768);
  ASSERT_EQ(group->GetNotes().size(), 1u);
  EXPECT_EQ(group->GetNotes().front(), NoteOf(heads[1]));
  // Linked to an arpeggio below, it reaches down past its lower limit.
  CVerticalEventChunk* next = Column(1, 0);
  // Only the chord's place in the next column matters here.
  (void)Chord(next, kDurationWhole, 1);
  auto* below = next->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  arpeggio->SetLinkedArpeggio(below, true);
  EXPECT_EQ(below->GetArpeggioAbove(), arpeggio);
  // The head at 32766, below the lower limit, is now taken as well. The one at 32778 stays out,
  // because the upper limit still holds.
  EXPECT_EQ(group->GetNotes().size(), 2u);
  // Removing the lower arpeggio must clear the link held by the upper one, which then falls back
  // to its own limits and a single note.
  next->SetArpeggio(nullptr);
  EXPECT_EQ(arpeggio->GetArpeggioBelow(), nullptr);
  EXPECT_EQ(group->GetNotes().size(), 1u);
}
