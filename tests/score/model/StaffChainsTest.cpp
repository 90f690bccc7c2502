// Clef and key chains along a staff, their clean-ups, and the searches and
// ranges over its measures.

#include <gtest/gtest.h>

#include <functional>

#include "notation/DurationCodes.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteTestSupport.h"

namespace {

// Checks how clefs and key signatures carry from measure to measure along a staff, and how
// searches and range edits run over its measures. Tests place signatures in single measures, then
// link them with EnableClefChain or RelinkKeySignatures, and only then run the operation, since
// the measures' start clef, end clef and key are read through those links. Changes to be tested go
// through Step, which makes each a single undo step. Visibility matters because several operations
// take their result from the first visible measure.
struct ChainDocument : ChordDocument {
  explicit ChainDocument(int32_t bars = 3) : ChordDocument(bars) {}
  // Only the bar given is shown.
  void ShowOnly(int32_t shown) {
    // A number that matches no bar, such as -1, hides them all.
    for (int32_t bar = 0; bar < grid->GetSystemCount(); ++bar) Measure(0, bar)->SetVisibleDirect(bar == shown);
  }
  CStaff* Staff() const { return grid->GetStaff(0); }
  CClefChunk* Clef(int32_t bar, int32_t position, int32_t kind) {
    return AddClef(*Measure(0, bar), doc.NewObjectId(), position, kind);
  }
  // The key is not linked to its neighbours here; tests call RelinkKeySignatures once the last key
  // is in place.
  CKeySignatureChunk* Key(int32_t bar, int32_t count, int32_t kind) {
    CKeySignatureChunk* key = StartKeySignature(Measure(0, bar), doc.NewObjectId());
    key->SetKey(count, kind, 0);
    return key;
  }
  // Begin and End enclose the whole change, so one undo reverts everything the callback did.
  void Step(const std::function<void(CEditTransaction&)>& change) {
    Transaction().Begin(0);
    change(Transaction());
    Transaction().End();
  }
};

}  // namespace

// The treble stands inside bar 1, at 0x4000, so that bar starts in bass and ends in treble. Bar 2
// has no clef of its own and both starts and ends in treble.
TEST(StaffChains, ClefsCarryAcrossMeasures) {
  ChainDocument d;
  CClefChunk* bass = d.Clef(0, 0, CClefChunk::kBass);
  CClefChunk* treble = d.Clef(1, 0x4000, CClefChunk::kTreble);
  d.Staff()->EnableClefChain();
  EXPECT_EQ(d.Measure(0, 0)->GetStartClef(), bass);
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), bass);
  EXPECT_EQ(d.Measure(0, 1)->GetEndClef(), treble);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), treble);
  EXPECT_EQ(d.Measure(0, 2)->GetEndClef(), treble);

  // While the chain is disabled, building it and rebuilding the start clefs must have no effect,
  // so the measures go on reporting no clef.
  d.Staff()->DisableClefChain();
  d.Staff()->ClearClefChain();
  d.Staff()->BuildClefChain();
  d.Staff()->RebuildStartClefs();
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), nullptr);
  EXPECT_EQ(d.Measure(0, 2)->GetEndClef(), nullptr);
  // Enabling is enough to link the clefs again; no separate build call is needed.
  d.Staff()->EnableClefChain();
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), bass);
}

// The bass in bar 1 repeats the one already in force and goes; the treble in bar 2 is a real
// change and stays.
TEST(StaffChains, RedundantClefsGoAndComeBackWithUndo) {
  ChainDocument d;
  CClefChunk* first = d.Clef(0, 0, CClefChunk::kBass);
  d.Clef(1, 0, CClefChunk::kBass);
  CClefChunk* change = d.Clef(2, 0, CClefChunk::kTreble);
  d.Staff()->EnableClefChain();
  d.Step([&](CEditTransaction& t) { d.Staff()->RemoveRedundantClefs(t); });
  EXPECT_EQ(d.Measure(0, 1)->FindFirstChunk(tags::kClef), nullptr);
  // With its own clef gone, bar 1 must take its start clef from bar 0.
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), first);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), change);
  ASSERT_TRUE(d.Undo());
  ASSERT_NE(d.Measure(0, 1)->FindFirstChunk(tags::kClef), nullptr);
  // Undo has to restore the link as well as the clef. The comparison is with whichever clef the
  // measure now holds, not with a pointer kept from before the removal.
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), d.Measure(0, 1)->FindFirstChunk(tags::kClef));
}

// Only bar 1 is shown and it is in bass, so bass wins over the trebles before and after it.
TEST(StaffChains, ResetClefKeepsOneClefOfTheFirstVisibleKind) {
  ChainDocument d;
  d.Clef(0, 0, CClefChunk::kTreble);
  d.Clef(1, 0, CClefChunk::kBass);
  d.Clef(2, 0x2000, CClefChunk::kTreble);
  d.Staff()->EnableClefChain();
  d.ShowOnly(1);
  d.Step([&](CEditTransaction& t) { d.Staff()->ResetClef(t, true); });
  int32_t clefs = 0;
  // Passing null starts at the staff's first clef, and the walk crosses measures until null comes
  // back, so this counts the clefs of the whole staff.
  for (CMeasureChunk* c = d.Staff()->FindNextChunk(nullptr, tags::kClef); c; c = d.Staff()->FindNextChunk(c, tags::kClef)) {
    ++clefs;
  }
  EXPECT_EQ(clefs, 1);
  ASSERT_NE(d.Measure(0, 2)->GetEndClef(), nullptr);
  // Bar 2 ended in treble before the reset, so its end clef shows that the later change was
  // dropped too.
  EXPECT_EQ(d.Measure(0, 2)->GetEndClef()->GetKind(), CClefChunk::kBass);
}

TEST(StaffChains, RepeatedKeySignaturesGoAndTheFirstGovernsAll) {
  ChainDocument d;
  CKeySignatureChunk* first = d.Key(0, 2, 0x80);
  d.Key(1, 2, 0x80);
  CKeySignatureChunk* other = d.Key(2, 3, 0x20);
  d.Staff()->RelinkKeySignatures();
  d.Step([&](CEditTransaction& t) { d.Staff()->RemoveRepeatedKeySignatures(t); });
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignature(), first);
  EXPECT_EQ(d.Measure(0, 1)->GetKeySignature(), first);
  EXPECT_EQ(d.Measure(0, 2)->GetKeySignature(), other);
  // The links must close over the removed key of bar 1, in both directions.
  EXPECT_EQ(first->GetNext(), other);
  EXPECT_EQ(other->GetPrevious(), first);

  // Here the repeat comes after a bar without a key of its own. Bar 2 must fall back to the key of
  // bar 0, which is left with no successor.
  ChainDocument same(3);
  CKeySignatureChunk* only = same.Key(0, 1, 0x20);
  same.Key(2, 1, 0x20);
  same.Staff()->RelinkKeySignatures();
  same.Step([&](CEditTransaction& t) { same.Staff()->RemoveRepeatedKeySignatures(t); });
  for (int32_t bar = 0; bar < 3; ++bar) EXPECT_EQ(same.Measure(0, bar)->GetKeySignature(), only) << bar;
  EXPECT_EQ(only->GetNext(), nullptr);
}

// The shown bar 0 comes before the only key, so no key is in force there. The reset then puts a
// key of count 0 and kind 0x80 in bar 0, and it replaces the four accidentals of bar 1 for the
// rest of the staff.
TEST(StaffChains, ResetKeySignatureWithoutKeyInsertsNoAccidentals) {
  ChainDocument d;
  d.Key(1, 4, 0x20);
  d.Staff()->RelinkKeySignatures();
  d.ShowOnly(0);
  d.Step([&](CEditTransaction& t) { d.Staff()->ResetKeySignature(t); });
  const CKeySignatureChunk* key = d.Measure(0, 0)->GetKeySignature();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetCount(), 0);
  EXPECT_EQ(key->GetKind(), 0x80);
  EXPECT_EQ(d.Measure(0, 2)->GetKeySignature(), key);
  // With a visible measure its key is the one kept.
  ChainDocument visible;
  visible.Key(1, 4, 0x20);
  visible.Staff()->RelinkKeySignatures();
  visible.ShowOnly(1);
  visible.Step([&](CEditTransaction& t) { visible.Staff()->ResetKeySignature(t); });
  ASSERT_NE(visible.Measure(0, 0)->GetKeySignature(), nullptr);
  // The count of 4 from the visible bar 1 now applies from bar 0 onwards.
  EXPECT_EQ(visible.Measure(0, 0)->GetKeySignature()->GetCount(), 4);
  EXPECT_EQ(visible.Measure(0, 2)->GetKeySignature(), visible.Measure(0, 0)->GetKeySignature());
}

// Bars 0 and 1 are hidden and bar 2 is the first one shown. The signatures of bar 1 move to bar 0,
// and bar 2 still gets the same key.
TEST(StaffChains, HiddenFirstMeasureTakesTheSignaturesOfTheHiddenRun) {
  ChainDocument d;
  CClefChunk* clef = d.Clef(1, 0, CClefChunk::kBass);
  d.Key(1, 3, 0x80);
  d.Staff()->EnableClefChain();
  d.Staff()->RelinkKeySignatures();
  d.ShowOnly(2);
  d.Step([&](CEditTransaction& t) { d.Staff()->PullSignaturesToFirstMeasure(t); });
  // The clef itself is moved: the pointer taken before the step now reports bar 0 as its measure.
  EXPECT_EQ(clef->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(d.Measure(0, 0)->GetStartClef(), clef);
  ASSERT_NE(d.Measure(0, 0)->GetKeySignature(), nullptr);
  // A key can also be one carried over from an earlier measure, so ownership is checked
  // separately.
  EXPECT_TRUE(d.Measure(0, 0)->OwnsKeySignature());
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignature()->GetCount(), 3);
  EXPECT_EQ(d.Measure(0, 2)->GetKeySignature(), d.Measure(0, 0)->GetKeySignature());
}

TEST(StaffSearch, WalksCrossMeasures) {
  ChainDocument d;
  CVerticalEventChunk* a = d.Column(0, 0x1000);
  CStemChunk* first = d.Chord(a, kDurationEighth, {}, 0);
  CRestChunk* rest = AddRest(*a, d.doc.NewObjectId(), 1);
  // Searches for chords and rests must skip this empty column, while the column searches must stop
  // at it.
  d.Column(1, 0x1000);  // no voices
  CVerticalEventChunk* c = d.Column(2, 0x3000);
  CStemChunk* last = d.Chord(c, kDurationEighth, {}, 0);

  CStaff* staff = d.Staff();
  EXPECT_EQ(staff->GetNextDurationChunk(nullptr), first);
  // Voice 1 of the same column comes before voice 0 of a later one.
  EXPECT_EQ(staff->GetNextDurationChunk(first), rest);
  EXPECT_EQ(staff->GetNextDurationChunk(rest), last);
  EXPECT_EQ(staff->GetNextDurationChunk(last), nullptr);
  EXPECT_EQ(staff->GetNextInVoice(first, 0), last);
  EXPECT_EQ(staff->GetNextInVoice(nullptr, 1), rest);
  EXPECT_EQ(staff->FindBackwards(last, 0), first);
  // The starting chunk need not belong to the voice searched: last is in voice 0, the rest in
  // voice 1.
  EXPECT_EQ(staff->FindBackwards(last, 1), rest);
  // Given null, the backward search yields first, not last, although last is the later chunk of
  // voice 0.
  EXPECT_EQ(staff->FindBackwards(nullptr, 0), first);
  EXPECT_EQ(staff->GetNextColumn(a), d.Measure(0, 1)->FindFirstChunk(tags::kVertical));
  EXPECT_EQ(staff->GetPrevColumn(c), d.Measure(0, 1)->FindFirstChunk(tags::kVertical));
  EXPECT_EQ(staff->GetPrevColumn(a), nullptr);
  EXPECT_EQ(staff->GetNextMeasure(nullptr), d.Measure(0, 0));
  EXPECT_EQ(staff->GetNextMeasure(d.Measure(0, 1)), d.Measure(0, 2));
  EXPECT_EQ(staff->GetNextMeasure(d.Measure(0, 2)), nullptr);
  EXPECT_TRUE(staff->AnyVoiceUsed(1));
  EXPECT_FALSE(staff->AnyVoiceUsed(2));
  EXPECT_FALSE(staff->AnySelected(0));
  rest->Select();
  // The 0 does not restrict the question to voice 0, since the selected rest is in voice 1.
  EXPECT_TRUE(staff->AnySelected(0));
}

TEST(StaffRanges, LineSpacingStopsAtTheLastColumn) {
  ChainDocument d;
  // The range 1 to 99 reaches far beyond the three bars; it must end at bar 2 and leave bar 0 at
  // 609.
  d.Step([&](CEditTransaction& t) { d.Staff()->SetLineSpacing(t, 700, 1, 99); });
  EXPECT_EQ(d.Measure(0, 0)->GetParam(CMeasure::kParamLineDistance), 609);
  EXPECT_EQ(d.Measure(0, 1)->GetParam(CMeasure::kParamLineDistance), 700);
  EXPECT_EQ(d.Measure(0, 2)->GetParam(CMeasure::kParamLineDistance), 700);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Measure(0, 2)->GetParam(CMeasure::kParamLineDistance), 609);

  d.ShowOnly(2);
  // Set outside a step, as preparation. The spread then copies the 1000 of the only visible bar to
  // the hidden bars before it.
  d.Measure(0, 2)->SetParam(CMeasure::kParamTopDistance, 1000);
  d.Step([&](CEditTransaction& t) { d.Staff()->SpreadFirstVisibleSpacing(t); });
  EXPECT_EQ(d.Measure(0, 0)->GetParam(CMeasure::kParamTopDistance), 1000);
  EXPECT_EQ(d.Measure(0, 1)->GetParam(CMeasure::kParamTopDistance), 1000);
  d.ShowOnly(-1);
  EXPECT_FALSE(d.Staff()->AnyVisible());
  d.Step([&](CEditTransaction& t) { d.Staff()->ShowMeasures(t, 0, 1); });
  EXPECT_TRUE(d.Staff()->AnyVisible());
  EXPECT_TRUE(d.Measure(0, 0)->IsVisible());
  d.Step([&](CEditTransaction& t) { d.Staff()->HideAllMeasures(t); });
  EXPECT_FALSE(d.Staff()->AnyVisible());
}
