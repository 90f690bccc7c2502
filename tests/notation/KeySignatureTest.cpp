/*
 * Exercises key signatures as objects of a score: which measures each one governs, how
 * neighbouring keys link to each other, and how they are edited, undone, saved and filtered. Each
 * measure points at the key in force there, so inserting or deleting a key has to repoint the
 * measures up to the next key. Width, naturals and drawing depend on the previous key, so these
 * tests set up the chain of keys first and then ask the later key. Edits go through the document's
 * transaction, whose history the undo test replays.
 */
#include "notation/KeySignatureChunk.h"

#include <gtest/gtest.h>

#include "../score/MeasureTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/KeySignatureOperations.h"
#include "notation/SymbolFilter.h"

namespace {

// One staff of four bar columns with a key signature inserted at column 0.
struct KeyDocument : MeasureDocument {
  // The base class must have built its one staff of four bars before Insert can reach a measure.
  // The body also runs after the null initializer of `first`, so the assignment stands.
  KeyDocument() : MeasureDocument(1, 4) { first = Insert(0, 3, kKeyKindSharps); }
  CKeySignatureChunk* Insert(int32_t column, int32_t count, int32_t kind) {
    CEditTransaction& t = Transaction();
    CKeySignatureChunk* key = InsertKeySignature(t, t.NewObjectId(), Measure(0, column));
    // The key is changed only if the insertion gave one. On failure the caller gets null, which
    // the tests assert on where it matters.
    if (key) {
      t.Begin(0);
      key->ChangeKey(t, count, kind, 1);
      t.End();
    }
    return key;
  }
  std::vector<CKeySignatureChunk*> Keys() const {
    std::vector<CKeySignatureChunk*> keys;
    // One entry for each column, so a key that governs several bars appears several times, and a
    // run shows up as equal neighbours.
    for (int32_t c = 0; c < 4; ++c) keys.push_back(Measure(0, c)->GetKeySignature());
    return keys;
  }
  CKeySignatureChunk* first = nullptr;
};

}  // namespace

TEST(KeySignature, ARunEndsWhereTheNextKeyStarts) {
  KeyDocument d;
  ASSERT_NE(d.first, nullptr);
  EXPECT_EQ(d.Keys(), std::vector<CKeySignatureChunk*>(4, d.first));
  CKeySignatureChunk* flat = d.Insert(2, 1, kKeyKindFlats);
  ASSERT_NE(flat, nullptr);
  // The new key takes over columns 2 and 3, while the first keeps 0 and 1.
  EXPECT_EQ(d.Keys(), (std::vector<CKeySignatureChunk*>{d.first, d.first, flat, flat}));
  EXPECT_EQ(flat->GetPrevious(), d.first);
  EXPECT_EQ(d.first->GetNext(), flat);
  EXPECT_EQ(flat->GetNext(), nullptr);
  EXPECT_TRUE(d.Measure(0, 2)->OwnsKeySignature());

  // Three sharps, then one flat: three naturals, then the flat.
  EXPECT_EQ(flat->GetNaturalCount(), 3);
  // Three naturals and one flat at 10 each, plus 5, make 45.
  EXPECT_EQ(flat->GetWidth(10, true), 45);
  const TKeyDrawing drawing = flat->PlanDrawing(kClefTreble, true);
  EXPECT_EQ(drawing.naturals.size(), 3u);
  EXPECT_EQ(drawing.accidentals.size(), 1u);
  EXPECT_EQ(flat->GetSignedKey(), -1);
  EXPECT_EQ(flat->GetCommandId(), 16490u);

  // The same key again takes no room.
  d.Transaction().Begin(0);
  flat->ChangeKey(d.Transaction(), 3, kKeyKindSharps, 1);
  d.Transaction().End();
  EXPECT_EQ(flat->GetNaturalCount(), 0);
  EXPECT_EQ(flat->GetWidth(10, true), 0);
  // With naturals left out of account, the repeated key keeps its full width of 3 * 10 + 5 = 35.
  EXPECT_EQ(flat->GetWidth(10, false), 35);

  // A measure seeds its accidentals from the key in force.
  TAlterationTable table{};
  d.Measure(0, 3)->GetKeySignature()->FillAlterations(table);
  // Seven slots make an octave counted from C, so 7 * 5 + 3 is an F and 7 * 5 + 6 a B. Three
  // sharps raise F, C and G but not B.
  EXPECT_EQ(table[7 * 5 + 3], 1);  // F
  EXPECT_EQ(table[7 * 5 + 6], 0);  // B
}

TEST(KeySignature, DeletingAndUndoingRestoresKeyCourtesyAndVisibility) {
  KeyDocument d;
  CKeySignatureChunk* later = d.Insert(1, 4, kKeyKindFlats);
  const uint32_t id = later->GetId();
  CEditTransaction& t = d.Transaction();
  t.Begin(0);
  // Count and kind stay as they were and only the courtesy flag goes to 0. With the hiding below,
  // the key then holds values that undo has to bring back.
  later->ChangeKey(t, 4, kKeyKindFlats, 0);
  EXPECT_TRUE(t.Execute(std::make_unique<COpHideKeySignature>(later, true)));
  t.End();

  ASSERT_TRUE(later->Delete(t, 0));
  // The bars of the deleted key fall back to the key before it, so column 0's key governs all four
  // again.
  EXPECT_EQ(d.Keys(), std::vector<CKeySignatureChunk*>(4, d.first));
  EXPECT_EQ(d.first->GetNext(), nullptr);
  std::vector<std::string> labels;
  d.History().FillList(labels, cmd::kUndo);
  EXPECT_EQ(labels.front(), "Change key signature");

  ASSERT_TRUE(d.History().Undo());
  // The key is fetched anew from its measure, not through `later`, whose object was deleted. The
  // id is what carries over between the two.
  CKeySignatureChunk* back = d.Measure(0, 1)->GetKeySignature();
  ASSERT_NE(back, d.first);
  EXPECT_EQ(back->GetId(), id);
  EXPECT_EQ(back->GetCount(), 4);
  EXPECT_EQ(back->GetKind(), kKeyKindFlats);
  EXPECT_EQ(back->GetCourtesy(), 0);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_EQ(d.Keys(), (std::vector<CKeySignatureChunk*>{d.first, back, back, back}));
  EXPECT_EQ(back->GetPrevious(), d.first);

  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.Keys(), std::vector<CKeySignatureChunk*>(4, d.first));
}

TEST(KeySignature, FourFlatsThenTwoDrawNaturalsWhereTheLastTwoStood) {
  KeyDocument d;
  d.Transaction().Begin(0);
  d.first->ChangeKey(d.Transaction(), 4, kKeyKindFlats, 1);
  d.Transaction().End();
  CKeySignatureChunk* two = d.Insert(3, 2, kKeyKindFlats);
  const TKeyDrawing drawing = two->PlanDrawing(kClefTreble, true);
  // In the treble clef four flats stand at 4, 7, 3, 6. The two that remain keep 4 and 7, and the
  // naturals take 3 and 6.
  EXPECT_EQ(drawing.naturals, (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(drawing.accidentals, (std::vector<int32_t>{4, 7}));
  EXPECT_TRUE(two->PlanDrawing(kClefTreble, false).naturals.empty());
}

TEST(KeySignature, RemovingTheLastMeasureDeletesOnlyWhenAsked) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  auto* key = new CKeySignatureChunk(40);
  key->AddMeasure(measure);
  // With the flag false the key outlives its last measure, returns false and can be given the
  // measure again.
  EXPECT_FALSE(key->RemoveMeasure(measure, false, nullptr));
  EXPECT_TRUE(key->GetMeasures().empty());
  EXPECT_EQ(measure->GetKeySignature(), nullptr);
  key->AddMeasure(measure);
  // The identity is copied first because the next call deletes the key, after which `key` must not
  // be touched.
  const TObjectIdentity gone = key->GetIdentity();
  CRemovedList removed;
  EXPECT_TRUE(key->RemoveMeasure(measure, true, &removed));
  EXPECT_EQ(removed, CRemovedList{gone});
  EXPECT_EQ(measure->GetKeySignature(), nullptr);
}

TEST(KeySignature, RecordRoundTripAndFilter) {
  CZidWriter w;
  w.BeginRecord(tags::kKeySignature, 60);
  // The four bytes are kind, count, courtesy and hidden. 7 and 2 are odd values for flags, chosen
  // so that the reader has something to normalise.
  for (uint8_t byte : {0x20, 5, 7, 2}) w.WriteU8(byte);
  w.EndRecord();
  const std::vector<uint8_t> fixture = w.GetBytes();
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* key = read.Get<CKeySignatureChunk>(0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetKind(), kKeyKindFlats);
  EXPECT_EQ(key->GetCount(), 5);
  EXPECT_EQ(key->GetCourtesy(), 1);
  EXPECT_TRUE(key->IsHidden());
  CZidWriter again;
  key->SaveRecord(again, false);
  std::vector<uint8_t> expected = fixture;
  // Courtesy 7 and hidden 2 are both written back as 1, at offsets 12 and 13, and the rest of the
  // record is unchanged byte for byte.
  expected[12] = 1;
  expected[13] = 1;
  EXPECT_EQ(again.GetBytes(), expected);

  // The key has five flats, yet it matches the commands of an empty key and of seven flats: the
  // filter accepts the whole range from 16482 to 16496, not just the key's own command.
  EXPECT_TRUE(key->MatchesFilter(kFilterTool, 16482, 0));
  EXPECT_TRUE(key->MatchesFilter(kFilterTool, 16496, 0));
  EXPECT_FALSE(key->MatchesFilter(kFilterTool, 16497, 0));
  EXPECT_TRUE(key->MatchesFilter(kFilterSignatures, 0, 0));

  CZidWriter cut;
  cut.BeginRecord(tags::kKeySignature, 61);
  // One byte is missing at the end. The read as a whole still succeeds, but the record yields no
  // object.
  for (uint8_t byte : {0x20, 5, 7}) cut.WriteU8(byte);
  cut.EndRecord();
  ReadBack shortRecord(cut);
  EXPECT_TRUE(shortRecord.ok);
  EXPECT_TRUE(shortRecord.list.empty());
}
