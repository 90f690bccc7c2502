#include <gtest/gtest.h>

#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/All8ChunkData.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteAccidentals.h"
#include "notation/TieChunkData.h"

namespace {

// One staff of two bars under a clef of the kind at the start of the first.
struct PitchDocument : ChordDocument {
  explicit PitchDocument(int32_t clefKind = CClefChunk::kTreble) : ChordDocument(2) {
    AddClef(*Measure(0, 0), doc.NewObjectId(), 0, clefKind);
    Staff()->RebuildStartClefs();
  }
  CStaff* Staff() { return grid->GetStaff(0); }
  // A key of count sharps (kind 0x80) or flats (0x20) from the first bar on.
  void SetKey(int32_t count, int32_t kind) {
    CKeySignatureChunk* key = StartKeySignature(Measure(0, 0), doc.NewObjectId());
    key->SetKey(count, kind, 1);
    Staff()->RelinkKeySignatures();
  }
  CNoteChunk* Note(int32_t bar, int32_t position, int32_t step, int32_t accidental = 0) {
    CNoteChunk* head = Chord(Column(bar, position), 4, {step})->GetFirstHead();
    if (accidental) head->SetAccidental(accidental);
    return head;
  }
};

}  // namespace

TEST(NotePitch, ClefKindsReadPositionsAsTheirKeys) {
  const struct {
    int32_t clef;
    int32_t position;
    int32_t key;
  } cases[] = {
      {CClefChunk::kTreble, 32766, 60},  // middle C below the staff
      {CClefChunk::kTreble, 0x8000, 64},  // E on the bottom line
      {CClefChunk::kTreble, 0x8008, 77},  // F on the top line
      {CClefChunk::kBass, 0x8000, 43},    // G
      {CClefChunk::kBass, 0x8008, 57},    // A
      {kClefMezzoSoprano, 32770, 60},
      {kClefAlto, 0x8004, 60},
      {kClefTenor, 0x8006, 60},
      {kClefTrebleOctaveUp, 0x8000, 76},
      {kClefTrebleOctaveDown, 0x8000, 52},
      {kClefBassOctaveUp, 0x8000, 55},
      {kClefBassOctaveDown, 0x8000, 31},
      {CClefChunk::kTablature, 0x8004, 0},
  };
  for (const auto& c : cases) {
    PitchDocument d(c.clef);
    CNoteChunk* head = d.Note(0, 0x2000, c.position | CNoteChunk::kOwnStaff);
    EXPECT_EQ(head->GetMidiPitch(false), c.key) << "clef " << c.clef << " position " << c.position;
  }
  // Far below the clef's range the step stops at 0.
  PitchDocument low;
  EXPECT_EQ(low.Note(0, 0x2000, 0x80100)->GetMidiPitch(false), 0);
}

TEST(NotePitch, PercussionPositionsPlayTheirMapEntries) {
  PitchDocument d(CClefChunk::kPercussion);
  TPercussionMaps maps;
  maps.bytes.fill(0);
  maps.Map(5)[12] = 38;  // the middle line of a five-line staff
  d.Staff()->SetPercussionMapsDirect(maps);
  EXPECT_EQ(d.Note(0, 0x2000, 0x88004)->GetMidiPitch(false), 38);
  CNoteChunk* other = d.Note(0, 0x3000, 0x88006);
  EXPECT_EQ(other->GetMidiPitch(false), 0);
  // Renotation finds the position of the drum; one without an entry stays.
  other->SetMidiPitch(38, DirectTransaction());
  EXPECT_EQ(other->GetPosition(), 0x88004);
  other->SetMidiPitch(49, DirectTransaction());
  EXPECT_EQ(other->GetPosition(), 0x88004);
}

TEST(NotePitch, KeyAndAccidentalsCarryThroughTheBar) {
  PitchDocument d;
  d.SetKey(1, kKeyKindSharps);  // G major: every F is sharp
  const int32_t f5 = 0x88008;
  const int32_t c5 = 0x88005;
  CNoteChunk* keyF = d.Note(0, 0x1000, f5);
  CNoteChunk* naturalF = d.Note(0, 0x2000, f5, kAccidentalCodeNatural);
  CNoteChunk* laterF = d.Note(0, 0x3000, f5);
  CNoteChunk* sharpC = d.Note(0, 0x4000, c5, kAccidentalCodeSharp);
  CNoteChunk* laterC = d.Note(0, 0x5000, c5);
  CNoteChunk* nextBarF = d.Note(1, 0x1000, f5);
  CNoteChunk* nextBarC = d.Note(1, 0x2000, c5);
  EXPECT_EQ(keyF->GetMidiPitch(false), 78);
  EXPECT_EQ(naturalF->GetMidiPitch(false), 77);
  EXPECT_EQ(laterF->GetMidiPitch(false), 77);
  EXPECT_EQ(sharpC->GetMidiPitch(false), 73);
  EXPECT_EQ(laterC->GetMidiPitch(false), 73);
  EXPECT_EQ(nextBarF->GetMidiPitch(false), 78);
  EXPECT_EQ(nextBarC->GetMidiPitch(false), 72);
  // The cached alteration is what the key and the bar give the step.
  EXPECT_EQ(keyF->GetKeyAlteration(), 1);
  EXPECT_EQ(laterF->GetKeyAlteration(), 0);
  EXPECT_EQ(laterC->GetStep(), 42);
  // Taking the natural away gives the later F its sharp back.
  naturalF->SetAccidental(0);
  EXPECT_EQ(laterF->GetMidiPitch(false), 78);
}

TEST(NotePitch, ParenthesesAndOctaveLinesAndTies) {
  PitchDocument d;
  // A parenthesised sharp is a reminder: it sounds as if there were none,
  // and the next note on the step is not sharpened by it.
  CNoteChunk* reminder = d.Note(0, 0x1000, 32766 | CNoteChunk::kOwnStaff, kAccidentalCodeSharp | kAccidentalParentheses);
  EXPECT_EQ(reminder->GetMidiPitch(false), 60);
  EXPECT_EQ(d.Note(0, 0x2000, 32766 | CNoteChunk::kOwnStaff)->GetMidiPitch(false), 60);
  CNoteChunk* c = d.Note(0, 0x3000, 0x88005);
  EXPECT_EQ(c->GetMidiPitch(false), 72);
  CAll8ChunkData up(900, CAll8ChunkData::kOttavaAlta);
  c->GetStem()->AddOctaveLine(&up);
  EXPECT_EQ(c->GetMidiPitch(false), 84);
  // A tied note sounds the first note's pitch; its own stays its own.
  CNoteChunk* tied = d.Note(1, 0x1000, 0x88005, kAccidentalCodeFlat);
  c->TieTo(d.Undoable(), tied, false, false);
  EXPECT_EQ(tied->GetMidiPitch(false), 84);
  EXPECT_EQ(tied->GetMidiPitch(true), 71);
  c->GetStem()->RemoveOctaveLine(&up);
}

// A chain's notes sound its first note's pitch, asked in any order and
// again after a tie in the middle goes and comes back: what a note learned
// of its chain is never answered once the chain changed.
TEST(NotePitch, TiedNotesFollowEveryChangeOfTheirChain) {
  PitchDocument d;
  CNoteChunk* notes[] = {d.Note(0, 0x1000, 0x88000), d.Note(0, 0x3000, 0x88001), d.Note(1, 0x1000, 0x88002),
                         d.Note(1, 0x3000, 0x88003)};
  const int32_t own[] = {64, 65, 67, 69};
  for (int i = 0; i < 3; ++i) notes[i]->TieTo(d.Undoable(), notes[i + 1], false, false);
  auto sounded = [&] {
    std::vector<int32_t> pitches;
    for (int i = 3; i >= 0; --i) pitches.insert(pitches.begin(), notes[i]->GetMidiPitch(false));
    return pitches;
  };
  EXPECT_EQ(sounded(), (std::vector<int32_t>{64, 64, 64, 64}));
  ASSERT_NE(notes[1]->GetTie(CNoteChunk::kTieOut), nullptr);
  EXPECT_TRUE(notes[1]->GetTie(CNoteChunk::kTieOut)->DeleteUndoable(d.Undoable(), 0));
  EXPECT_EQ(sounded(), (std::vector<int32_t>{64, 64, 67, 67}));
  // The first note's own pitch is asked anew each time.
  notes[2]->SetAccidental(kAccidentalCodeSharp);
  EXPECT_EQ(sounded(), (std::vector<int32_t>{64, 64, 68, 68}));
  notes[1]->TieTo(d.Undoable(), notes[2], false, false);
  EXPECT_EQ(sounded(), (std::vector<int32_t>{64, 64, 64, 64}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(notes[i]->GetMidiPitch(true), own[i] + (i == 2 ? 1 : 0)) << i;
  // The first note leaving its chain makes the second the first.
  ASSERT_NE(notes[0]->GetTie(CNoteChunk::kTieOut), nullptr);
  EXPECT_TRUE(notes[0]->GetTie(CNoteChunk::kTieOut)->DeleteUndoable(d.Undoable(), 0));
  EXPECT_EQ(sounded(), (std::vector<int32_t>{64, 65, 65, 65}));
}

TEST(NotePitch, SetPitchRenotatesAndKeepsTheRestOfTheBarSounding) {
  PitchDocument d;
  CNoteChunk* e = d.Note(0, 0x1000, 0x88000);
  CNoteChunk* f = d.Note(0, 0x3000, 0x88001);
  ASSERT_EQ(f->GetMidiPitch(false), 65);
  e->SetMidiPitch(66, d.Undoable());
  EXPECT_EQ(e->GetPosition(), 0x88001);
  EXPECT_EQ(e->GetAccidental(), kAccidentalCodeSharp);
  EXPECT_EQ(e->GetMidiPitch(false), 66);
  // The sharp would have reached the later F: it now carries a natural.
  EXPECT_EQ(f->GetAccidental(), kAccidentalCodeNatural);
  EXPECT_EQ(f->GetMidiPitch(false), 65);
  // In a flat key the needed flat is the key's: none is written.
  PitchDocument flats;
  flats.SetKey(1, kKeyKindFlats);
  CNoteChunk* b = flats.Note(0, 0x1000, 0x88004);
  ASSERT_EQ(b->GetMidiPitch(false), 70);
  b->SetMidiPitch(70, flats.Undoable());
  EXPECT_EQ(b->GetAccidental(), 0);
  b->SetMidiPitch(71, flats.Undoable());
  EXPECT_EQ(b->GetAccidental(), kAccidentalCodeNatural);
  EXPECT_EQ(b->GetMidiPitch(false), 71);
}

TEST(NotePitch, AHeadOnTheStaffBelowReadsThatStaffsClefAndAccidentals) {
  PitchDocument d;
  d.Shape(2, 2);
  CMeasure* below = d.Measure(1, 0);
  AddClef(*below, d.doc.NewObjectId(), 0, CClefChunk::kBass);
  d.grid->GetStaff(1)->RebuildStartClefs();
  // A flat on the bass staff's top line earlier in the bar.
  CVerticalEventChunk* early = AddColumn(*below, d.doc.NewObjectId(), 0x1000);
  AddChordOf(*early, d.doc.NewObjectId(), 0, 4, {0x88008}, 700)->GetFirstHead()->SetAccidental(kAccidentalCodeFlat);
  CNoteChunk* cross = d.Note(0, 0x3000, CNoteChunk::kStaffBelow | 0x8008);
  EXPECT_EQ(cross->GetMidiPitch(false), 56);
  cross->SetPosition(CNoteChunk::kStaffBelow | 0x8007, true);
  EXPECT_EQ(cross->GetMidiPitch(false), 55);
}

// A key that comes, changes or goes sounds in every bar of its run and in
// no other.
TEST(NotePitch, AKeyReachesEveryBarOfItsRunAndNoOther) {
  ChordDocument d(4);
  AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0, CClefChunk::kTreble);
  d.grid->GetStaff(0)->RebuildStartClefs();
  CEditTransaction& t = d.Transaction();
  const auto keyAt = [&](int32_t bar, int32_t sharps) {
    CKeySignatureChunk* key = InsertKeySignature(t, t.NewObjectId(), d.Measure(0, bar));
    t.Begin(0);
    key->ChangeKey(t, sharps, kKeyKindSharps, 1);
    t.End();
    return key;
  };
  std::vector<CNoteChunk*> fs;  // F on the top line of each bar
  for (int32_t bar = 0; bar < 4; ++bar) {
    fs.push_back(d.Chord(d.Column(bar), 4, {0x8008 | CNoteChunk::kOwnStaff})->GetFirstHead());
  }
  const auto pitches = [&] {
    std::vector<int32_t> out;
    for (const CNoteChunk* f : fs) out.push_back(f->GetMidiPitch(false));
    return out;
  };
  CKeySignatureChunk* d2 = keyAt(0, 2);
  EXPECT_EQ(pitches(), (std::vector<int32_t>{78, 78, 78, 78}));
  CKeySignatureChunk* c = keyAt(2, 0);
  EXPECT_EQ(pitches(), (std::vector<int32_t>{78, 78, 77, 77}));
  keyAt(3, 1);
  EXPECT_EQ(pitches(), (std::vector<int32_t>{78, 78, 77, 78}));
  t.Begin(0);
  d2->ChangeKey(t, 0, kKeyKindSharps, 1);
  t.End();
  EXPECT_EQ(pitches(), (std::vector<int32_t>{77, 77, 77, 78}));
  ASSERT_TRUE(DeleteKeySignature(c));
  EXPECT_EQ(pitches(), (std::vector<int32_t>{77, 77, 77, 78}));
  t.Begin(0);
  d2->ChangeKey(t, 2, kKeyKindSharps, 1);
  t.End();
  EXPECT_EQ(pitches(), (std::vector<int32_t>{78, 78, 78, 78}));
}
