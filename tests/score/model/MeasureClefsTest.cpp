/*
 * Checks how clefs, key signatures and dynamics carry from one measure of a staff to the next. The
 * tests build a small grid, or one bare measure, place symbols through the helpers below, and then
 * ask the measures what is in force at a position. Edits meant to be undone sit between Begin and
 * End on the document's transaction, so one Undo takes back that edit and leaves the setup
 * standing. Positions run from 0 to 0x8000 across a bar, while the expected clef strings show them
 * in decimal.
 */
#include <gtest/gtest.h>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/MeasureTestSupport.h"

namespace {

// Key of the option that the width test declares as an integer before switching it to 1.
constexpr int kShowClefs = 8254;

// The kind is set in a second step, after the clef stands in the measure. If the insertion gives
// no clef, null goes back to the caller and no kind is set.
CClefChunk* ClefAt(CEditTransaction& t, CMeasure* measure, int32_t position, int32_t kind) {
  CClefChunk* clef = InsertClef(t, measure, position, t.NewObjectId());
  if (clef) clef->SetClefType(t, kind);
  return clef;
}

// Position:kind of every clef in the measure.
std::string Clefs(const CMeasure* measure) {
  // Each entry ends in a space, so expected strings need the trailing one too: a treble clef at
  // 0x2000 reads "8192:1 ". A measure without clefs gives an empty string.
  std::string out;
  for (const CMeasureChunk* chunk : measure->GetChunks()) {
    if (const auto* clef = dynamic_cast<const CClefChunk*>(chunk)) {
      out += std::to_string(clef->GetPosition()) + ":" + std::to_string(clef->GetKind()) + " ";
    }
  }
  return out;
}

}  // namespace

TEST(MeasureClefs, ClefInForceAtAPosition) {
  MeasureDocument d(1, 2);
  CEditTransaction& t = d.Transaction();
  CMeasure* m = d.Measure(0, 0);
  CClefChunk* first = ClefAt(t, m, 0, CClefChunk::kTreble);
  AddColumn(*m, d.doc.NewObjectId(), 0x1000);
  CClefChunk* second = ClefAt(t, m, 0x4000, CClefChunk::kBass);
  EXPECT_EQ(m->GetStartClef(), first);
  EXPECT_EQ(m->GetEndClef(), second);
  EXPECT_EQ(m->FindStartClefChunk(), first);
  // A clef counts from its own position onward: 0x3fff still has the first clef, 0x4000 already
  // the second.
  EXPECT_EQ(m->GetClefAt(0x3fff), first);
  EXPECT_EQ(m->GetClefAt(0x4000), second);
  EXPECT_EQ(m->GetClefAt(0x7fff), second);
  // The next measure starts under the change and has no clef of its own.
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), second);
  EXPECT_EQ(d.Measure(0, 1)->FindStartClefChunk(), nullptr);
  EXPECT_EQ(d.Measure(0, 1)->GetClefAt(0x100), second);
}

TEST(MeasureClefs, RemoveUselessClefsKeepsAChangeInsideTheMeasure) {
  MeasureDocument d(1, 2);
  CEditTransaction& t = d.Transaction();
  ClefAt(t, d.Measure(0, 0), 0, CClefChunk::kTreble);
  CMeasure* m = d.Measure(0, 1);
  ClefAt(t, m, 0, CClefChunk::kTreble);
  // The same kind as the clef before it, yet expected to stay: only the clef at position 0, which
  // repeats what the previous measure ends with, is removed.
  ClefAt(t, m, 0x2000, CClefChunk::kTreble);
  t.Begin(0);
  m->RemoveUselessClefs(t);
  t.End();
  EXPECT_EQ(Clefs(m), "8192:1 ");
  EXPECT_EQ(m->GetStartClef(), d.Measure(0, 0)->GetEndClef());
  // The clefs were placed before Begin, so this takes back the removal alone and both clefs
  // return.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(Clefs(m), "0:1 8192:1 ");
}

// Kind 1 is the treble clef and 2 the bass. A range ending at 0x6000 puts the treble back at 24576
// in the same measure; one ending at 0x8000 reaches the bar's end, so the treble comes back at
// position 0 of the next measure.
TEST(MeasureClefs, ClefRangeBringsBackTheClefAfterIt) {
  for (const bool toEnd : {false, true}) {
    MeasureDocument d(1, 3);
    CEditTransaction& t = d.Transaction();
    ClefAt(t, d.Measure(0, 0), 0, CClefChunk::kTreble);
    CMeasure* m = d.Measure(0, 1);
    t.Begin(0);
    CClefChunk* bass = m->SetClefRange(t, CClefChunk::kBass, 0x2000, toEnd ? 0x8000 : 0x6000);
    t.End();
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->GetKind(), CClefChunk::kBass);
    EXPECT_EQ(Clefs(m), toEnd ? "8192:2 " : "8192:2 24576:1 ");
    EXPECT_EQ(Clefs(d.Measure(0, 2)), toEnd ? "0:1 " : "");
    EXPECT_EQ(d.Measure(0, 2)->GetStartClef()->GetKind(), CClefChunk::kTreble) << toEnd;
    ASSERT_TRUE(d.History().Undo());
    EXPECT_EQ(Clefs(m), "");
    EXPECT_EQ(Clefs(d.Measure(0, 2)), "");
  }
}

TEST(MeasureClefs, ClefRangeOverTheWholeMeasureReplacesItsClefs) {
  MeasureDocument d(1, 1);
  CEditTransaction& t = d.Transaction();
  CMeasure* m = d.Measure(0, 0);
  ClefAt(t, m, 0, CClefChunk::kTreble);
  ClefAt(t, m, 0x3000, kClefAlto);
  t.Begin(0);
  // No next measure: the clef in force at the end stays in force, nothing
  // is brought back.
  EXPECT_NE(m->SetClefRange(t, CClefChunk::kBass, -1, -1), nullptr);
  t.End();
  EXPECT_EQ(Clefs(m), "0:2 ");
}

TEST(MeasureClefs, ChangeStartClefKindChangesACarriedClefWhereItStands) {
  MeasureDocument d(1, 2);
  CEditTransaction& t = d.Transaction();
  CClefChunk* treble = ClefAt(t, d.Measure(0, 0), 0, CClefChunk::kTreble);
  t.Begin(0);
  // The second measure has no clef of its own, so the call returns the first measure's treble
  // clef, now changed to bass, and adds nothing here.
  EXPECT_EQ(d.Measure(0, 1)->ChangeStartClefKind(t, CClefChunk::kBass), treble);
  t.End();
  EXPECT_EQ(treble->GetKind(), CClefChunk::kBass);
  EXPECT_EQ(Clefs(d.Measure(0, 1)), "");

  // A measure without any clef gets its own.
  MeasureDocument e(1, 1);
  CClefChunk* own = e.Measure(0, 0)->ChangeStartClefKind(e.Transaction(), CClefChunk::kBass);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(Clefs(e.Measure(0, 0)), "0:2 ");
}

// One flat runs through three measures, then the middle one gets two sharps. With keepNext the
// third measure receives its own copy of the old key, one flat; without it, the two sharps run on
// and the third measure owns nothing.
TEST(MeasureClefs, KeySignatureWithKeepNextEndsAtTheMeasure) {
  for (const bool keepNext : {true, false}) {
    MeasureDocument d(1, 3);
    CEditTransaction& t = d.Transaction();
    CKeySignatureChunk* shared = InsertKeySignature(t, t.NewObjectId(), d.Measure(0, 0));
    ASSERT_NE(shared, nullptr);
    shared->ChangeKey(t, 1, kKeyKindFlats, 0);
    ASSERT_EQ(d.Measure(0, 2)->GetKeySignature(), shared);
    t.Begin(0);
    CKeySignatureChunk* key = d.Measure(0, 1)->SetKeySignature(t, 2, kKeyKindSharps, keepNext);
    t.End();
    // The middle measure must get a new object. Changing the shared one would alter the first
    // measure as well.
    ASSERT_NE(key, shared);
    EXPECT_TRUE(d.Measure(0, 1)->OwnsKeySignature());
    EXPECT_EQ(key->GetCount(), 2);
    EXPECT_EQ(d.Measure(0, 0)->GetKeySignature(), shared);
    const CKeySignatureChunk* after = d.Measure(0, 2)->GetKeySignature();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetCount(), keepNext ? 1 : 2) << keepNext;
    EXPECT_EQ(after->GetKind(), keepNext ? kKeyKindFlats : kKeyKindSharps) << keepNext;
    EXPECT_EQ(d.Measure(0, 2)->OwnsKeySignature(), keepNext);
    // Asking for the key already in force changes nothing.
    EXPECT_EQ(d.Measure(0, 1)->SetKeySignature(t, 2, kKeyKindSharps, keepNext), key);
  }
}

TEST(MeasureClefs, WidthsOfClefAndKeySignature) {
  MeasureDocument d(1, 3);
  d.doc.GetProperties()->DeclareInt(kShowClefs, false, 0);
  CEditTransaction& t = d.Transaction();
  const int32_t s = 100;
  EXPECT_EQ(d.Measure(0, 0)->GetClefWidth(s), 0);
  ClefAt(t, d.Measure(0, 0), 0, CClefChunk::kTreble);
  EXPECT_EQ(d.Measure(0, 0)->GetClefWidth(s), 350);
  EXPECT_EQ(d.Measure(0, 1)->GetClefWidth(s), 350);
  // With the option on, the carried clef in the second measure loses its room, while the measure
  // that owns the clef keeps 350.
  d.SetOption(kShowClefs, 1);
  EXPECT_EQ(d.Measure(0, 0)->GetClefWidth(s), 350);
  EXPECT_EQ(d.Measure(0, 1)->GetClefWidth(s), 0);

  EXPECT_EQ(d.Measure(0, 0)->GetKeySignatureWidth(s, true), 0);
  d.Measure(0, 0)->SetKeySignature(t, 3, kKeyKindSharps, false);
  // Three accidentals at one space each plus half a space: 3 * 100 + 50 = 350.
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignatureWidth(s, true), 350);
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignatureWidth(s, false), 350);
  // Not its own: room only at a line start.
  EXPECT_EQ(d.Measure(0, 1)->GetKeySignatureWidth(s, false), 0);
  EXPECT_EQ(d.Measure(0, 1)->GetKeySignatureWidth(s, true), 350);
  // A change to the same key takes no room; fewer sharps cancel the rest.
  CKeySignatureChunk* same = InsertKeySignature(t, t.NewObjectId(), d.Measure(0, 1));
  same->ChangeKey(t, 3, kKeyKindSharps, 0);
  EXPECT_EQ(d.Measure(0, 1)->GetKeySignatureWidth(s, false), 0);
  d.Measure(0, 2)->SetKeySignature(t, 1, kKeyKindSharps, false);
  // One sharp after three: one sharp and two cancelled ones make three signs, 350 in all.
  EXPECT_EQ(d.Measure(0, 2)->GetKeySignatureWidth(s, false), s * 3 + s / 2);
  d.Measure(0, 2)->SetKeySignature(t, 2, kKeyKindFlats, false);
  // Measured against the three sharps of the measure before, not the single sharp this key
  // replaces: three cancelled and two flats make five signs, 550.
  EXPECT_EQ(d.Measure(0, 2)->GetKeySignatureWidth(s, false), s * 5 + s / 2);
}

TEST(MeasureClefs, DynamicsInForceAlongTheMeasure) {
  CMeasure measure(1);
  CVerticalEventChunk* before = AddColumn(measure, 2, 0x1000);
  auto ownedForte = std::make_unique<CDynaSymbolChunk>(3, 1);
  ownedForte->SetPosition(0x3000);
  auto* forte = measure.AddChunk(std::move(ownedForte));
  CVerticalEventChunk* after = AddColumn(measure, 4, 0x5000);
  CDynaSymbolChunk piano(5, 2);
  // The return value is the dynamic in force at the measure's end. The forte at 0x3000 takes over
  // from the piano, so the column at 0x1000 has the piano and the one at 0x5000 the forte.
  EXPECT_EQ(measure.SetStartDynamic(&piano), forte);
  EXPECT_EQ(measure.GetStartDynamic(), &piano);
  EXPECT_EQ(before->GetDynamic(), &piano);
  EXPECT_EQ(after->GetDynamic(), forte);
  measure.RemoveChunk(forte, true, nullptr);
  EXPECT_EQ(measure.SetStartDynamic(&piano), &piano);
  EXPECT_EQ(after->GetDynamic(), &piano);
  // The measure holds a pointer to the local piano, which is destroyed before the measure because
  // it is declared later, so the pointer is cleared first.
  measure.SetStartDynamic(nullptr);
}

TEST(MeasureClefs, DynamicsChainAlongTheStaff) {
  MeasureDocument d(1, 3);
  auto ownedForte = std::make_unique<CDynaSymbolChunk>(d.doc.NewObjectId(), 1);
  ownedForte->SetPosition(0x3000);
  auto* forte = d.Measure(0, 0)->AddChunk(std::move(ownedForte));
  CVerticalEventChunk* later = AddColumn(*d.Measure(0, 2), d.doc.NewObjectId(), 0x1000);
  // The forte was added straight to its measure; this pass over the staff carries it through the
  // empty second measure to the column in the third.
  d.grid->GetStaff(0)->BuildDynamicsChain();
  EXPECT_EQ(d.Measure(0, 0)->GetStartDynamic(), nullptr);
  EXPECT_EQ(d.Measure(0, 0)->GetEndDynamic(), forte);
  EXPECT_EQ(d.Measure(0, 1)->GetStartDynamic(), forte);
  EXPECT_EQ(d.Measure(0, 2)->GetEndDynamic(), forte);
  EXPECT_EQ(later->GetDynamic(), forte);
}

// A move re-derives the clefs, accidentals and column times only when the
// order of the columns and clefs changes; a symbol passing a column leaves
// them as they stand, and the chunks stay sorted either way.
TEST(MeasureClefs, MovesRederiveWhatTheOrderOfColumnsAndClefsGives) {
  MeasureDocument d(1, 1);
  CEditTransaction& t = d.Transaction();
  CMeasure* m = d.Measure(0, 0);
  CClefChunk* treble = ClefAt(t, m, 0, CClefChunk::kTreble);
  CVerticalEventChunk* a = AddColumn(*m, d.doc.NewObjectId(), 0x1000);
  AddRest(*a, d.doc.NewObjectId(), 0);
  CVerticalEventChunk* b = AddColumn(*m, d.doc.NewObjectId(), 0x3000);
  AddRest(*b, d.doc.NewObjectId(), 0);
  CClefChunk* bass = ClefAt(t, m, 0x2000, CClefChunk::kBass);
  m->UpdateColumnTimes(false);
  auto ownedForte = std::make_unique<CDynaSymbolChunk>(d.doc.NewObjectId(), 1);
  ownedForte->SetPosition(0x2800);
  CDynaSymbolChunk* forte = m->AddChunk(std::move(ownedForte));
  ASSERT_NE(forte, nullptr);
  ASSERT_EQ(a->GetClef(), treble);
  ASSERT_EQ(b->GetClef(), bass);
  ASSERT_EQ(a->GetTime(), 0);
  // Kept for the last step: both columns hold a like rest, so when they change places their times
  // are expected to swap exactly.
  const int32_t second = b->GetTime();
  ASSERT_GT(second, 0);

  forte->Move(DirectTransaction(), 0x500);  // passes column a
  EXPECT_TRUE(m->ChunksInOrder());
  EXPECT_EQ(m->GetChunks().front(), treble);
  EXPECT_EQ(m->GetChunks()[1], forte);
  EXPECT_EQ(b->GetClef(), bass);

  bass->Move(DirectTransaction(), 0x3800);  // passes column b
  EXPECT_TRUE(m->ChunksInOrder());
  // The bass clef now stands at 0x3800, after column b at 0x3000, so b falls back to the treble.
  EXPECT_EQ(b->GetClef(), treble);

  b->Move(DirectTransaction(), 0x800);  // passes column a
  EXPECT_TRUE(m->ChunksInOrder());
  EXPECT_EQ(b->GetTime(), 0);
  EXPECT_EQ(a->GetTime(), second);
}
