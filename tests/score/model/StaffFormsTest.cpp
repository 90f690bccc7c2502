// Voice instruments of a staff and its percussion, tablature and five-line
// forms.

#include <gtest/gtest.h>

#include "editing/undo/DirectTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/DurationCodes.h"
#include "notation/NoteTestSupport.h"

namespace {

// Two bars with a rest and a chord each, under a treble clef.
struct FormDocument : ChordDocument {
  // Each bar gets one rest and one chord, so the two bars hold 2 x 2 = 4 duration chunks, the
  // number the tests below expect whenever the music is whole.
  FormDocument() : ChordDocument(2) {
    AddClef(*Measure(0, 0), doc.NewObjectId(), 0);
    for (int32_t bar = 0; bar < 2; ++bar) {
      CVerticalEventChunk* column = Column(bar, 0x1000);
      AddRest(*column, doc.NewObjectId(), 1);
      Chord(column, kDurationQuarter, {CNoteChunk::kOwnStaff | 0x8004});
      Measure(0, bar)->UpdateColumnTimes(false);
    }
    // The start clefs are rebuilt once the clef chunk is in place, so GetStartClef finds the
    // treble clef. The history is then emptied, so CanUndo is false at the start of a test and an
    // Undo takes back only the command under test.
    Staff()->RebuildStartClefs();
    History().DeleteAll();
  }
  CStaff* Staff() const { return grid->GetStaff(0); }
  // The walk starts at null and hands each chunk back to get the next one, and it ends on null.
  // Rests and chords count alike, and a chord counts once however many heads it has.
  int32_t CountDurationChunks() const {
    int32_t count = 0;
    for (CDurationChunk* c = Staff()->GetNextDurationChunk(nullptr); c; c = Staff()->GetNextDurationChunk(c)) ++count;
    return count;
  }
  // A staff without a start clef gives -1, so a test fails on the comparison instead of reading
  // through a null pointer.
  int32_t StartClefKind() const {
    const CClefChunk* clef = Measure(0, 0)->GetStartClef();
    return clef ? clef->GetKind() : -1;
  }
};

}  // namespace

TEST(StaffForms, TablatureKeepsTheStaffHeight) {
  struct Case {
    int32_t strings, spacing, reference, templateIndex;
  } cases[] = {{6, 487, 32767, 9}, {4, 812, 32769, 13}};
  for (const Case& c : cases) {
    FormDocument d;
    ASSERT_TRUE(d.Staff()->MakeTablatureStaff(d.Undoable(), c.strings, nullptr, false, nullptr));
    for (int32_t bar = 0; bar < 2; ++bar) {
      const CMeasure* measure = d.Measure(0, bar);
      EXPECT_EQ(measure->GetParam(CMeasure::kParamLineDistance), c.spacing);
      EXPECT_EQ(measure->GetLineCount(), c.strings);
      EXPECT_EQ(measure->GetBottomLinePosition(), c.reference);
    }
    EXPECT_TRUE(d.Staff()->IsTablatureStaff());
    EXPECT_EQ(d.Staff()->GetInstrumentIndex(), c.templateIndex);
    // The conversion empties the staff of rests and chords, which is why the undo below has to
    // bring back four chunks as well as lines, spacing, template and clef.
    EXPECT_EQ(d.CountDurationChunks(), 0);
    // One step takes it all back.
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Measure(0, 0)->GetLineCount(), 5);
    EXPECT_EQ(d.Measure(0, 1)->GetParam(CMeasure::kParamLineDistance), 609);
    EXPECT_EQ(d.Staff()->GetInstrumentIndex(), 0);
    EXPECT_EQ(d.StartClefKind(), CClefChunk::kTreble);
    EXPECT_EQ(d.CountDurationChunks(), 4);
  }
}

TEST(StaffForms, TablatureStringsAreListedFromTheTop) {
  FormDocument d;
  // The array runs from the top string down while GetTabStringPitch counts from the bottom, so
  // entry i lands on string 3 - i: 64 goes to string 3 and 50 to string 0.
  const int32_t pitches[] = {64, 59, 55, 50};
  ASSERT_TRUE(d.Staff()->MakeTablatureStaff(d.Undoable(), 4, pitches, false, nullptr));
  const CClefChunk* clef = d.Measure(0, 0)->GetStartClef();
  ASSERT_NE(clef, nullptr);
  EXPECT_EQ(clef->GetTabStringPitch(3), 64);
  EXPECT_EQ(clef->GetTabStringPitch(0), 50);
}

TEST(StaffForms, FewerThanTwoStringsAreRefused) {
  FormDocument d;
  // A refused call must return before it changes or records anything: the history stays empty, and
  // the five lines and four chunks are still there. Both 1 and 0 are tried because two strings is
  // the lower limit.
  EXPECT_FALSE(d.Staff()->MakeTablatureStaff(d.Undoable(), 1, nullptr, false, nullptr));
  EXPECT_FALSE(d.Staff()->MakeTablatureStaff(d.Undoable(), 0, nullptr, false, nullptr));
  EXPECT_FALSE(d.History().CanUndo());
  EXPECT_EQ(d.Measure(0, 0)->GetLineCount(), 5);
  EXPECT_EQ(d.CountDurationChunks(), 4);
}

TEST(StaffForms, BackFromTablatureGivesFiveLinesOfTheSameHeight) {
  struct Case {
    // The number of strings decides which clef the five-line staff starts with: treble after six,
    // bass after four.
    int32_t strings, clef;
  } cases[] = {{6, CClefChunk::kTreble}, {4, CClefChunk::kBass}};
  for (const Case& c : cases) {
    FormDocument d;
    ASSERT_TRUE(d.Staff()->MakeTablatureStaff(d.Undoable(), c.strings, nullptr, false, nullptr));
    // Spacing is changed between the two conversions, so the result has to come from the current
    // tablature height and not from a remembered 609. Six strings give 5 x 480 / 4 = 600, four
    // give 3 x 480 / 4 = 360.
    d.Staff()->SetLineDistanceAll(480);
    d.Staff()->ConvertFromTablature(d.Undoable(), nullptr);
    EXPECT_EQ(d.Measure(0, 1)->GetLineCount(), 5);
    EXPECT_EQ(d.Measure(0, 1)->GetBottomLinePosition(), 0x8000);
    EXPECT_EQ(d.Measure(0, 1)->GetParam(CMeasure::kParamLineDistance), (c.strings - 1) * 480 / 4);
    EXPECT_EQ(d.StartClefKind(), c.clef);
    EXPECT_FALSE(d.Staff()->IsTablatureStaff());
  }
}

TEST(StaffForms, PercussionKeepsNotesLinesAndSpacing) {
  FormDocument d;
  d.Staff()->MakePercussionStaff(d.Undoable(), nullptr);
  EXPECT_TRUE(d.Staff()->IsPercussionStaff());
  // Unlike the tablature form, which leaves no duration chunks, the percussion form keeps all
  // four.
  EXPECT_EQ(d.CountDurationChunks(), 4);
  EXPECT_EQ(d.Measure(0, 1)->GetLineCount(), 5);
  EXPECT_EQ(d.Measure(0, 1)->GetParam(CMeasure::kParamLineDistance), 609);
  // Only the start clef is left.
  int32_t clefs = 0;
  // The search resumes after the clef found last, so it covers the whole staff and would also meet
  // a clef left in the second bar.
  for (CMeasureChunk* c = d.Staff()->FindNextChunk(nullptr, tags::kClef); c; c = d.Staff()->FindNextChunk(c, tags::kClef)) {
    ++clefs;
  }
  EXPECT_EQ(clefs, 1);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.StartClefKind(), CClefChunk::kTreble);
  EXPECT_FALSE(d.Staff()->IsPercussionStaff());
}

TEST(StaffVoices, PercussionVoicesShareTheDocumentsInstrument) {
  FormDocument d;
  d.Staff()->MakePercussionStaff(DirectTransaction(), nullptr);
  CMidiInstrument* shared = d.Staff()->GetVoiceInstrument(0);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, d.doc.GetInstrumentSet().GetPercussionInstrument());
  for (int voice = 0; voice < CStaff::kVoices; ++voice) {
    EXPECT_EQ(d.Staff()->GetVoiceInstrument(voice), shared);
    // The slots keep instruments of their own. Only the lookup by voice is redirected to the
    // shared one, so code that needs what a percussion staff plays must ask GetVoiceInstrument and
    // not GetSlotInstrument.
    EXPECT_NE(d.Staff()->GetSlotInstrument(voice), shared);
  }
}

TEST(StaffVoices, TheTemplatesProgramMakesTheVoiceFollowIt) {
  FormDocument d;
  CStaff* staff = d.Staff();
  const int templateProgram = staff->GetCurrentTemplate()->program;
  // The voice's own program has to differ from the template's, or setting it would not stop the
  // voice from following. 40 is used unless the template already has it, then 41.
  const int own = templateProgram == 40 ? 41 : 40;
  CMidiInstrument* instrument = staff->GetVoiceInstrument(1);
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->GetSet(), &d.doc.GetInstrumentSet());
  // Asking twice gives the same object, so the pointer taken here can still be checked after the
  // program changes below.
  EXPECT_EQ(staff->GetVoiceInstrument(1), instrument);
  EXPECT_TRUE(staff->VoiceFollowsTemplate(1));

  staff->SetVoiceInstrument(d.Undoable(), 1, own);
  EXPECT_EQ(staff->GetVoiceProgram(1), own);
  EXPECT_FALSE(staff->VoiceFollowsTemplate(1));
  EXPECT_EQ(staff->GetVoiceRecord(1).program, own);
  staff->SetVoiceInstrument(d.Undoable(), 1, templateProgram);
  // Choosing the template's own program is not stored as that number. The instrument holds 255
  // instead, which makes the voice follow the template while GetVoiceProgram still answers with
  // the template's program.
  EXPECT_EQ(instrument->GetOwnProgram(), 255);
  EXPECT_TRUE(staff->VoiceFollowsTemplate(1));
  EXPECT_EQ(staff->GetVoiceProgram(1), templateProgram);
  // Each SetVoiceInstrument call is one step: the first undo returns to the voice's own program,
  // the second to following the template.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(staff->GetVoiceProgram(1), own);
  ASSERT_TRUE(d.Undo());
  EXPECT_TRUE(staff->VoiceFollowsTemplate(1));
}

TEST(StaffVoices, AStaffWithoutDocumentOwnsItsInstruments) {
  // Built directly and not through a grid, this staff reaches no instrument set, so its
  // instruments report a null set and are tied to the staff by the score link alone.
  CStaff staff(7);
  CMidiInstrument* instrument = staff.GetVoiceInstrument(2);
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->GetSet(), nullptr);
  // The start value of -1 is no voice, so the later check proves that GetScoreLink really wrote
  // the slot number.
  int voice = -1;
  EXPECT_EQ(instrument->GetScoreLink(&voice), &staff);
  EXPECT_EQ(voice, 2);
  // Replacing it or destroying the staff frees it (the sanitizer would tell).
  staff.SetSlotInstrument(nullptr, 2);
  // An emptied slot is filled again on the next request, so GetVoiceInstrument gives an instrument
  // even after the slot was set to null.
  EXPECT_NE(staff.GetVoiceInstrument(2), nullptr);
}
