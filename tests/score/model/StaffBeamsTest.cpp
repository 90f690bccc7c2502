// Beaming the selected chords of a staff and turning beamed groups into
// tuplets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../notation/NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "notation/BeamChunkData.h"
#include "notation/RestChunk.h"
#include "notation/TupletChunkData.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Exercises the beam and tuplet operations of a staff on small scores of one to four bars. Chords,
// rests and ready-made spans are put in first, the spans through a direct transaction. The
// operation under test then mostly runs inside an edit level on the undoable transaction, so a
// single undo takes back that operation and leaves the prepared score standing. Beams and tuplets
// share the staff's one list of spans, from which the fixture sorts them out by type.
struct BeamDocument : ChordDocument {
  explicit BeamDocument(int32_t bars = 1) : ChordDocument(bars) {}
  CStaff* Staff() { return grid->GetStaff(0); }
  // Every chord made here has the same single note, so tests differ only in place, duration code
  // and voice slot. Code 5 is the eighth and 4 the quarter.
  CStemChunk* At(int32_t bar, int32_t position, int32_t code, int32_t slot = 0) {
    return Chord(Column(bar, position), code, {0x88004}, slot);
  }
  // Durations are not checked here, which lets a test beam a quarter with an eighth.
  CBeamChunkData* Beam(std::initializer_list<CStemChunk*> chords) {
    CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), Staff());
    for (CStemChunk* chord : chords) beam->AssociateChunk(DirectTransaction(), chord);
    return beam;
  }
  // The result keeps the order of the staff's span list; callers use back() to get the tuplet made
  // last.
  std::vector<CTupletChunkData*> Tuplets() {
    std::vector<CTupletChunkData*> found;
    for (CLongChunkData* span : Staff()->GetSpans()) {
      if (auto* tuplet = dynamic_cast<CTupletChunkData*>(span)) found.push_back(tuplet);
    }
    return found;
  }
  std::vector<CBeamChunkData*> Beams() {
    std::vector<CBeamChunkData*> found;
    for (CLongChunkData* span : Staff()->GetSpans()) {
      if (auto* beam = dynamic_cast<CBeamChunkData*>(span)) found.push_back(beam);
    }
    return found;
  }
};

}  // namespace

// The rest at 0x1000 lies outside the beam of a and b, so the match has to reach back before the
// beam's first chord. The three steps of "e0E0E0" fall on rest, a and b, the lower-case one on the
// rest.
TEST(StaffBeams, ARestAndTwoBeamedEighthsSpellingThePatternBecomeOneTupletOverAllThree) {
  BeamDocument d(2);
  CRestChunk* rest = AddRest(*d.Column(0, 0x1000), d.doc.NewObjectId(), 0, 5);
  CStemChunk* a = d.At(0, 0x2000, 5);
  CStemChunk* b = d.At(0, 0x3000, 5);
  d.Beam({a, b});
  // A beam of another rhythm, and one already under a tuplet, stay as they are.
  CStemChunk* quarter = d.At(0, 0x5000, 4);
  // Quarter plus eighth does not spell the pattern's rhythm, so this beam must gain no tuplet.
  CStemChunk* eighth = d.At(0, 0x6000, 5);
  d.Beam({quarter, eighth});
  CStemChunk* c = d.At(1, 0x2000, 5);
  CStemChunk* e = d.At(1, 0x3000, 5);
  AddRest(*d.Column(1, 0x1000), d.doc.NewObjectId(), 0, 5);
  d.Beam({c, e});
  // The range 0x1800 to 0x3800 takes in c at 0x2000 and e at 0x3000 but not the rest at 0x1000.
  // Bar 1 thus has the same rhythm as bar 0 and differs only in its existing tuplet.
  ASSERT_NE(CreateTupletSpan(DirectTransaction(), d.Measure(0, 1), 0x1800, d.Measure(0, 1), 0x3800), nullptr);
  ASSERT_EQ(d.Tuplets().size(), 1u);

  {
    // The braces end the edit level before the checks, so the change is one finished step for the
    // undo below.
    CEditLevel level(d.Undoable(), 1);
    d.grid->ApplyPatternTuplets(d.Undoable(), "e0E0E0", 5, 4, "5");
  }
  const std::vector<CTupletChunkData*> tuplets = d.Tuplets();
  ASSERT_EQ(tuplets.size(), 2u);
  CTupletChunkData* made = tuplets.back();
  EXPECT_EQ(made->GetActual(), 5);
  EXPECT_EQ(made->GetNormal(), 4);
  EXPECT_EQ(made->GetText(), "5");
  EXPECT_EQ(made->GetChunks(), (std::vector<CDurationChunk*>{rest, a, b}));
  EXPECT_EQ(quarter->GetTupletCount(), 0);
  // A second tuplet laid over c would make this count 2.
  EXPECT_EQ(c->GetTupletCount(), 1);

  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Tuplets().size(), 1u);
  EXPECT_EQ(a->GetTupletCount(), 0);
}

// Two limits are tested: the eighth rest before a stays out because the pattern has no rest step,
// and a beam crossing into the next bar is passed over.
TEST(StaffBeams, APatternWithoutRestsDoesNotReachPastTheBeamNorOverABarline) {
  BeamDocument d(2);
  AddRest(*d.Column(0, 0x1000), d.doc.NewObjectId(), 0, 5);
  CStemChunk* a = d.At(0, 0x2000, 5);
  CStemChunk* b = d.At(0, 0x3000, 5);
  d.Beam({a, b});
  // Both chords are eighths, so the rhythm of this beam fits "E0E0"; the barline between them is
  // what rules it out.
  CStemChunk* last = d.At(0, 0x7000, 5);
  CStemChunk* next = d.At(1, 0x1000, 5);
  d.Beam({last, next});
  d.Staff()->ConvertBeamsToTuplets(DirectTransaction(), "E0E0", 3, 2, "3");
  const std::vector<CTupletChunkData*> tuplets = d.Tuplets();
  ASSERT_EQ(tuplets.size(), 1u);
  EXPECT_EQ(tuplets.front()->GetChunks(), (std::vector<CDurationChunk*>{a, b}));
  EXPECT_EQ(last->GetTupletCount(), 0);
}

TEST(StaffBeams, BeamingSelectedChordsJoinsEachVoiceAndASecondBeamingUndoesIt) {
  BeamDocument d(1);
  CStemChunk* a = d.At(0, 0x1000, 5);
  // A different duration code from a and c, yet it joins their beam.
  CStemChunk* b = d.At(0, 0x2000, 6);
  CStemChunk* quarter = d.At(0, 0x3000, 4);
  CStemChunk* c = d.At(0, 0x4000, 5);
  // Shares a's column but sits in voice 1, where it is the only selected chord and has no partner
  // to beam with.
  CStemChunk* lower = d.Chord(a->GetColumn(), 5, {0x88000}, 1);
  CStemChunk* unselected = d.At(0, 0x5000, 5);
  for (CStemChunk* chord : {a, b, quarter, c, lower}) chord->Select();
  {
    CEditLevel level(d.Undoable(), 1);
    d.part->BeamSelected(d.Undoable());
  }
  // Voice 0 gets one beam; the lone eighth of voice 1 none; quarters never.
  ASSERT_EQ(d.Beams().size(), 1u);
  CBeamChunkData* beam = d.Beams().front();
  // The selected quarter between b and c is left out without splitting the beam in two.
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{a, b, c}));
  EXPECT_EQ(quarter->GetBeam(), nullptr);
  EXPECT_EQ(lower->GetBeam(), nullptr);
  EXPECT_EQ(unselected->GetBeam(), nullptr);
  EXPECT_FALSE(a->IsSelected());

  // Beaming cleared the selection, so the chords must be selected again. The same call now finds
  // them already joined and removes the beam.
  for (CStemChunk* chord : {a, b, c}) chord->Select();
  {
    CEditLevel level(d.Undoable(), 1);
    d.part->BeamSelected(d.Undoable());
  }
  EXPECT_TRUE(d.Beams().empty());
  EXPECT_EQ(a->GetBeam(), nullptr);

  // Only the second call is undone, so the beam returns with its three chords.
  ASSERT_TRUE(d.Undo());
  ASSERT_EQ(d.Beams().size(), 1u);
  EXPECT_EQ(d.Beams().front()->GetChords(), (std::vector<CStemChunk*>{a, b, c}));
}

// "Join selected stems": nothing without a selection; two selected columns
// of different voices become one.
TEST(StaffBeams, JoiningSelectedStemsMergesTheSelectedColumns) {
  BeamDocument d(1);
  CStemChunk* upper = d.At(0, 0x1000, 5);
  CStemChunk* lower = d.Chord(d.Column(0, 0x1800), 5, {0x88000}, 1);
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(d.grid->CountSelectedColumns(), 0);
  {
    // With nothing selected the edit level must leave no step in the history, not even an empty
    // one.
    CEditLevel level(d.Undoable(), 1);
    d.part->JoinSelectedStems(d.Undoable());
  }
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  upper->Select();
  lower->Select();
  EXPECT_EQ(d.grid->CountSelectedColumns(), 2);
  {
    CEditLevel level(d.Undoable(), 1);
    d.part->JoinSelectedStems(d.Undoable());
  }
  EXPECT_EQ(upper->GetColumn(), lower->GetColumn());
  // The columns at 0x1000 and 0x1800 were two time columns; undo brings the count back from 1 to
  // 2.
  EXPECT_EQ(d.grid->GetSystem(0)->CountTimeColumns(), 1);
  EXPECT_FALSE(upper->IsSelected());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.grid->GetSystem(0)->CountTimeColumns(), 2);
}

TEST(StaffBeams, UnbeamingReportsWhetherTheSelectionWasExactlyOneBeam) {
  BeamDocument d(1);
  CStemChunk* a = d.At(0, 0x1000, 5);
  CStemChunk* b = d.At(0, 0x2000, 5);
  CStemChunk* c = d.At(0, 0x3000, 5);
  CStemChunk* e = d.At(0, 0x4000, 5);
  CBeamChunkData* first = d.Beam({a, b});
  d.Beam({c, e});
  a->Select();
  b->Select();
  // True because a and b are selected and together make up the whole first beam.
  EXPECT_TRUE(d.Staff()->UnbeamSelectedChords(DirectTransaction()));
  EXPECT_EQ(first->GetStemCount(), 0);
  // The selection becomes a, which has lost its beam, and c, which is half of the second one. The
  // result is false, but c is unbeamed all the same.
  b->Deselect();
  c->Select();
  // One chord unbeamed, the other out of a beam: not one beam.
  EXPECT_FALSE(d.Staff()->UnbeamSelectedChords(DirectTransaction()));
  EXPECT_EQ(c->GetBeam(), nullptr);
  // The chord left alone in its beam leaves it too.
  d.Staff()->UnbeamLoneChords(DirectTransaction());
  EXPECT_EQ(e->GetBeam(), nullptr);
}

TEST(StaffBeams, TupletsOfTheSameNumbersInTheFollowingMeasuresAreHiddenUntilAGap) {
  BeamDocument d(4);
  // Each tuplet spans 0x1000 from its start and shows its actual number as text. The default start
  // puts both tuplets of bar 1 at the same place.
  auto make = [&d](int32_t bar, int32_t actual, int32_t at = 0x1000) {
    CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, bar), at, d.Measure(0, bar), at + 0x1000);
    tuplet->SetNumbers(actual, 2, std::to_string(actual));
    return tuplet;
  };
  CTupletChunkData* given = make(0, 3);
  CTupletChunkData* same = make(0, 3, 0x3000);
  CTupletChunkData* other = make(1, 5);
  CTupletChunkData* next = make(1, 3);
  CTupletChunkData* afterGap = make(3, 3);
  {
    CEditLevel level(d.Undoable(), 1);
    // The run begins after the given tuplet, which stays shown. It hides the other 3:2 in bar 0
    // and the one in bar 1, passing over the 5:2 there. Bar 2 has no tuplet, so the run ends and
    // bar 3 keeps its number.
    d.Staff()->SetTupletVisibility(d.Undoable(), 3, 2, given, false);
  }
  EXPECT_FALSE(given->IsHidden());
  EXPECT_TRUE(same->IsHidden());
  EXPECT_FALSE(other->IsHidden());
  EXPECT_TRUE(next->IsHidden());
  EXPECT_FALSE(afterGap->IsHidden());
  ASSERT_TRUE(d.Undo());
  EXPECT_FALSE(next->IsHidden());

  // Unlike the hiding, the new text is not stopped by the gap: the 3:2 in bar 3 gets it, while the
  // 5:2 keeps its own.
  d.grid->SetTupletNumbers(DirectTransaction(), 3, 2, "3:2");
  EXPECT_EQ(afterGap->GetText(), "3:2");
  EXPECT_EQ(other->GetText(), "5");
}
