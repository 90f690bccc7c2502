/*
 * Exercises tablature chords and their fret numbers: sounding pitch, typing, voice changes,
 * merging, saving, drawing, copying and dragging. Most tests build a one-column tablature measure
 * through TabDocument, whose helpers edit by way of the undoable transaction, so a test can take
 * edits back and compare. A pitch is the open string's pitch plus the fret; with six lines the
 * open strings 0, 1, 2, 3 and 5 sound 52, 57, 62, 67 and 76, and many expected numbers are sums or
 * differences with these. Strings count from 0 at the bottom line and lie two steps apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "TabTestSupport.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ClefChunk.h"
#include "score/layout/DisplayItem.h"
#include "notation/NoteChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/file/ZidWriter.h"

namespace {

// A tablature measure of the given line count with one column.
struct TabDocument : ChordDocument {
  // The line count selects the tuning that the pitch test relies on: six lines give string 0 the
  // open pitch 52, four lines give it 40.
  explicit TabDocument(int32_t lines = 6) {
    CMeasure* measure = Measure(0, 0);
    measure->SetLineCount(lines);
    // The clef is found again through the measure.
    (void)AddClef(*measure, doc.NewObjectId(), 0, CClefChunk::kTablature);
    column = Column(0);
  }
  CTabulatureStemChunk* TabChord(int32_t slot = 0) { return InsertTabChord(Undoable(), column, slot); }
  CTabulatureNoteChunk* Note(CTabulatureStemChunk* chord, int32_t string, int32_t fret) {
    return InsertFretNumber(Undoable(), chord, string, fret);
  }
  CVerticalEventChunk* column = nullptr;
};

}  // namespace

TEST(TabNote, PitchFollowsTheStringsTuningAndSetPitchFindsAString) {
  struct Case {
    int32_t lines, string, fret, setPitch;
    int32_t soundsBefore, stringAfter, fretAfter;
  };
  // A setPitch of -1 leaves the note as inserted. Pitch 80 is 28 above string 0 and too far, but
  // 80 - 57 is fret 23 on string 1. For 58 on string 3, open at 67, the search goes down past
  // string 2 at 62 to string 1, fret 1. Pitch 30 lies below string 0 and 120 is 44 above string 5,
  // so neither changes the note.
  const Case cases[] = {
      {6, 0, 5, -1, 57, 0, 5},   // six lines: guitar tuning
      {4, 0, 5, -1, 45, 0, 5},   // otherwise an octave lower
      {6, 0, 0, 80, 52, 1, 23},  // past the reach of string 0: string 1
      {6, 0, 0, 30, 52, 0, 0},   // below every string: nothing changes
      {6, 2, 0, 70, 62, 2, 8},   // within reach: only the fret
      {6, 3, 0, 58, 67, 1, 1},   // lower strings are searched downwards
      {6, 5, 0, 120, 76, 5, 0},  // above the top string's reach
  };
  for (const Case& c : cases) {
    TabDocument d(c.lines);
    CTabulatureStemChunk* chord = d.TabChord();
    ASSERT_NE(chord, nullptr);
    CTabulatureNoteChunk* note = d.Note(chord, c.string, c.fret);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetMidiPitch(false), c.soundsBefore) << c.lines << " " << c.string;
    if (c.setPitch >= 0) note->SetMidiPitch(c.setPitch, d.Undoable());
    EXPECT_EQ(note->GetString(), c.stringAfter) << c.setPitch;
    EXPECT_EQ(note->GetFret(), c.fretAfter) << c.setPitch;
  }
}

TEST(TabNote, TypedDigitsBuildTheFretAndUndoTakesThemBack) {
  TabDocument d;
  CTabulatureNoteChunk* note = d.Note(d.TabChord(), 0, 0);
  ASSERT_NE(note, nullptr);
  // The fret grows as 1, then 12, then 23 and not 123: the third digit pushes out the first.
  // Erasing drops the last digit, 23 to 2.
  note->TypeFretDigit(d.Undoable(), 1);
  note->TypeFretDigit(d.Undoable(), 2);
  EXPECT_EQ(note->GetFret(), 12);
  note->TypeFretDigit(d.Undoable(), 3);
  EXPECT_EQ(note->GetFret(), 23);
  note->EraseFretDigit(d.Undoable());
  EXPECT_EQ(note->GetFret(), 2);
  // A fresh entry starts the number anew.
  note->SetFreshEntry(true);
  note->TypeFretDigit(d.Undoable(), 7);
  EXPECT_EQ(note->GetFret(), 7);
  EXPECT_FALSE(note->IsFreshEntry());
  // The 7 and the erasure are separate undo steps: the first undo returns from 7 to 2, the second
  // from 2 to 23.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(note->GetFret(), 2);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(note->GetFret(), 23);
}

TEST(TabNote, ChangingVoiceTakesItModuloTwo) {
  TabDocument d;
  CTabulatureStemChunk* chord = d.TabChord();
  CTabulatureNoteChunk* low = d.Note(chord, 0, 3);
  CTabulatureNoteChunk* high = d.Note(chord, 4, 1);
  ASSERT_NE(high, nullptr);
  // Voice 3 is taken as 3 % 2, so the note goes to voice 1, where a chord is made for it as the
  // column had none.
  high->ChangeVoice(d.Undoable(), 3);
  auto* moved = dynamic_cast<CTabulatureStemChunk*>(d.column->GetVoiceChunk(1));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(high->GetChord(), moved);
  EXPECT_EQ(chord->GetNotes(), std::vector<CTabulatureNoteChunk*>{low});
  // The last note of a chord takes the chord along: voice 2 is voice 0,
  // its own, so nothing moves.
  low->ChangeVoice(d.Undoable(), 2);
  EXPECT_EQ(low->GetChord(), chord);
  // One undo already takes back the move to voice 1, so the change to voice 2 above left no step
  // of its own. The chord made for voice 1 goes as well.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.column->GetVoiceChunk(1), nullptr);
  ASSERT_EQ(chord->GetNotes().size(), 2u);
  EXPECT_EQ(chord->NoteOnString(4)->GetFret(), 1);
}

TEST(TabChord, StringsFretsAndMergingKeepTheLongerValue) {
  TabDocument d;
  CTabulatureStemChunk* chord = d.TabChord(0);
  // Only the notes' strings and frets matter here.
  (void)d.Note(chord, 0, 0);
  (void)d.Note(chord, 2, 7);
  EXPECT_TRUE(chord->HasNoteOnString(2));
  EXPECT_FALSE(chord->HasNoteOnString(1));
  // An open string does not count: frets 0 and 7 give 7, not 0. After the merge brings in fret 4
  // the answer is 4.
  EXPECT_EQ(chord->LowestFret(), 7);
  CTabulatureStemChunk* other = d.TabChord(1);
  other->ChangeDurationCode(d.Undoable(), 3);
  // Only the notes' strings and frets matter here.
  (void)d.Note(other, 2, 9);
  (void)d.Note(other, 1, 4);
  chord->ChangeDurationCode(d.Undoable(), 5);
  // Notes come in where the chord's string is free. Strings 0 and 2 are taken, so of the other
  // chord's notes just the one on string 1 is added, which makes three. The chord comes out with
  // its own code 5, not the other's 3.
  chord->MergeFrom(d.Undoable(), *other);
  EXPECT_EQ(chord->GetNotes().size(), 3u);
  EXPECT_EQ(chord->NoteOnString(2)->GetFret(), 7);  // the string was taken
  EXPECT_EQ(chord->NoteOnString(1)->GetFret(), 4);
  EXPECT_EQ(chord->LowestFret(), 4);
  EXPECT_EQ(chord->GetDurationCode(), 5);
  // Inserting by position: two steps a string above the bottom line.
  CTabulatureNoteChunk* placed = CTabulatureNoteChunk::InsertTabNoteAtPosition(
      d.Undoable(), chord, (chord->GetBottomLine() & 0xFFFF) + 6);
  // Six steps over the bottom line at two a string is 6 / 2, string 3. The mask keeps the low
  // sixteen bits of the line's position.
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetString(), 3);
}

TEST(TabRecord, ChordAndNotesRoundTripAndOldNotesLackVelocityAndPitch) {
  CTabulatureStemChunk chord(7, 5, 1);
  auto* note = dynamic_cast<CTabulatureNoteChunk*>(chord.CreateHead(8));
  ASSERT_NE(note, nullptr);
  note->SetParam(CNoteBaseChunk::kParamString, 3);
  note->SetParam(CNoteBaseChunk::kParamFret, 12);
  note->SetVelocity(99);
  CZidWriter writer;
  chord.SaveRecord(writer, false);
  {
    ReadBack back(writer);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.list.size(), 2u);
    auto* readChord = back.Get<CTabulatureStemChunk>(0);
    auto* readNote = back.Get<CTabulatureNoteChunk>(1);
    ASSERT_NE(readChord, nullptr);
    ASSERT_NE(readNote, nullptr);
    back.Resolve();
    // The chord owns its note from now on.
    std::unique_ptr<CTabulatureStemChunk> owner(readChord);
    // The checks below still use both pointers, which owner keeps alive to the end of the block.
    back.list.clear();
    EXPECT_EQ(readChord->GetDurationCode(), 5);
    EXPECT_EQ(readChord->GetDots(), 1);
    EXPECT_EQ(readChord->GetNotes(), std::vector<CTabulatureNoteChunk*>{readNote});
    EXPECT_EQ(readNote->GetChord(), readChord);
    EXPECT_EQ(readNote->GetString(), 3);
    EXPECT_EQ(readNote->GetFret(), 12);
    EXPECT_EQ(readNote->GetStoredVelocity(), 99);
  }
  // A note record of version 578 ends after string and fret.
  CZidWriter noteOnly;
  note->SaveRecord(noteOnly, false);
  std::vector<uint8_t> bytes = noteOnly.GetBytes();
  // Cuts the two trailing bytes, velocity and pitch, and lowers byte 5 by the same two so the
  // record agrees with its shorter content. The reader then falls back to the default velocity and
  // a cached pitch of 0.
  bytes.resize(bytes.size() - 2);
  bytes[5] = static_cast<uint8_t>(bytes[5] - 2);
  CZidWriter old;
  old.WriteBytes(bytes.data(), bytes.size());
  ReadBack back(old, 578);
  ASSERT_TRUE(back.ok);
  auto* readNote = back.Get<CTabulatureNoteChunk>(0);
  ASSERT_NE(readNote, nullptr);
  EXPECT_EQ(readNote->GetFret(), 12);
  EXPECT_EQ(readNote->GetStoredVelocity(), CNoteBaseChunk::kDefaultVelocity);
  EXPECT_EQ(readNote->GetCachedMidiPitch(), 0);
}

TEST(TabChord, DrawsEachFretOnItsStringBoxedWhileTypedAndItsValueOnRequest) {
  TabDocument d;
  CTabulatureStemChunk* chord = d.TabChord();
  ASSERT_NE(chord, nullptr);
  ASSERT_NE(d.Note(chord, 0, 5), nullptr);
  CTabulatureNoteChunk* typed = d.Note(chord, 3, 12);
  ASSERT_NE(typed, nullptr);
  typed->SetFreshEntry(true);
  const int32_t r = d.Measure(0, 0)->GetBottomLinePosition();
  const int32_t x = d.column->GetX();
  // The edit box reaches three quarters of a head width to either side of the column's x and one
  // step, 256 units, above and below the number. String 3 lies 3 * 2 steps over the bottom line,
  // hence r + 6.
  const int32_t box = chord->GetHeadWidth() * 3 / 4;
  const std::string number0 = "TabNumber " + std::to_string(x) + " " + std::to_string(0x80000 | r) + " 5";
  const std::string number3 = "TabNumber " + std::to_string(x) + " " + std::to_string(0x80000 | (r + 6)) + " 12";
  const std::string frame = "TabEditBox " + std::to_string(x - box) + " " + std::to_string((r + 6) * 256 + 256) +
                            " " + std::to_string(x + box) + " " + std::to_string((r + 6) * 256 - 256);
  struct Case {
    uint32_t flags;
    std::vector<std::string> calls;
  };
  const std::string value = "TabNoteValue " + std::to_string(chord->GetStemX(-1)) + " 4 0 1";
  const Case cases[] = {
      {0, {"PushColor 0 0 0", number0, number3, frame, "PopColor 1"}},
      {8, {"PushColor 8 0 0", number0, number3, frame, value, "PopColor 1"}},
  };
  for (const Case& c : cases) {
    RecordingScorePainter painter;
    chord->Draw(painter, nullptr, c.flags, 0);
    // Compares the complete recording, order included: the numbers by string, then the frame for
    // the note being typed, and the chord's value just before the colour is popped, when flag 8
    // asks for it.
    EXPECT_EQ(painter.calls, c.calls) << c.flags;
  }
}

// A chord of two notes copied onto a second tablature and onto a staff.
TEST(TabChord, CopiesKeepStringsAndFretsOnATablatureAndPitchesOnAStaff) {
  MeasureDocument d(3, 1);
  for (int32_t staff : {1, 2}) {
    CMeasure* measure = d.Measure(staff, 0);
    measure->SetLineCount(6);
    measure->SetStartClefLink(AddClef(*measure, d.doc.NewObjectId(), 0, CClefChunk::kTablature));
  }
  d.Measure(0, 0)->SetStartClefLink(AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0));
  CEditTransaction& t = d.Transaction();
  auto* chord = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::InsertTabChordInColumn(
      t, AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x2000), 0, 5));
  ASSERT_NE(chord, nullptr);
  chord->SetDots(1);
  // With open strings at 52 and 62 these sound 52 + 3 = 55 and 62 + 7 = 69, the pitches the staff
  // copy must reproduce.
  for (auto [string, fret] : {std::pair{0, 3}, std::pair{2, 7}}) {
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::InsertTabNote(t, chord, string);
    ASSERT_NE(note, nullptr);
    note->ChangeNoteParam(t, CNoteBaseChunk::kParamFret, fret);
  }
  chord->GetNotes()[1]->ChangeVelocity(t, 99);
  const int32_t pitches[] = {chord->GetNotes()[0]->GetMidiPitch(false), chord->GetNotes()[1]->GetMidiPitch(false)};
  EXPECT_EQ(pitches[0], 55);
  EXPECT_EQ(pitches[1], 69);

  CPasteAssociationsMap map;
  CDurationChunk* onTab = nullptr;
  CDurationChunk* onStaff = nullptr;
  {
    // One level holds both copies and closes at the end of the block, before the undo, so a single
    // undo removes the two together.
    CEditLevel level(d.Transaction(), 1);
    onTab = chord->CopyToColumn(AddColumn(*d.Measure(2, 0), d.doc.NewObjectId(), 0x2000), 1, t, map);
    onStaff = chord->CopyToColumn(AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x2000), 0, t, map);
  }
  auto* tabCopy = dynamic_cast<CTabulatureStemChunk*>(onTab);
  ASSERT_NE(tabCopy, nullptr);
  EXPECT_EQ(tabCopy->GetVoice(), 1);
  EXPECT_EQ(tabCopy->GetDurationCode(), 5);
  EXPECT_EQ(tabCopy->GetDots(), 1);
  ASSERT_EQ(tabCopy->GetNotes().size(), 2u);
  EXPECT_EQ(tabCopy->GetNotes()[1]->GetString(), 2);
  EXPECT_EQ(tabCopy->GetNotes()[1]->GetFret(), 7);
  EXPECT_EQ(tabCopy->GetNotes()[1]->GetMidiPitch(false), pitches[1]);

  auto* staffCopy = dynamic_cast<CStemChunk*>(onStaff);
  ASSERT_NE(staffCopy, nullptr);
  EXPECT_EQ(dynamic_cast<CTabulatureStemChunk*>(onStaff), nullptr);
  EXPECT_EQ(staffCopy->GetDots(), 1);
  ASSERT_EQ(staffCopy->GetHeads().size(), 2u);
  std::vector<int32_t> sounding;
  for (const CNoteChunk* head : staffCopy->GetHeads()) sounding.push_back(head->GetMidiPitch(false));
  std::sort(sounding.begin(), sounding.end());
  EXPECT_EQ(sounding, (std::vector<int32_t>{pitches[0], pitches[1]}));
  // Both copies went through the same map, and the source chord's id still leads to the first of
  // them, the one on the tablature.
  EXPECT_EQ(map.Find(chord->GetId()), onTab);

  // The copies go with one undo.
  ASSERT_TRUE(d.History().Undo());
  // What stays is the clef and the column, which AddClef and AddColumn put in without the
  // transaction.
  EXPECT_EQ(d.Measure(2, 0)->GetChunks().size(), 2u);
}

TEST(TabNote, DraggedAStringAwayItKeepsItsPitchAndTradesStringsWithANoteThere) {
  TabDocument d;
  CTabulatureStemChunk* chord = d.TabChord();
  CTabulatureNoteChunk* note = d.Note(chord, 0, 5);
  CTabulatureNoteChunk* other = d.Note(chord, 1, 2);
  ASSERT_TRUE(note && other);
  const int32_t r = d.Measure(0, 0)->GetBottomLinePosition();
  struct Case {
    int32_t steps;  // where the handle goes, in steps above the note's string
    bool moves;
  };
  // One step either way is not enough; below the lowest string there is none.
  for (const Case& c : {Case{1, false}, Case{-1, false}, Case{-3, false}}) {
    EXPECT_EQ(note->MoveToStringNear(d.Undoable(), (r + c.steps) * 256), c.moves) << c.steps;
    EXPECT_EQ(note->GetString(), 0);
  }
  // Emptying the history drops the entries from inserting the notes, so the count of 1 below
  // covers the drag alone: both notes change in one step.
  d.History().DeleteAll();
  // Two steps up is string 1, where another note stands, so the two trade strings and their frets
  // are worked out anew: 57 - 57 is fret 0 for the dragged note, 59 - 52 is fret 7 for the other.
  ASSERT_TRUE(note->MoveToStringNear(d.Undoable(), (r + 2) * 256));
  EXPECT_EQ(note->GetString(), 1);
  EXPECT_EQ(note->GetFret(), 0);
  EXPECT_EQ(note->GetMidiPitch(false), 57);
  EXPECT_EQ(other->GetString(), 0);
  EXPECT_EQ(other->GetFret(), 7);
  EXPECT_EQ(other->GetMidiPitch(false), 59);
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(note->GetString(), 0);
  EXPECT_EQ(note->GetFret(), 5);
  EXPECT_EQ(other->GetString(), 1);
  EXPECT_EQ(other->GetFret(), 2);
}

TEST(TabChord, ItsColumnRegistersAnItemForTheChordAndOneOverEachFretNumber) {
  TabDocument d;
  CTabulatureStemChunk* chord = d.TabChord();
  CTabulatureNoteChunk* note = d.Note(chord, 2, 9);
  ASSERT_NE(note, nullptr);
  TDisplayItemPool pool;
  std::vector<int32_t> items;
  d.column->CreateDisplayItems(pool, 1000, 800, items);
  ASSERT_EQ(items.size(), 3u);
  const int32_t x = d.column->GetX() + 1000;
  const int32_t r = d.Measure(0, 0)->GetBottomLinePosition() & 0xffff;
  const TDisplayItem* chordItem = pool.Get(items[1]);
  EXPECT_EQ(chordItem->chunk, chord);
  EXPECT_EQ(chordItem->left, x);
  EXPECT_EQ(chordItem->right, x + 900);
  EXPECT_EQ(std::min(chordItem->top, chordItem->bottom), r * 256 - 256);
  // The chord's item spans the whole staff and one step more at either end: string 5, the top one,
  // lies 5 * 2 = 10 steps over the bottom line.
  EXPECT_EQ(std::max(chordItem->top, chordItem->bottom), (r + 10) * 256 + 256);
  const TDisplayItem* noteItem = pool.Get(items[2]);
  EXPECT_EQ(noteItem->chunk, note);
  // The reach of 675 to both sides of x is 900 * 3 / 4, the same share of the width as the edit
  // box has.
  EXPECT_EQ(noteItem->left, x - 675);
  EXPECT_EQ(noteItem->right, x + 675);
  EXPECT_EQ(std::min(noteItem->top, noteItem->bottom), (r + 4) * 256 - 256);
  for (int32_t index : items) pool.Get(index)->Release();
}
