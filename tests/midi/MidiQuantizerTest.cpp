/*
 * Drives a quantizer over a three-bar part built in memory and reads the outcome back from the
 * events. The fixture tests put events into a bar, configure the quantizer, run a pass over one
 * measure, a part or the whole root, and then check start ticks and tied lengths. One quantizer
 * serves a whole test and keeps its settings between passes, so a test that runs several cases
 * sets what it needs before the next pass. Two plain tests need no document: one covers the
 * rounding function, the other the beat group sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/BeatGroups.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiQuantizer.h"

namespace {

// Three 4/4 bars of 480 ticks at division 120, notes on the first track.
class Quantize : public ::testing::Test, protected MidiDocumentModel {
 protected:
  Quantize() : MidiDocumentModel({}) {
    // The literal ticks in the tests rest on this division: bar 1 begins at absolute tick 480 and
    // bar 2 at 960.
    root->SetDivision(120);
    AppendBars(*part, {{4, 4}, {4, 4}, {4, 4}});
  }
  CMidiMeasure* Measure(int bar = 0) { return part->GetSystem(bar)->GetFirstMeasure(); }
  // The tick counts from the start of the given bar, not of the piece: AddNote(5, 5, 1) is struck
  // at absolute tick 485. The returned pointer is for looking at the note; no test deletes it.
  CMidiNote* AddNote(int32_t tick, int32_t length, int bar = 0, int32_t pitch = 60) {
    auto* note = new CMidiNote(root->NewObjectId(), pitch, 90, tick, length);
    Measure(bar)->InsertEvent(note);
    return note;
  }
  // Gives a fresh list in the order of the bar's events, leaving out other kinds such as channel
  // pressure. Being a copy, it lets a caller detach notes from the bar while looping over it.
  std::vector<CMidiNote*> Notes(int bar = 0) {
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : Measure(bar)->GetEvents()) {
      if (event->GetStatusField() == kMidiNoteOn) notes.push_back(dynamic_cast<CMidiNote*>(event));
    }
    return notes;
  }

  CMidiQuantizer quantizer;
};

TEST(QuantizeValue, RoundsByModeAndLeavesValuesOfGridsBelowOne) {
  struct Case {
    int32_t value, grid, mode, expected;
  };
  // An exact half goes down, so 60 gives 0 and 61 gives 120. Up leaves a value already on a line
  // alone (240). A negative value comes out as 0 even where -120 would be nearer. In the last row
  // 2 * 1 / 3 is integer arithmetic and gives a grid of 0, which returns the value unchanged.
  const Case cases[] = {
      {61, 120, kQuantizeNearest, 120}, {60, 120, kQuantizeNearest, 0},  {130, 120, kQuantizeNearest, 120},
      {130, 120, kQuantizeUp, 240},     {130, 120, kQuantizeDown, 120},  {50, 120, kQuantizeNearest, 0},
      {240, 120, kQuantizeUp, 240},     {-70, 120, kQuantizeNearest, 0}, {77, 0, kQuantizeNearest, 77},
      {77, -5, kQuantizeUp, 77},        {77, 2 * 1 / 3, kQuantizeUp, 77},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuantizeValue(c.value, c.grid, c.mode), c.expected) << c.value << " on " << c.grid << " mode " << c.mode;
  }
}

// Channel pressure has no length, so these events show the rounding of starts alone: 61 is just
// past the half and goes to 120, while 180 lies exactly between 120 and 240 and goes down.
TEST_F(Quantize, StartsGoToTheNearestLineAndAnExactHalfRoundsDown) {
  auto* late = new CMidiChannelPressure(root->NewObjectId());
  late->SetPosition(61, 61);
  Measure()->InsertEvent(late);
  auto* half = new CMidiChannelPressure(root->NewObjectId());
  half->SetPosition(180, 180);
  Measure()->InsertEvent(half);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  EXPECT_EQ(late->GetTick(), 120);
  EXPECT_EQ(half->GetTick(), 120);
  // The play tick has to follow the written tick, or the event would sound where it no longer
  // stands.
  EXPECT_EQ(late->GetPlayTick(), 120);
}

TEST_F(Quantize, DurationsFollowTheModeAndTooShortNotesKeepOneStep) {
  for (int32_t mode : {kQuantizeNearest, kQuantizeUp, kQuantizeDown}) {
    CMidiNote* note = AddNote(0, 130);
    quantizer.SetDurationMode(mode);
    quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
    // A length of 130 lies between 120 and 240: nearest and down give 120, up gives 240.
    EXPECT_EQ(note->GetTiedLength(0), mode == kQuantizeUp ? 240 : 120) << "mode " << mode;
    // The bar is emptied so that the next mode starts from one unrounded note.
    ASSERT_TRUE(note->DetachFromMeasure(Measure(), true));
  }
  quantizer.SetDurationMode(kQuantizeNearest);
  // Rounded to the nearest line, 50 would become 0. The note must neither vanish nor get a zero
  // length, so it takes one step of 120, and the next check asks for the same note object.
  CMidiNote* hit = AddNote(0, 50);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  ASSERT_EQ(Notes(), std::vector<CMidiNote*>{hit});
  EXPECT_EQ(hit->GetTiedLength(0), 120);
  // The ends pass too: a hit whose start and end round to one line.
  CMidiNote* ends = AddNote(250, 10, 1);
  // The start 250 goes to 240 and the end 260 goes to 240 as well, which would leave no length.
  quantizer.QuantizeMeasureEnds(Measure(1), 120, 120);
  EXPECT_EQ(ends->GetTick(), 240);
  EXPECT_EQ(ends->GetTiedLength(0), 120);
}

// The end is start plus length, 10 + 100 = 110, and goes to 120; with the start at 0 the length
// becomes 120.
TEST_F(Quantize, TheEndsPassRoundsTheEndOfANote) {
  CMidiNote* note = AddNote(10, 100);
  quantizer.QuantizeMeasureEnds(Measure(), 120, 120);
  EXPECT_EQ(note->GetTick(), 0);
  EXPECT_EQ(note->GetTiedLength(0), 120);
}

TEST_F(Quantize, NoteOffsAndTieContinuationsNeverMove) {
  CMidiNote* head = AddNote(450, 30);
  // The bar ends 30 ticks after the note's start, so a length of 100 leaves 70 ticks for a tied
  // note at the beginning of bar 1.
  part->GetFirstTrack()->SetNoteLength(head, 100);
  CMidiNote* tail = head->GetNextTied();
  ASSERT_NE(tail, nullptr);
  ASSERT_EQ(tail->GetLength(), 70);
  CMidiDurationEndEvent* end = tail->GetEndEvent();
  ASSERT_NE(end, nullptr);
  // Rounded on its own, the 70 would become 120 and the tied note would outlast what was played,
  // so the pass over bar 1 must leave both the continuation and its end event alone.
  quantizer.QuantizeMeasureDurations(Measure(1), 120, 120);
  EXPECT_EQ(tail->GetTick(), 0);
  EXPECT_EQ(tail->GetLength(), 70);
  EXPECT_EQ(end->GetTick(), 70);
}

// The three notes differ in bar or track, so a pass that stopped after the first bar or the first
// track would leave one unrounded. On the second track 370 goes to 360 and the end 470 to 480,
// which gives a length of 120.
TEST_F(Quantize, WholePassesWalkEveryTrackAndMeasure) {
  CMidiTrack* second = InsertMidiTrack(DirectTransaction(), part, 1, "");
  CMidiNote* first = AddNote(10, 100);
  CMidiNote* later = AddNote(250, 100, 2);
  auto* other = new CMidiNote(root->NewObjectId(), 50, 90, 370, 100);
  part->GetSystem(1)->GetTrackMeasure(second)->InsertEvent(other);
  quantizer.QuantizeMidiEnds(root, 120, 120);
  EXPECT_EQ(first->GetTick(), 0);
  EXPECT_EQ(later->GetTick(), 240);
  EXPECT_EQ(later->GetTiedLength(0), 120);
  EXPECT_EQ(other->GetAbsoluteTick(), 480 + 360);
  EXPECT_EQ(other->GetTiedLength(0), 120);
}

// Strikes of one key that the sixteenth grid (30 ticks) would put on one
// line: the later takes the eighth-of-a-quarter grid (15, the finest a 64th
// of 7 ticks allows by halving) after the earlier, or the earlier moves back
// on it so that a strike on a line keeps it, or, where no grid parts them,
// the later follows a step of 15 after, unless that lies more than a step
// from where it was struck: then the two are one note.
TEST_F(Quantize, StrikesOfOneKeyStayApart) {
  // Traced on the 30 grid: 95 and 104 both go to 90, and 104 on the 15 grid gives 105. 112 joins
  // 120, and on the 15 grid goes back to 105. For 120, 121, 122 the second moves to 135, 14 ticks
  // from its strike; the third would need 150, 28 ticks away, so it shares 135. 118 rounds to 120
  // on both grids and so steps back to 105.
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> strikes;  // tick, key
    std::vector<int32_t> expected;
  } cases[] = {
      {"the later on the finer grid", {{95, 60}, {104, 60}}, {90, 105}},
      {"the earlier back, the later on its line", {{112, 60}, {120, 60}}, {105, 120}},
      {"a step apart where no grid parts them, one note a step further", {{120, 60}, {121, 60}, {122, 60}}, {120, 135, 135}},
      {"the earlier a step back where no grid parts them", {{118, 60}, {120, 60}}, {105, 120}},
      {"other keys meet", {{95, 60}, {104, 62}}, {90, 90}},
      {"a key struck twice at one tick is one strike", {{95, 60}, {95, 60}, {104, 60}}, {90, 90, 105}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept in the order of the strikes, so the starts compare with the expected list even where
    // notes have changed places in the bar.
    std::vector<CMidiNote*> notes;
    for (const auto& [tick, key] : c.strikes) notes.push_back(AddNote(tick, 5, 0, key));
    quantizer.SetKeepsStrikesApart(7);
    quantizer.QuantizePartEnds(part, 30, 30);
    std::vector<int32_t> starts;
    for (CMidiNote* note : notes) starts.push_back(note->GetAbsoluteTick());
    EXPECT_EQ(starts, c.expected);
    // The note is detached from the measure it is in now, since a pass may carry a strike over a
    // barline.
    for (CMidiNote* note : notes) ASSERT_TRUE(note->DetachFromMeasure(note->GetMeasure(), true));
  }
  // Without the setting two strikes meet.
  CMidiNote* first = AddNote(95, 5);
  CMidiNote* second = AddNote(104, 5);
  // The setting outlives the loop above and must be switched off with 0. Then 95 and 104 both stay
  // on 90.
  quantizer.SetKeepsStrikesApart(0);
  quantizer.QuantizePartEnds(part, 30, 30);
  EXPECT_EQ(first->GetTick(), second->GetTick());
}

// A strike rounded onto the barline meets one just after it: the earlier
// goes back into its own bar, and the bar after, which already listed it,
// leaves it there.
TEST_F(Quantize, AStrikeRoundedOntoTheBarlineGoesBackForOneStruckAfterIt) {
  // 470 rounds to 480, the first tick of bar 1, where the strike at 485 lands too. On the 15 grid
  // 470 gives 465, which is back inside bar 0.
  CMidiNote* before = AddNote(470, 5);
  CMidiNote* after = AddNote(5, 5, 1);
  quantizer.SetKeepsStrikesApart(7);
  quantizer.QuantizePartEnds(part, 30, 30);
  EXPECT_EQ(before->GetMeasure(), Measure(0));
  EXPECT_EQ(before->GetAbsoluteTick(), 465);
  EXPECT_EQ(after->GetAbsoluteTick(), 480);
}

TEST_F(Quantize, UndoneInOneStepWithATransaction) {
  CMidiNote* note = AddNote(10, 130);
  AddNote(200, 40);
  // The notes are added before the transaction begins, so one undo returns to them as they were
  // and not to an empty bar.
  quantizer.SetTransaction(Transaction());
  Transaction().Begin(1);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  Transaction().End();
  EXPECT_EQ(note->GetTick(), 0);
  ASSERT_EQ(Notes().size(), 2u);
  // The length 40 rounds to 0 and is raised to one step.
  EXPECT_EQ(Notes()[1]->GetTiedLength(0), 120);
  ASSERT_TRUE(History().CanUndo());
  ASSERT_TRUE(History().Undo());
  ASSERT_EQ(Notes().size(), 2u);
  // The notes are fetched from the bar again, so the check does not depend on the undo bringing
  // back the same objects.
  EXPECT_EQ(Notes()[0]->GetTick(), 10);
  EXPECT_EQ(Notes()[0]->GetTiedLength(0), 130);
  EXPECT_EQ(Notes()[1]->GetTiedLength(0), 40);
}

// Both notes lie off the grid. Without the mark check the second would go from 250 to 240 and its
// length from 130 to 120.
TEST_F(Quantize, MarkedOnlyLeavesUnmarkedEvents) {
  CMidiNote* marked = AddNote(10, 130);
  CMidiNote* unmarked = AddNote(250, 130, 0, 64);
  marked->Mark();
  quantizer.SetMarkedOnly(true);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  EXPECT_EQ(marked->GetTick(), 0);
  EXPECT_EQ(unmarked->GetTick(), 250);
  EXPECT_EQ(unmarked->GetTiedLength(0), 130);
}

TEST_F(Quantize, TupletProtectionWithoutToleranceChangesNothing) {
  // The remainder gives the four notes different keys (60, 65, 63, 66), so notes that meet on a
  // line are never two strikes of one key.
  for (int32_t tick : {0, 40, 80, 125}) AddNote(tick, 40, 0, 60 + tick % 7);
  quantizer.SetTupletProtection(true);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  // The result is copied as plain numbers because the notes are detached before the second run.
  std::vector<std::pair<int32_t, int32_t>> protectedRun;
  for (CMidiNote* note : Notes()) protectedRun.emplace_back(note->GetTick(), note->GetTiedLength(0));

  for (CMidiNote* note : Notes()) ASSERT_TRUE(note->DetachFromMeasure(Measure(), true));
  // The same four notes are built anew, since the first run has already rounded the others.
  for (int32_t tick : {0, 40, 80, 125}) AddNote(tick, 40, 0, 60 + tick % 7);
  quantizer.SetTupletProtection(false);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  std::vector<std::pair<int32_t, int32_t>> plainRun;
  for (CMidiNote* note : Notes()) plainRun.emplace_back(note->GetTick(), note->GetTiedLength(0));
  EXPECT_EQ(protectedRun, plainRun);
}

TEST_F(Quantize, AnAcceptedTupletGroupKeepsItsNotes) {
  // Grid 120 with a tolerance of 40, tuplet grid 80: two notes of 130 ticks
  // at 0 and 160 round to 160 each, and a rest of 160 fills the bar.
  quantizer.SetTolerance(40);
  CMidiNote* first = AddNote(0, 130);
  CMidiNote* second = AddNote(160, 130, 0, 62);
  const std::vector<CMidiTrackEvent*> events(Measure()->GetEvents().begin(), Measure()->GetEvents().end());
  EXPECT_EQ(quantizer.FindTupletNotes(Measure(), events, 120), (std::vector<CMidiNote*>{first, second}));
  quantizer.SetTupletProtection(true);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  // Unprotected, 160 would go to 120 and the length 130 to 120, as the second run shows.
  // Protection leaves the played length of 130 too; it does not round to the tuplet's 160.
  EXPECT_EQ(second->GetTick(), 160);
  EXPECT_EQ(second->GetTiedLength(0), 130);
  quantizer.SetTupletProtection(false);
  quantizer.QuantizeMeasureDurations(Measure(), 120, 120);
  EXPECT_EQ(second->GetTick(), 120);
  EXPECT_EQ(second->GetTiedLength(0), 120);
}

// Three notes struck together have lengths 60, 90 and 120: up takes the longest, down the
// shortest, nearest the 90 between them. The start of the next chord is a limit on top of that, so
// in the last case 120 becomes 80.
TEST_F(Quantize, ChordsTakeOneLengthByModeAndEndWhereTheNextBegins) {
  struct Case {
    int32_t mode;
    int32_t nextAfter;
    int32_t expected;
  };
  const Case cases[] = {
      {kQuantizeUp, 400, 120}, {kQuantizeNearest, 400, 90}, {kQuantizeDown, 400, 60}, {kQuantizeUp, 80, 80}};
  for (const Case& c : cases) {
    // Clears what the case before left; the first time round there is nothing to detach.
    for (CMidiNote* note : Notes()) ASSERT_TRUE(note->DetachFromMeasure(Measure(), true));
    AddNote(0, 60, 0, 60);
    AddNote(0, 90, 0, 64);
    AddNote(0, 120, 0, 67);
    AddNote(c.nextAfter, 10, 0, 72);
    quantizer.SetDurationMode(c.mode);
    quantizer.EqualizeChords(Measure(), true);
    const std::vector<CMidiNote*> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(notes[i]->GetTiedLength(0), c.expected) << "mode " << c.mode;
    // No chord follows this one in the bar, so there is no start to fit its length to.
    EXPECT_EQ(notes[3]->GetTiedLength(0), 10) << "the last chord is left";
  }
}

TEST_F(Quantize, WithoutEqualizeOnlyTheOverlapIsCut) {
  CMidiNote* shortNote = AddNote(0, 60, 0, 60);
  CMidiNote* longNote = AddNote(0, 120, 0, 64);
  AddNote(100, 10, 0, 72);
  quantizer.EqualizeChords(Measure(), false);
  // Both notes end where the next begins at 100: the 120 is cut, and the 60 is expected to reach
  // 100 too.
  EXPECT_EQ(shortNote->GetTiedLength(0), 100);
  EXPECT_EQ(longNote->GetTiedLength(0), 100);
}

// The size depends on both numbers of the metre: 5/8 gives 3 but 5/4 gives 2, and 6/4 gives 3
// where 3/4 gives 1. The free function must answer the same as the shared instance.
TEST(MetreBeatGroups, GroupSizesByMetre) {
  struct Case {
    int numerator, denominator, size;
  };
  const Case cases[] = {{6, 8, 3}, {5, 8, 3}, {5, 4, 2}, {7, 16, 2}, {3, 2, 1}, {4, 8, 2}, {6, 4, 3}, {3, 4, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CMetreBeatGroups::Instance().GetGroupSize(c.numerator, c.denominator), c.size)
        << c.numerator << "/" << c.denominator;
    EXPECT_EQ(GetBeatGroupSize(c.numerator, c.denominator), c.size);
  }
}

}  // namespace
