// The instrument and MIDI track edits the windows make, on the rich sample
// with its MIDI twin: each one step under its command id that undo takes
// back; a value that is already there makes no step.

#include "editing/operations/InstrumentEdits.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/RichSampleScore.h"

namespace {

// Owns the document a test edits. The constructor fills d first and keeps what the builder returns
// in sample, whose pointers are used on objects of this same document, so each test makes its own
// instance and starts from an unedited score.
struct SampleDocument {
  SampleDocument() { sample = BuildRichSampleScore(d); }
  // Gives null instead of failing when the document has no MIDI model or no such part, so callers
  // can test the one result.
  CMidiTrack* Track(int part, int track) const {
    CMidiPart* midiPart = d.doc.GetMidi() ? d.doc.GetMidi()->GetPart(part) : nullptr;
    return midiPart ? midiPart->GetTrack(track) : nullptr;
  }
  // The first track of the first part that has a staff and a note.
  CMidiTrack* TrackWithEvents() const {
    // The loop has no count to stop at: it ends at the first index for which Track gives null.
    for (int t = 0; CMidiTrack* track = Track(0, t); ++t) {
      std::vector<CMidiTrackEvent*> events;
      track->CollectEvents(events);
      for (CMidiTrackEvent* event : events) {
        // Both conditions matter: the tests rename through the staff or delete a note, so a track
        // without a staff or with other events alone is passed over.
        if (track->GetScoreStaff() && dynamic_cast<CMidiNote*>(event)) return track;
      }
    }
    return nullptr;
  }
  uint32_t LastStep() { return d.History().GetUndoCommandId(); }

  FileDocument d;
  RichSample sample;
};

// Collects the events anew on each call, so the count reflects the track after an edit and not a
// list taken before it.
size_t EventCount(const CMidiTrack& track) {
  std::vector<CMidiTrackEvent*> events;
  track.CollectEvents(events);
  return events.size();
}

}  // namespace

TEST(InstrumentEdits, ARenamedTrackIsOneStepAndItsOwnNameNone) {
  SampleDocument s;
  CMidiTrack* track = s.TrackWithEvents();
  ASSERT_NE(track, nullptr);
  const std::string before = track->GetName();
  // The unchanged name goes first, while the history is still empty, so a count of zero proves
  // that the refusal left no step.
  EXPECT_FALSE(RenameTrack(s.d.Transaction(), *track, before));
  EXPECT_EQ(s.d.History().GetUndoCount(), 0u);
  ASSERT_TRUE(RenameTrack(s.d.Transaction(), *track, before + " 2"));
  EXPECT_EQ(track->GetName(), before + " 2");
  EXPECT_EQ(s.LastStep(), static_cast<uint32_t>(cmd::kStepChangeStaffName));
  ASSERT_TRUE(s.d.History().Undo());
  EXPECT_EQ(track->GetName(), before);
}

TEST(InstrumentEdits, AProgramChangesOnceAndUndoGivesTheOldOneBack) {
  SampleDocument s;
  CMidiInstrument* instrument = s.sample.instrument;
  ASSERT_NE(instrument, nullptr);
  const int before = instrument->GetSentProgram();
  EXPECT_FALSE(ChangeTrackProgram(s.d.Transaction(), *instrument, before));
  EXPECT_EQ(s.d.History().GetUndoCount(), 0u);
  // Stays within 0 to 127 and always differs from the old program: 10 gives 17, and 125 gives 132
  // % 128 = 4.
  const int other = (before + 7) % 128;
  ASSERT_TRUE(ChangeTrackProgram(s.d.Transaction(), *instrument, other));
  EXPECT_EQ(instrument->GetSentProgram(), other);
  EXPECT_EQ(s.LastStep(), static_cast<uint32_t>(cmd::kStepChangeInstrument));
  ASSERT_TRUE(s.d.History().Undo());
  EXPECT_EQ(instrument->GetSentProgram(), before);
}

TEST(InstrumentEdits, ADeletedEventComesBackWithUndo) {
  SampleDocument s;
  CMidiTrack* track = s.TrackWithEvents();
  ASSERT_NE(track, nullptr);
  std::vector<CMidiTrackEvent*> events;
  track->CollectEvents(events);
  const size_t before = events.size();
  CMidiTrackEvent* note = nullptr;
  for (CMidiTrackEvent* event : events) {
    // There is no break, so the last note of the track is the one deleted.
    if (dynamic_cast<CMidiNote*>(event)) note = event;
  }
  ASSERT_NE(note, nullptr);
  const auto* deleted = dynamic_cast<CMidiNote*>(note);
  // Tick and pitch are copied out before the deletion, because the note object must not be read
  // afterwards.
  const std::pair<int32_t, int32_t> place{deleted->GetAbsoluteTick(), deleted->GetPitch()};
  // The note is a score note's twin: its staff loses the note, and the twin
  // is made again from the staff.
  const auto hasNote = [track, place] {
    // The list is gathered again on each call, since the events collected earlier may be gone once
    // the twin is remade.
    std::vector<CMidiTrackEvent*> now;
    track->CollectEvents(now);
    for (CMidiTrackEvent* event : now) {
      const auto* other = dynamic_cast<CMidiNote*>(event);
      if (other && other->GetAbsoluteTick() == place.first && other->GetPitch() == place.second) return true;
    }
    return false;
  };
  DeleteMidiEvent(s.d.Transaction(), *note);
  EXPECT_LT(EventCount(*track), before);
  EXPECT_FALSE(hasNote());
  EXPECT_EQ(s.d.History().GetUndoCount(), 1u);
  EXPECT_EQ(s.LastStep(), static_cast<uint32_t>(cmd::kStepDeleteMidiEvent));
  ASSERT_TRUE(s.d.History().Undo());
  // Looks for a note at the same tick and pitch, not for the same pointer, as undo may bring back
  // a different object.
  EXPECT_TRUE(hasNote());
}

TEST(InstrumentEdits, TheScoresVoicesAreOneStep) {
  SampleDocument s;
  // A copy, so SetName leaves the score's own table alone until ChangeScoreVoices hands the
  // changed one over.
  CInstrumentTemplates table = s.d.score->GetInstrumentTable();
  ASSERT_GT(table.GetCount(), 0);
  const std::string before = table.GetName(0);
  table.SetName(0, before + " changed");
  ASSERT_TRUE(ChangeScoreVoices(s.d.Transaction(), *s.d.score, table));
  EXPECT_EQ(s.d.score->GetInstrumentTable().GetName(0), before + " changed");
  EXPECT_EQ(s.LastStep(), static_cast<uint32_t>(cmd::kStepChangeScoreVoices));
  ASSERT_TRUE(s.d.History().Undo());
  EXPECT_EQ(s.d.score->GetInstrumentTable().GetName(0), before);
}

TEST(InstrumentEdits, ATypedPartNameTakesTheTemplateOfItsNameOrTheVoicesOfAStaffOfItsName) {
  SampleDocument s;
  CMidiTrack* track = s.TrackWithEvents();
  ASSERT_NE(track, nullptr);
  CStaff* staff = track->GetScoreStaff();
  ASSERT_NE(staff, nullptr);
  const CInstrumentTemplates& table = s.d.score->GetInstrumentTable();
  ASSERT_GT(table.GetCount(), 0);

  // A template of that name: the staff takes it, the track its exact name.
  ApplyPartName(s.d.Transaction(), *s.d.score, *staff, *track, "any case", 0);
  // The typed text is not kept: with template index 0 the track gets the table's spelling.
  EXPECT_EQ(track->GetName(), table.GetName(0));
  EXPECT_EQ(s.LastStep(), static_cast<uint32_t>(cmd::kStepChangeStaffName));
  ASSERT_TRUE(s.d.History().Undo());

  // No template: another staff of the name in other letters lends its
  // voices' programs.
  const CSystemManager* violin = s.sample.violin->GetGrid();
  CStaff* other = violin ? violin->GetStaff(0) : nullptr;
  ASSERT_NE(other, nullptr);
  // The lender must be another staff, or comparing the two programs below would prove nothing.
  ASSERT_NE(other, staff);
  CMidiInstrument* theirs = other->GetVoiceInstrument(0);
  ASSERT_NE(theirs, nullptr);
  std::string shouted = other->GetName();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for letters outside ASCII.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_FALSE(shouted.empty());
  ApplyPartName(s.d.Transaction(), *s.d.score, *staff, *track, shouted, -1);
  EXPECT_EQ(track->GetName(), shouted);
  ASSERT_NE(staff->GetVoiceInstrument(0), nullptr);
  EXPECT_EQ(staff->GetVoiceInstrument(0)->GetProgram(), theirs->GetProgram());
  // One step and not two, because the template's step was undone before this one was made.
  EXPECT_EQ(s.d.History().GetUndoCount(), 1u);
}
