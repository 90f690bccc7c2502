/*
 * Checks note heads through small scores: joining a chord, velocity, ties, deletion, the stored
 * record, glissandos, shared heads, distances on a page image and palette tools. ChordDocument
 * builds the chords, edits go through the transaction that Undoable() answers, and results are
 * read back from the heads, their chord or the staff. Undo and Redo act on that same document, so
 * how many steps an edit records is part of what is checked. TiedChain adds three tied heads with
 * an empty history, while the record and image distance tests build their heads without a
 * document.
 */
#include <gtest/gtest.h>

#include "NoteTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "notation/DurationCodes.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/GlissChunkData.h"
#include "notation/NoteAccidentals.h"
#include "notation/TabNoteChunk.h"
#include "notation/TieChunkData.h"

namespace {

// Three quarters in a row, each with one head at the position, tied 1-2-3.
struct TiedChain : ChordDocument {
  explicit TiedChain(int32_t position = 0x88004) : ChordDocument(2) {
    first = d(Chord(Column(0, 0x1000), 4, {position}));
    second = d(Chord(Column(0, 0x5000), 4, {position}));
    third = d(Chord(Column(1, 0x1000), 4, {position}));
    // The last two arguments of TieTo are whether the tie is hidden and whether it bends below the
    // heads, so both ties here are visible and bend down.
    first->TieTo(Undoable(), second, false, true);
    second->TieTo(Undoable(), third, false, true);
    // Tying records undo steps of its own. They are dropped here so that a test can expect a count
    // of exactly 1 after its edit, and so that its Undo never unties the chain.
    History().DeleteAll();
  }
  static CNoteChunk* d(CStemChunk* chord) { return chord->GetFirstHead(); }
  CNoteChunk* first;
  CNoteChunk* second;
  CNoteChunk* third;
};

}  // namespace

TEST(NoteHeads, AChordTakesOnlyHeadsOfItsOwnStaffKind) {
  ChordDocument d;
  CStemChunk* chord = d.Chord(d.Column(0), kDurationQuarter, {CNoteChunk::kOwnStaff | 2});
  // A tablature head offered to a staff chord is deleted; the chord keeps
  // the heads it had.
  EXPECT_EQ(chord->AttachHead(std::make_unique<CTabulatureNoteChunk>(d.doc.NewObjectId())), nullptr);
  EXPECT_EQ(chord->GetHeadCount(), 1);
  // Refused, a head is not left naming the chord as its own.
  CTabulatureNoteChunk loose(d.doc.NewObjectId());
  // MoveToStem reports the refusal by its result alone; the head is a local object and stays with
  // the test either way.
  EXPECT_FALSE(loose.MoveToStem(chord));
  EXPECT_EQ(loose.GetStem(), nullptr);
  // An accepted head belongs to the chord from here on, so the test goes on with the plain pointer
  // that AttachHead answers.
  CNoteChunk* head = chord->AttachHead(std::make_unique<CNoteChunk>(d.doc.NewObjectId(), 0, 0));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetStem(), chord);
  EXPECT_EQ(chord->GetHeadCount(), 2);
}

TEST(NoteVelocity, IsRelativeToTheMarkInForce) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CNoteChunk* head = d.Chord(column, 4, {0x88004})->GetFirstHead();
  // Without a dynamic on the column the stored velocity is answered as it is, and a new head holds
  // 85.
  EXPECT_EQ(head->GetVelocity(), 85);
  CDynaSymbolChunk mark(500, 7);
  mark.SetVolume(80);
  column->SetDynamic(&mark);
  // The mark's volume works as a percentage of the stored value: 85 * 80 / 100 = 68.
  EXPECT_EQ(head->GetVelocity(), 68);
  head->ChangeVelocity(d.Undoable(), 60);
  // Setting goes the other way, so that reading gives back what was asked for: 60 * 100 / 80 = 75
  // is stored, and 68 is stored as 85.
  EXPECT_EQ(head->GetStoredVelocity(), 75);
  head->ChangeVelocity(d.Undoable(), 68);
  EXPECT_EQ(head->GetStoredVelocity(), 85);
  EXPECT_EQ(head->GetVelocity(), 68);
  // Undo restores the stored value, not the scaled one it answered.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(head->GetStoredVelocity(), 75);
  // A mark without volume leaves the value as given.
  mark.SetVolume(0);
  head->ChangeVelocity(d.Undoable(), 68);
  EXPECT_EQ(head->GetStoredVelocity(), 68);
  // The mark is a local object destroyed before the document, so the column must let go of it
  // first or it would keep a pointer to a dead mark.
  column->SetDynamic(nullptr);
}

TEST(NoteTies, PositionPassesAlongTheChainUnlessAskedNotTo) {
  TiedChain t;
  ASSERT_EQ(t.first->GetTiedNext(), t.second);
  ASSERT_EQ(t.third->GetTiedPrevious(), t.second);
  t.first->ChangeNoteParam(t.Undoable(), CNoteChunk::kParamPosition, 0x88006);
  for (CNoteChunk* note : {t.first, t.second, t.third}) EXPECT_EQ(note->GetPosition(), 0x88006);
  // kParamPositionOnly moves this head and leaves the ties in place, so the chain may hold
  // different positions: here 0x88002, then 0x88006 twice.
  t.first->ChangeNoteParam(t.Undoable(), CNoteChunk::kParamPositionOnly, 0x88002);
  EXPECT_EQ(t.first->GetPosition(), 0x88002);
  EXPECT_EQ(t.second->GetPosition(), 0x88006);
  EXPECT_EQ(t.third->GetPosition(), 0x88006);
  // Each change is one step however many heads it moved: the first Undo takes back the single
  // head, the second all three.
  ASSERT_TRUE(t.Undo());
  ASSERT_TRUE(t.Undo());
  for (CNoteChunk* note : {t.first, t.second, t.third}) EXPECT_EQ(note->GetPosition(), 0x88004);
}

TEST(NoteTies, DefaultSideBendsDownAtOrBelowTheMiddleLine) {
  // 0x88004 is the middle line and still counts as below; one step higher, 0x88005, bends up.
  // 0x87ffe lies six steps under the middle line.
  for (auto [position, below] : {std::pair{0x88004, true}, std::pair{0x88005, false}, std::pair{0x87ffe, true}}) {
    ChordDocument d(2);
    CNoteChunk* from = d.Chord(d.Column(0), 4, {position})->GetFirstHead();
    CNoteChunk* to = d.Chord(d.Column(1), 4, {position})->GetFirstHead();
    CTieChunkData* tie = from->TieToDefault(d.Undoable(), to, false);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetProperty(CTieChunkData::kPropertyBelow) != 0, below) << std::hex << position;
  }
}

TEST(NoteTies, InsertTieIsOneStepThatUndoAndRedoTakeWhole) {
  ChordDocument d(2);
  CNoteChunk* from = d.Chord(d.Column(0), 4, {0x88005})->GetFirstHead();
  CNoteChunk* to = d.Chord(d.Column(1), 4, {0x88005})->GetFirstHead();
  CStaff* staff = d.grid->GetStaff(0);
  ASSERT_EQ(from->FindTieTarget(), to);
  ASSERT_EQ(to->FindTieSource(), from);
  CTieChunkData* tie = from->TieTo(d.Undoable(), to, true, false);
  ASSERT_NE(tie, nullptr);
  // The id is kept because the tie is looked up again by it after Undo and Redo; the pointer from
  // before is not used past that point.
  const uint32_t id = tie->GetId();
  EXPECT_EQ(staff->FindSpanById(id), tie);
  EXPECT_TRUE(tie->IsHidden());
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  // Either end taken: no second tie, and no target left to find.
  EXPECT_EQ(from->TieTo(d.Undoable(), to, false, false), nullptr);
  EXPECT_EQ(from->FindTieTarget(), nullptr);
  EXPECT_FALSE(from->CanTieForward());

  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  EXPECT_EQ(from->GetTie(CNoteBaseChunk::kTieOut), nullptr);
  EXPECT_EQ(to->GetTie(CNoteBaseChunk::kTieIn), nullptr);
  ASSERT_TRUE(d.Redo());
  auto* again = dynamic_cast<CTieChunkData*>(staff->FindSpanById(id));
  ASSERT_NE(again, nullptr);
  // Redo has to restore the links to both heads as well as the hidden flag and the side, not just
  // put a span back on the staff.
  EXPECT_EQ(again->GetFirstNote(), from);
  EXPECT_EQ(again->GetSecondNote(), to);
  EXPECT_TRUE(again->IsHidden());
  EXPECT_EQ(again->GetProperty(CTieChunkData::kPropertyBelow), 0);
}

TEST(NoteTies, TargetIsTheNearestSamePositionWithinTwoBars) {
  ChordDocument d(4);
  CNoteChunk* from = d.Chord(d.Column(0, 0x4000), 4, {0x88003})->GetFirstHead();
  // Voice 1 holds the nearer head, voice 0 a rest in between: voice 1 wins.
  CVerticalEventChunk* next = d.Column(1, 0x1000);
  AddRest(*next, d.doc.NewObjectId(), 0);
  // The chord's lower head, 0x88001, is at another position and must be passed over; HeadAt(1) is
  // the one at 0x88003.
  CNoteChunk* nearer = d.Chord(next, 4, {0x88001, 0x88003}, 1)->HeadAt(1);
  EXPECT_EQ(from->FindTieTarget(), nearer);
  // Two bars on, only up to the same place in the bar.
  ChordDocument far(4);
  CNoteChunk* start = far.Chord(far.Column(0, 0x4000), 4, {0x88003})->GetFirstHead();
  // The limit is inclusive: from 0x4000 in bar 0 a head at 0x4001 in bar 2 is one unit too far,
  // while one at 0x4000 is still found.
  far.Chord(far.Column(2, 0x4001), 4, {0x88003});
  EXPECT_EQ(start->FindTieTarget(), nullptr);
  CNoteChunk* same = far.Chord(far.Column(2, 0x4000), 4, {0x88003})->GetFirstHead();
  EXPECT_EQ(start->FindTieTarget(), same);
}

TEST(NoteTies, AccidentalGoesDownTheChainInOneStep) {
  TiedChain t;
  t.first->ChangeAccidental(t.Undoable(), kAccidentalCodeSharp);
  EXPECT_EQ(t.first->GetAccidental(), kAccidentalCodeSharp);
  // The head changed has two more tied after it, yet a single step is recorded and a single Undo
  // clears the accidental.
  EXPECT_EQ(t.History().GetUndoCount(), 1u);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.first->GetAccidental(), 0);
}

TEST(NoteDelete, UndoBringsTheHeadBackWithItsValuesAndTies) {
  TiedChain t;
  CStemChunk* chord = t.second->GetStem();
  const uint32_t id = t.second->GetId();
  t.second->ChangeAccidental(t.Undoable(), kAccidentalCodeFlat);
  t.second->ChangeVelocityRelative(t.Undoable(), 70);
  t.second->ChangeParam4(t.Undoable(), 3);
  // Clearing the history leaves the deletion as the only step, so the Undo below cannot take back
  // one of the values set above instead.
  t.History().DeleteAll();
  ASSERT_TRUE(t.second->Delete(t.Undoable(), 0));
  // The chord outlives its last head. That is why the chord pointer can still be used after Undo
  // to find the head by its id.
  EXPECT_EQ(chord->GetHeadCount(), 0);
  EXPECT_EQ(t.first->GetTiedNext(), nullptr);
  EXPECT_EQ(t.third->GetTiedPrevious(), nullptr);
  EXPECT_EQ(t.History().GetUndoCount(), 1u);
  ASSERT_TRUE(t.Undo());
  auto* back = dynamic_cast<CNoteChunk*>(chord->FindChildById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPosition(), 0x88004);
  EXPECT_EQ(back->GetAccidental(), kAccidentalCodeFlat);
  EXPECT_EQ(back->GetStoredVelocity(), 70);
  // The value given to ChangeParam4 is read back as the head shape.
  EXPECT_EQ(back->GetHeadShape(), 3);
  EXPECT_EQ(t.first->GetTiedNext(), back);
  EXPECT_EQ(back->GetTiedNext(), t.third);
}

TEST(NoteDelete, AClickOnTheAccidentalOnlyClearsIt) {
  ChordDocument d;
  CNoteChunk* head = d.Chord(d.Column(0), 4, {0x88004})->GetFirstHead();
  head->ChangeAccidental(d.Undoable(), kAccidentalCodeSharp | kAccidentalParentheses);
  // The parentheses decide the tool even though a sharp is set as well; without them the
  // accidental's own tool is answered, as the palette test shows for a double sharp.
  EXPECT_EQ(head->GetPaletteTool(CNoteChunk::kAccidentalArea), cmd::kToolParenthesis);
  head->Delete(d.Undoable(), CNoteChunk::kAccidentalArea);
  EXPECT_EQ(head->GetAccidental(), 0);
  EXPECT_EQ(head->GetStem()->GetHeadCount(), 1);
}

TEST(NoteRecord, RoundTripsAndOlderFilesLackThePitch) {
  CStemChunk chord(7, 4, 0);
  CNoteChunk* head = chord.NewHead(8);
  head->SetPosition(0x200003, true);
  head->SetAccidental(kAccidentalCodeDoubleFlat);
  head->SetVelocity(99);
  head->SetParam(CNoteChunk::kParamHeadShape, 2);
  head->SetCachedMidiPitch(61);
  head->SetStoredTieId(true, 0);
  TPageImageRect rect;
  rect.Set(1, 10, 20, 30, 40);
  head->SetImageRect(rect);
  // The same record is read twice: as written at the current version, and at 578 with the pitch
  // byte cut out.
  for (uint16_t version : {kZidCurrentVersion, uint16_t{578}}) {
    CZidWriter writer;
    head->SaveRecord(writer, false);
    std::vector<uint8_t> bytes = writer.GetBytes();
    if (version <= 578) {
      // Header (tag, length, id), chord id, position, three bytes: then the
      // pitch byte that older files lack.
      bytes.erase(bytes.begin() + 10 + 4 + 4 + 3);
      // The record's length must shrink with it. Index 5 is the last byte of the length, after the
      // four bytes of the tag; taking 1 from it alone works as long as it is not 0, since nothing
      // is borrowed from the byte before.
      bytes[5] = static_cast<uint8_t>(bytes[5] - 1);
    }
    CZidWriter old;
    old.WriteBytes(bytes.data(), bytes.size());
    ReadBack back(version <= 578 ? old : writer, version);
    ASSERT_TRUE(back.ok) << version;
    auto* read = back.Get<CNoteChunk>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetId(), 8u);
    // References come back as plain ids until they are resolved, so the chord is known here only
    // by its id 7.
    EXPECT_EQ(read->StoredId(0), 7u);
    EXPECT_EQ(read->GetPosition(), 0x200003);
    EXPECT_EQ(read->GetAccidental(), kAccidentalCodeDoubleFlat);
    EXPECT_EQ(read->GetStoredVelocity(), 99);
    EXPECT_EQ(read->GetHeadShape(), 2);
    // The missing byte reads as pitch 0, and the fields after it, such as the image rectangle,
    // must still land in their places.
    EXPECT_EQ(read->GetCachedMidiPitch(), version > 578 ? 61 : 0);
    EXPECT_EQ(read->GetImageRect().right, 30);
    EXPECT_EQ(read->StoredReferences()[1].size(), 4u);
  }
}

TEST(NoteGlissando, GoesToTheHeadOfTheSameIndexInTheNextChordOfTheVoice) {
  ChordDocument d(2);
  CStemChunk* from = d.Chord(d.Column(0), 4, {0x88002, 0x88004});
  CStemChunk* to = d.Chord(d.Column(1), 4, {0x87ff0, 0x88008, 0x88009});
  CNoteChunk* head = from->HeadAt(1);
  // The index in the chord decides, not the position: 0x88004 goes to 0x88008, and the third head
  // of the longer chord has no partner.
  EXPECT_EQ(head->FindGlissandoTarget(), to->HeadAt(1));
  ASSERT_TRUE(head->CanGlissando());
  CGlissChunkData* line = head->InsertGlissando(d.Undoable());
  ASSERT_NE(line, nullptr);
  // The argument picks the end: true asks for the glissando arriving at the head, false for the
  // one leaving it.
  EXPECT_EQ(to->HeadAt(1)->GetGlissando(true), line);
  EXPECT_FALSE(head->CanGlissando());
  // Deleting the target head takes the glissando with it, in one step.
  to->HeadAt(1)->Delete(d.Undoable(), 0);
  EXPECT_EQ(head->GetGlissando(false), nullptr);
  ASSERT_TRUE(d.Undo());
  ASSERT_NE(head->GetGlissando(false), nullptr);
  // The restored line must name the restored head, which also has to be back at index 1 between
  // its neighbours.
  EXPECT_EQ(head->GetGlissando(false)->GetSecondNote(), to->HeadAt(1));
}

TEST(NoteLayout, SharedHeadsNeedTheOptionAndMatchingValues) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  // All four chords share one column and one position in different voices, so at first only the
  // duration codes, 3, 3, 4 and 2, set the heads apart.
  CNoteChunk* a = d.Chord(column, 3, {0x88004}, 0)->GetFirstHead();
  CNoteChunk* b = d.Chord(column, 3, {0x88004}, 1)->GetFirstHead();
  CNoteChunk* quarter = d.Chord(column, 4, {0x88004}, 2)->GetFirstHead();
  CNoteChunk* whole = d.Chord(column, 2, {0x88004}, 3)->GetFirstHead();
  EXPECT_FALSE(a->IsSameHead(*b));
  d.doc.GetProperties()->DeclareBool(8225, false, true);
  EXPECT_TRUE(a->IsSameHead(*b));
  EXPECT_FALSE(a->IsSameHead(*quarter));
  // A whole note is never shared, which the test shows by comparing the head with itself.
  EXPECT_FALSE(whole->IsSameHead(*whole));
  b->SetPosition(0x88005, true);
  EXPECT_FALSE(a->IsSameHead(*b));
}

TEST(NoteLayout, ImageDistanceWeighsTheFarSideDouble) {
  CNoteChunk head(1, 0x88004, 0);
  TPageImageRect rect;
  rect.Set(0, 100, 100, 110, 108);  // w 10, h 8, centre (105, 104)
  head.SetImageRect(rect);
  // Right of the head, level with its centre.
  EXPECT_EQ(head.ImageDistance(125, 104, true, false), (std::pair<bool, int64_t>{true, 400}));
  // Beyond three widths, or on the other side.
  EXPECT_FALSE(head.ImageDistance(141, 104, true, false).first);
  EXPECT_FALSE(head.ImageDistance(95, 104, true, false).first);
  // Below the centre the point's side flag lets it reach 1.2 heights, its
  // deviation doubled; otherwise half a height.
  EXPECT_EQ(head.ImageDistance(105, 113, true, true), (std::pair<bool, int64_t>{true, 18 * 18}));
  EXPECT_FALSE(head.ImageDistance(105, 113, true, false).first);
  // Half a height is 4, counted from the bottom edge at 108, so 112 is the last row in reach. Its
  // distance is taken from the centre, 8, and is not doubled.
  EXPECT_EQ(head.ImageDistance(105, 112, true, false), (std::pair<bool, int64_t>{true, 8 * 8}));
  CNoteChunk none(2, 0x88004, 0);
  EXPECT_FALSE(none.ImageDistance(105, 104, true, false).first);
}

TEST(NotePalette, ToolsApplyByWhatTheHeadCanTake) {
  ChordDocument d(2);
  CNoteChunk* head = d.Chord(d.Column(0), 4, {0x88004})->GetFirstHead();
  CNoteChunk* next = d.Chord(d.Column(1), 4, {0x88004})->GetFirstHead();
  const TDisplayItem item;
  EXPECT_TRUE(head->HitTest(item, 0x10, cmd::kToolFlat, 0));
  // For tool 16414 the filter decides together with the tie: 0x10 hits while no tie leaves the
  // head, 0x40 only once one does, so the two answers swap after TieTo below.
  EXPECT_TRUE(head->HitTest(item, 0x10, 16414, 0));
  EXPECT_FALSE(head->HitTest(item, 0x40, 16414, 0));
  head->TieTo(d.Undoable(), next, false, true);
  EXPECT_FALSE(head->HitTest(item, 0x10, 16414, 0));
  EXPECT_TRUE(head->HitTest(item, 0x40, 16414, 0));
  EXPECT_TRUE(head->HitTest(item, 0x10, 16556, 0));
  EXPECT_FALSE(head->HitTest(item, 0x10, 16400, 0));
  head->SetAccidental(kAccidentalCodeDoubleSharp);
  EXPECT_EQ(head->GetPaletteTool(CNoteChunk::kAccidentalArea), cmd::kToolDoubleSharp);
  EXPECT_EQ(head->GetHeadShapeTool(), 16568u);
}
