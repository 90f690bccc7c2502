/*
 * Exercises chords from the outside: a test builds a small score, puts a chord into a column,
 * edits it and reads the result back from the chord and its heads. Two scales run through the
 * numbers: a head's position code, which carries the staff above its low 16 bits (0x8xxxx for the
 * own staff, 0x1xxxx for the staff below), and stem and drag coordinates, which are position codes
 * times 256. A positive stem length points up and a negative one down, and the sign also decides
 * the heads' columns. Edits given d.Undoable() can be undone through the history, while those
 * given DirectTransaction() are plain setup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/All8ChunkData.h"
#include "notation/NoteAccidentals.h"
#include "notation/TieChunkData.h"

namespace {

// What layout decides for one head: its position code and whether it stands in the left or the
// right column beside the stem.
struct Placement {
  int32_t position;
  bool left;
};

// Keeps the chord's own head order, so comparing the result with an expected list checks the
// sorting as well as the columns.
std::vector<Placement> Placements(const CStemChunk& chord) {
  std::vector<Placement> out;
  for (const CNoteChunk* head : chord.GetHeads()) out.push_back({head->GetPosition(), head->IsLeftColumn()});
  return out;
}

// EXPECT_EQ on two vectors compares element by element and needs this operator. It is found
// through argument-dependent lookup because it shares the unnamed namespace with Placement.
bool operator==(const Placement& a, const Placement& b) { return a.position == b.position && a.left == b.left; }

}  // namespace

// Codes one apart form a second and cannot share a column, so the heads alternate. The head at the
// stem's starting end takes the normal side, which is left for an upward stem and right for a
// downward one.
TEST(ChordLayout, SecondsAlternateFromTheEndTheStemGrowsFrom) {
  MeasureDocument d;
  CVerticalEventChunk* column = AddColumn(*d.Measure(0, 0), 1, 0x2000);
  // Given out of order: the chord sorts its heads by position code.
  CStemChunk* chord = AddChordOf(*column, 2, 0, 4, {0x88002, 0x88000, 0x88001});
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetBottomCode(), 0x88000);
  EXPECT_EQ(chord->GetTopCode(), 0x88002);
  // Stem up: from the lowest head.
  EXPECT_EQ(Placements(*chord), (std::vector<Placement>{{0x88000, true}, {0x88001, false}, {0x88002, true}}));
  EXPECT_TRUE(chord->HasDisplacedHeads());
  // Index 1 is the own staff, and the extents drop the staff part of the code: 0x88000 comes back
  // as 0x8000. The left column holds the outer two heads, so it runs from 0x8000 to 0x8002, and
  // the right column holds only 0x8001.
  EXPECT_EQ(chord->GetLeftLow(1), 0x8000);
  EXPECT_EQ(chord->GetLeftHigh(1), 0x8002);
  EXPECT_EQ(chord->GetRightLow(1), 0x8001);
  // Stem down: from the highest head.
  chord->SetStemLength(-CStemChunk::kDefaultStemLength);
  EXPECT_EQ(Placements(*chord), (std::vector<Placement>{{0x88000, false}, {0x88001, true}, {0x88002, false}}));
  EXPECT_TRUE(chord->HasDisplacedHeads());
  // A third apart, nothing is displaced; heads on another staff never make a
  // second with the own staff's.
  chord->HeadAt(1)->Delete();
  EXPECT_FALSE(chord->HasDisplacedHeads());
  EXPECT_EQ(chord->GetHeadCount(), 2);
}

// The staff below has the smaller staff part, so 0x18008 sorts before 0x88000 although its low
// part, 0x8008, is the larger one. Comparing only the low 16 bits would give the wrong bottom
// head.
TEST(ChordLayout, HeadsOnTheStaffBelowSortFirstAndKeepTheirOwnExtents) {
  MeasureDocument d;
  CVerticalEventChunk* column = AddColumn(*d.Measure(0, 0), 1, 0x2000);
  CStemChunk* chord = AddChordOf(*column, 2, 0, 4, {0x88000, 0x18008, 0x88001});
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetBottomCode(), 0x18008);
  EXPECT_EQ(chord->GetTopCode(), 0x88001);
  // 0x18008 and 0x88000 are no second: both stand on the normal side.
  EXPECT_EQ(Placements(*chord), (std::vector<Placement>{{0x18008, true}, {0x88000, true}, {0x88001, false}}));
  // Index 2 is the staff below and index 1 the own staff. Index 0 has no heads here and reports 0,
  // so a caller must take 0 as an empty column and not as a position.
  EXPECT_EQ(chord->GetLeftLow(2), 0x8008);
  EXPECT_EQ(chord->GetLeftLow(1), 0x8000);
  EXPECT_EQ(chord->GetLeftHigh(0), 0);
}

// Duration codes 1 and 2 report length 0 even after 1792 was set, and they count as stem down
// although that value is positive. Code that asks for the direction must therefore not derive it
// from the stored length.
TEST(ChordStem, WholeNotesHaveNoStemWhateverTheLengthHolds) {
  for (int32_t code : {1, 2}) {
    CStemChunk chord(1, code, 0);
    chord.SetStemLength(1792);
    EXPECT_TRUE(chord.IsStemDown()) << code;
    EXPECT_EQ(chord.GetStemLength(), 0) << code;
    EXPECT_EQ(chord.GetEffectiveStemLength(), 0) << code;
  }
  // A half note starts with the default stem up.
  CStemChunk half(2, 3, 0);
  EXPECT_FALSE(half.IsStemDown());
  EXPECT_EQ(half.GetStemLength(), CStemChunk::kDefaultStemLength);
}

// The stem is measured from the head at the end it grows from: from the top head when it points
// up, from the bottom head when it points down. With 1792, which is 7 positions of 256, an upward
// stem over 0x88006 ends at the height of 0x8800d.
TEST(ChordStem, StemEndAndExtentsFollowTheDirection) {
  MeasureDocument d;
  CVerticalEventChunk* column = AddColumn(*d.Measure(0, 0), 1, 0x2000);
  CStemChunk* chord = AddChordOf(*column, 2, 0, 4, {0x88002, 0x88006});
  chord->SetStemLength(-1792);
  EXPECT_TRUE(chord->IsStemDown());
  EXPECT_EQ(chord->GetStemEnd(), 0x88002 * 256 - 1792);
  EXPECT_EQ(chord->GetBottomExtent(true), 0x88002 * 256 - 1792);
  // The stem extends only the side it points to; the opposite extent stays at the outer head
  // itself.
  EXPECT_EQ(chord->GetTopExtent(true), 0x88006 * 256);
  chord->SetStemLength(1792);
  EXPECT_EQ(chord->GetStemEnd(), 0x88006 * 256 + 1792);
  EXPECT_EQ(chord->GetTopExtent(false), 0x88006 * 256 + 1792);
  EXPECT_EQ(chord->GetBottomExtent(false), 0x88002 * 256);
  // An eighth's flags reach 1536 below the top of an upward stem.
  CStemChunk* eighth = AddChordOf(*column, 3, 1, 5, {0x88004});
  int32_t upper = 0;
  int32_t lower = 0;
  eighth->GetFlagZone(upper, lower);
  // The zone starts at the stem's end, 7 positions above the head, and runs back 6 positions
  // towards it, so its lower edge is 256 above the head.
  EXPECT_EQ(upper, 0x88004 * 256 + 1792);
  EXPECT_EQ(lower, 0x88004 * 256 + 1792 - 1536);
}

// The dragged point sets both length and direction: above the top head the stem points up by the
// distance to that head, below the bottom head it points down by the distance to that one.
TEST(ChordStem, DraggingTheStemEndIsOneStepAndIgnoresPointsBetweenTheHeads) {
  ChordDocument d;
  CStemChunk* chord = d.Chord(d.Column(0), 4, {0x88002, 0x88006});
  const int32_t bottom = 0x88002 * 256;
  const int32_t top = 0x88006 * 256;
  // The heads are 4 positions, or 1024, apart, so bottom + 600 lies between them and gives no
  // direction. The stem keeps its 1792 and nothing enters the history.
  chord->DragStemEnd(d.Undoable(), bottom + 600);
  EXPECT_EQ(chord->GetStoredStemLength(), 1792);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  // The open transaction joins both drags into one step. The first makes the length 2000 and the
  // second -1000, and the single undo below goes straight back to 1792, not to 2000.
  d.Transaction().Begin(0);
  chord->DragStemEnd(d.Undoable(), top + 2000);
  chord->DragStemEnd(d.Undoable(), bottom - 1000);
  d.Transaction().End();
  EXPECT_EQ(chord->GetStoredStemLength(), -1000);
  EXPECT_TRUE(chord->IsStemDown());
  // The stem went down: the heads changed sides.
  EXPECT_FALSE(chord->HeadAt(0)->IsLeftColumn());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(chord->GetStoredStemLength(), 1792);
  EXPECT_TRUE(chord->HeadAt(0)->IsLeftColumn());
}

// An alta line counts +1 and a bassa line -1, and the chord sums the lines it belongs to.
TEST(ChordPitch, OctaveLinesShiftByTheirKind) {
  CStemChunk chord(1, 4, 0);
  CAll8ChunkData up(2, CAll8ChunkData::kOttavaAlta);
  {
    CAll8ChunkData down(3, CAll8ChunkData::kOttavaBassa);
    chord.AddOctaveLine(&up);
    chord.AddOctaveLine(&down);
    // Adding the same line again has no effect: the sum is 1 - 1 = 0 and not 1, and the line later
    // lists this chord once.
    chord.AddOctaveLine(&up);
    EXPECT_EQ(chord.GetOctaveShift(), 0);
  }
  // A line that goes lets its chords go.
  EXPECT_EQ(chord.GetOctaveShift(), 1);
  EXPECT_EQ(up.GetChords().size(), 1u);
}

// A chord is a tie candidate while a head has an untied partner of the same position in the next
// chord. The head at 0x88009 has none, so once the other two are tied the chord is no longer a
// candidate.
TEST(ChordTies, AllHeadsTieToTheNextChordAndLeaveAsOneStepEach) {
  ChordDocument d(2);
  CStemChunk* from = d.Chord(d.Column(0), 4, {0x88002, 0x88004, 0x88009});
  CStemChunk* to = d.Chord(d.Column(1), 4, {0x88002, 0x88004});
  EXPECT_TRUE(from->HasTieCandidate());
  EXPECT_FALSE(from->HasOutgoingTie());
  from->TieAllHeads(d.Undoable(), true);
  // Two ties are made without a transaction being opened here, yet they form one step in the
  // history.
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  // The head without a partner stays untied; flipped ties bend up.
  EXPECT_EQ(from->HeadAt(0)->GetTiedNext(), to->HeadAt(0));
  EXPECT_EQ(from->HeadAt(1)->GetTiedNext(), to->HeadAt(1));
  EXPECT_EQ(from->HeadAt(2)->GetTiedNext(), nullptr);
  EXPECT_EQ(from->HeadAt(0)->GetTie(CNoteBaseChunk::kTieOut)->GetProperty(CTieChunkData::kPropertyBelow), 0);
  EXPECT_EQ(from->GetTiedChord(CNoteBaseChunk::kTieOut), to);
  EXPECT_EQ(to->GetTiedChord(CNoteBaseChunk::kTieIn), from);
  EXPECT_FALSE(from->HasTieCandidate());
  from->DeleteAllTies(d.Undoable());
  EXPECT_FALSE(from->HasOutgoingTie());
  // Deleting a tie also takes it out of the staff's list of spans, not just off its two heads.
  EXPECT_EQ(d.grid->GetStaff(0)->GetSpans().size(), 0u);
  ASSERT_TRUE(d.Undo());
  EXPECT_TRUE(from->HasOutgoingTie());
  EXPECT_EQ(to->HeadAt(1)->GetTiedPrevious(), from->HeadAt(1));
}

// The chord-level answer exists only while the tied heads lead to one and the same chord. One tied
// head is enough for it: with the second head still untied, the result is a.
TEST(ChordTies, TiedChordIsNullWhenHeadsDisagree) {
  ChordDocument d(3);
  CStemChunk* from = d.Chord(d.Column(0), 4, {0x88002, 0x88004});
  CStemChunk* a = d.Chord(d.Column(1), 4, {0x88002});
  CStemChunk* b = d.Chord(d.Column(2), 4, {0x88004});
  from->HeadAt(0)->TieTo(d.Undoable(), a->HeadAt(0), false, true);
  EXPECT_EQ(from->GetTiedChord(CNoteBaseChunk::kTieOut), a);
  from->HeadAt(1)->TieTo(d.Undoable(), b->HeadAt(0), false, true);
  EXPECT_EQ(from->GetTiedChord(CNoteBaseChunk::kTieOut), nullptr);
}

// Moving a head changes two chords, and undo and redo must restore both. The head object itself
// stays the same throughout, so the pointer taken before the move remains usable.
TEST(ChordHeads, AHeadMovesToAnotherChordOfItsColumnUndoably) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* upper = d.Chord(column, 4, {0x88002, 0x88006}, 0);
  CStemChunk* lower = d.Chord(column, 4, {0x87ffe}, 1);
  CNoteChunk* head = upper->HeadAt(1);
  head->ChangeStem(d.Undoable(), lower);
  EXPECT_EQ(head->GetStem(), lower);
  EXPECT_EQ(upper->GetHeadCount(), 1);
  // The moved head at 0x88006 lies above 0x87ffe, so the receiving chord must update its top code.
  EXPECT_EQ(lower->GetTopCode(), 0x88006);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(head->GetStem(), upper);
  EXPECT_EQ(lower->GetHeadCount(), 1);
  EXPECT_EQ(upper->GetTopCode(), 0x88006);
  ASSERT_TRUE(d.Redo());
  EXPECT_EQ(head->GetStem(), lower);
}

// When a tie's source is selected, it is expected to carry its tied followers along. Moving the
// follower with its own chord too would shift it twice.
TEST(ChordHeads, MovingVerticallyKeepsTiedFollowersWithTheirSelectedSource) {
  ChordDocument d(2);
  CStemChunk* first = d.Chord(d.Column(0), 4, {0x88002});
  CStemChunk* second = d.Chord(d.Column(1), 4, {0x88002, 0x88005});
  first->HeadAt(0)->TieTo(d.Undoable(), second->HeadAt(0), false, true);
  first->HeadAt(0)->Select();
  CNoteChunk* tied = second->HeadAt(0);
  CNoteChunk* free = second->HeadAt(1);
  // The arguments are a step count and a staff count, with positive staves going down: 0x88005
  // plus 2 steps is 0x88007, and one staff down makes it 0x18007.
  second->MoveVertically(d.Undoable(), 2, 1);
  // The tied head follows its source's move instead; the other goes to the
  // staff below.
  EXPECT_EQ(tied->GetPosition(), 0x88002);
  EXPECT_EQ(free->GetPosition(), 0x18007);
  EXPECT_EQ(second->GetBottomCode(), 0x18007);
  // Here 0x18007 goes down one step and up one staff, which gives 0x88006.
  second->MoveVertically(d.Undoable(), -1, -1);
  EXPECT_EQ(free->GetPosition(), 0x88006);
}

// Values that differ from a new chord's are set first, so that a field lost on the way shows up as
// a default after reading.
TEST(ChordRecord, RoundTripsWithItsHeads) {
  MeasureDocument d;
  CVerticalEventChunk* column = AddColumn(*d.Measure(0, 0), 1, 0x2000);
  CStemChunk* chord = AddChordOf(*column, 2, 1, 5, {0x88001, 0x88002}, 20);
  chord->SetStemLength(-1500);
  chord->SetParam(CStemChunk::kParamHalfBeamDirection, 0);
  chord->SetParam(CStemChunk::kParamTenutoPercent, 44);
  chord->HeadAt(1)->SetAccidental(kAccidentalCodeFlat);
  CZidWriter writer;
  column->SaveRecord(writer, false);
  ReadBack back(writer);
  ASSERT_TRUE(back.ok);
  // Four records come from saving the column alone: the column, its chord and the two heads, with
  // the chord at index 1.
  ASSERT_EQ(back.list.size(), 4u);
  auto* read = back.Get<CStemChunk>(1);
  ASSERT_NE(read, nullptr);
  // Links between the chunks, such as a head's chord and a chord's column, are checked only after
  // this call.
  back.Resolve();
  back.list.clear();
  auto* readColumn = dynamic_cast<CVerticalEventChunk*>(read->GetColumn());
  ASSERT_NE(readColumn, nullptr);
  // The column is held here from now on, and the chord and heads read below are reached through
  // it, so it has to live until the end of the test.
  std::unique_ptr<CVerticalEventChunk> owner(readColumn);
  EXPECT_EQ(read->GetVoice(), 1);
  EXPECT_EQ(read->GetDurationCode(), 5);
  EXPECT_EQ(read->GetStoredStemLength(), -1500);
  EXPECT_EQ(read->GetParam(CStemChunk::kParamHalfBeamDirection), 0);
  EXPECT_EQ(read->GetParam(CStemChunk::kParamTenutoPercent), 44);
  EXPECT_EQ(read->GetArticulations(), chord->GetArticulations());
  ASSERT_EQ(read->GetHeadCount(), 2);
  EXPECT_EQ(read->HeadAt(0)->GetId(), 20u);
  EXPECT_EQ(read->HeadAt(1)->GetAccidental(), kAccidentalCodeFlat);
  EXPECT_EQ(read->HeadAt(1)->GetStem(), read);
  // Laid out after loading: a stem-down second puts the top head right.
  EXPECT_FALSE(read->HeadAt(1)->IsLeftColumn());
  EXPECT_TRUE(read->HeadAt(0)->IsLeftColumn());
}

// Builds an older record from a current one by cutting out the direction byte. The byte was saved
// as 0, so reading 1 shows that the value comes from the default for old versions and not from the
// data.
TEST(ChordRecord, HalfBeamDirectionReadsOneUpToVersion518) {
  CStemChunk chord(2, 5, 0);
  chord.SetParam(CStemChunk::kParamHalfBeamDirection, 0);
  CZidWriter writer;
  chord.SaveRecord(writer, false);
  std::vector<uint8_t> bytes = writer.GetBytes();
  // Header 10, duration fields 13 and an empty page rectangle 2, the
  // articulations 15 and the stem length 4: then the direction byte.
  const size_t at = 10 + 13 + 2 + 15 + 4;
  ASSERT_EQ(bytes[at], 0);
  // Byte 5 holds the record's size, so it goes down by one together with the removed byte;
  // otherwise the reader would expect a byte that is gone. The edits are made on a copy, and the
  // writer keeps the full record for the version 519 read.
  bytes.erase(bytes.begin() + static_cast<long>(at));
  bytes[5] = static_cast<uint8_t>(bytes[5] - 1);
  CZidWriter old;
  old.WriteBytes(bytes.data(), bytes.size());
  for (uint16_t version : {uint16_t{517}, uint16_t{518}}) {
    ReadBack back(old, version);
    ASSERT_TRUE(back.ok) << version;
    EXPECT_EQ(back.Get<CStemChunk>(0)->GetHalfBeamDirection(), 1) << version;
    // The stem length is the field just before the removed byte, so a correct 1792 shows that the
    // fields up to there are still aligned.
    EXPECT_EQ(back.Get<CStemChunk>(0)->GetStoredStemLength(), 1792) << version;
  }
  ReadBack current(writer, 519);
  ASSERT_TRUE(current.ok);
  EXPECT_EQ(current.Get<CStemChunk>(0)->GetHalfBeamDirection(), 0);
  // A truncated chord record is skipped.
  bytes.resize(at - 2);
  bytes[5] = static_cast<uint8_t>(at - 2);
  CZidWriter cut;
  cut.WriteBytes(bytes.data(), bytes.size());
  ReadBack damaged(cut);
  EXPECT_TRUE(damaged.ok);
  EXPECT_TRUE(damaged.list.empty());
}

TEST(ChordEditing, DeletingAChordIsOneStepThatBringsItsHeadsBack) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* chord = d.Chord(column, 4, {0x88002, 0x88004});
  const uint32_t id = chord->GetId();
  chord->HeadAt(0)->ChangeAccidental(d.Undoable(), kAccidentalCodeSharp);
  chord->ChangeStemLength(d.Undoable(), -900);
  // The two edits above have their own steps. Clearing the history keeps their results in the
  // chord but leaves the deletion as the only step to count and undo.
  d.History().DeleteAll();
  chord->Delete(d.Undoable(), 0);
  EXPECT_EQ(column->GetVoiceChunk(0), nullptr);
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.Undo());
  // The chord is looked up again after the undo instead of using the old pointer; identity is
  // checked through the id.
  auto* back = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetId(), id);
  EXPECT_EQ(back->GetStoredStemLength(), -900);
  ASSERT_EQ(back->GetHeadCount(), 2);
  EXPECT_EQ(back->HeadAt(0)->GetAccidental(), kAccidentalCodeSharp);
  EXPECT_EQ(back->HeadAt(1)->GetPosition(), 0x88004);
  ASSERT_TRUE(d.Redo());
  EXPECT_EQ(column->GetVoiceChunk(0), nullptr);
}

// The deletion has to cover two levels, the column's chords and their heads. Column and chord are
// found again from the measure, by id and by voice, and the head must point to the chord that came
// back.
TEST(ChordEditing, DeletingAColumnAndUndoingKeepsTheHeadsOfItsChords) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  const uint32_t columnId = column->GetId();
  d.Chord(column, 4, {0x88002, 0x88004});
  column->Delete(d.Undoable(), 0);
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CVerticalEventChunk*>(d.Measure(0, 0)->FindChunkById(columnId));
  ASSERT_NE(back, nullptr);
  auto* chord = dynamic_cast<CStemChunk*>(back->GetVoiceChunk(0));
  ASSERT_NE(chord, nullptr);
  ASSERT_EQ(chord->GetHeadCount(), 2);
  EXPECT_EQ(chord->HeadAt(1)->GetStem(), chord);
}

TEST(ChordEditing, InsertingTakesTheChordThereOrReplacesARest) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* held = d.Chord(column, 4, {0x88004}, 0);
  // Voice 0 already holds a chord, so that one is returned and no second chord is made, even
  // though its duration code is 4 and 5 was asked for.
  EXPECT_EQ(CStemChunk::InsertChordInColumn(d.Undoable(), column, 0, 5), held);
  AddRest(*column, d.doc.NewObjectId(), 1);
  CDurationChunk* made = CStemChunk::InsertChordInColumn(d.Undoable(), column, 1, 6);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTag(), tags::kStem);
  EXPECT_EQ(made->GetDurationCode(), 6);
  EXPECT_EQ(column->GetVoiceChunk(1), made);
  // The replacement is not wrapped in a transaction here, and the rest is checked only after two
  // undos.
  ASSERT_TRUE(d.Undo());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(column->GetVoiceChunk(1)->GetTag(), tags::kRest);
}

TEST(ChordEditing, SplittingMovesTheLowerHalfToAStemDownChord) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* odd = d.Chord(column, 4, {0x88000, 0x88002, 0x88004}, 2);
  // Three heads are left alone: the column still has one voice afterwards.
  odd->SplitChord(d.Undoable());
  EXPECT_EQ(column->CountVoices(false), 1);
  CStemChunk* chord = d.Chord(column, 4, {0x88000, 0x88002, 0x88004, 0x88006}, 0);
  chord->SetStemLength(-1792);
  // Four heads are cut in the middle: 0x88000 and 0x88002 go to voice 1, while 0x88004 and 0x88006
  // stay in voice 0. The chord started stem down, so the split has to turn it up to keep the two
  // stems apart.
  chord->SplitChord(d.Undoable());
  EXPECT_FALSE(chord->IsStemDown());
  auto* lower = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(1));
  ASSERT_NE(lower, nullptr);
  EXPECT_TRUE(lower->IsStemDown());
  ASSERT_EQ(lower->GetHeadCount(), 2);
  EXPECT_EQ(lower->GetTopCode(), 0x88002);
  EXPECT_EQ(chord->GetBottomCode(), 0x88004);
}

TEST(ChordTies, RetyingFindsNewEndsForTiesThatLostOne) {
  ChordDocument d(3);
  CStemChunk* a = d.Chord(d.Column(0), 4, {0x88004});
  CStemChunk* b = d.Chord(d.Column(1), 4, {0x88004});
  CStemChunk* c = d.Chord(d.Column(2), 4, {0x88004});
  CTieChunkData* tie = a->HeadAt(0)->TieTo(d.Undoable(), b->HeadAt(0), false, true);
  // The end note goes: the tie is left with its start only.
  tie->RemoveNote(b->HeadAt(0));
  b->HeadAt(0)->Delete(DirectTransaction(), 0);
  ASSERT_FALSE(tie->IsComplete());
  // With its chord deleted, column 1 offers nothing in this voice, so the search has to go on to
  // the matching head in column 2.
  b->Delete(DirectTransaction(), 0);
  a->RetieHeads(d.Undoable());
  EXPECT_EQ(a->HeadAt(0)->GetTiedNext(), c->HeadAt(0));
  // The tie that lost its end is completed again; it is not replaced by a new one.
  EXPECT_TRUE(tie->IsComplete());
}

TEST(ChordTies, ATieTakesItsEndNoteThroughADirectTransaction) {
  ChordDocument d(2);
  CStemChunk* a = d.Chord(d.Column(0), 4, {0x88004});
  CStemChunk* b = d.Chord(d.Column(1), 4, {0x88004});
  CTieChunkData* tie = a->HeadAt(0)->TieTo(d.Undoable(), b->HeadAt(0), false, true);
  tie->RemoveNote(b->HeadAt(0));
  ASSERT_FALSE(tie->IsComplete());
  // A tie joins notes, not chords: the direct link goes through its notes.
  tie->AssociateChunk(DirectTransaction(), b->HeadAt(0));
  EXPECT_TRUE(tie->IsComplete());
  EXPECT_EQ(a->HeadAt(0)->GetTiedNext(), b->HeadAt(0));
}

TEST(ChordHeads, ShapesFollowMatchingHeadsAndPageImageFindsTheNearest) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* chord = d.Chord(column, 4, {0x88002, 0x88004});
  CStemChunk* other = d.Chord(column, 4, {0x88004}, 1);
  // Only heads at the given head's position are changed: 0x88004 matches the second head, and the
  // first keeps shape 0.
  chord->SetHeadShapeForMatching(d.Undoable(), other->HeadAt(0), 2);
  EXPECT_EQ(chord->HeadAt(0)->GetHeadShape(), 0);
  EXPECT_EQ(chord->HeadAt(1)->GetHeadShape(), 2);
  EXPECT_EQ(other->GetHeadTool(), 16568u);
  // Without a head to match there is no position filter, so the head skipped above changes as
  // well.
  chord->SetHeadShapeForMatching(d.Undoable(), nullptr, 5);
  EXPECT_EQ(chord->HeadAt(0)->GetHeadShape(), 5);
  TPageImageRect near;
  // The last four values are left, top, right and bottom: each head is 10 wide, which gives the
  // sum of 20, and together they reach from 100 to 138.
  near.Set(0, 100, 100, 110, 108);
  TPageImageRect far;
  far.Set(0, 100, 130, 110, 138);
  chord->HeadAt(0)->SetImageRect(near);
  chord->HeadAt(1)->SetImageRect(far);
  // Both heads are equally far away horizontally, so the height decides: 110 is 2 below the first
  // head's bottom and 20 above the second head's top.
  EXPECT_EQ(chord->FindNearestHead(120, 110, true, true), chord->HeadAt(0));
  EXPECT_EQ(chord->FindNearestHead(120, 132, true, true), chord->HeadAt(1));
  int32_t sum = 0;
  int32_t count = 0;
  chord->SumHeadImageWidths(sum, count);
  EXPECT_EQ(sum, 20);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(chord->GetImageTop(), 100);
  EXPECT_EQ(chord->GetImageBottom(), 138);
}

TEST(ChordPalette, ToolsByValueDotsAndTies) {
  ChordDocument d(2);
  CStemChunk* chord = d.Chord(d.Column(0), 6, {0x88004});
  d.Chord(d.Column(1), 4, {0x88004});
  const TDisplayItem item;
  EXPECT_EQ(chord->GetPaletteTool(), 16405u);
  EXPECT_TRUE(chord->HitTest(item, 0x10, 16415, 0));
  EXPECT_FALSE(chord->HitTest(item, 0x40, 16415, 0));
  EXPECT_TRUE(chord->HitTest(item, 0x10, 16432, 0));
  EXPECT_FALSE(chord->HitTest(item, 0x40, 16432, 0));
  // Setting the dots changes the answer for the same tool: 16432 with 0x40 is refused above and
  // accepted below.
  chord->SetParam(kDurationParamDots, 2);
  EXPECT_EQ(chord->GetDotsTool(0), 16433u);
  EXPECT_EQ(chord->GetDotsTool(0x200), 0u);
  EXPECT_TRUE(chord->HitTest(item, 0x40, 16432, 0));
  EXPECT_TRUE(chord->HitTest(item, 0x10, 16440, 0));
  EXPECT_FALSE(chord->HitTest(item, 0x10, 16552, 0));
}

TEST(ChordHeads, DraggingAHeadToTheStaffBelowMakesItsVisitingColumn) {
  ChordDocument d;
  d.Shape(2, 1);
  CVerticalEventChunk* column = d.Column(0);
  CNoteChunk* head = d.Chord(column, 4, {0x88004})->GetFirstHead();
  TNudgeHandle handle;
  handle.key = CNoteChunk::kHeadHandle;
  head->Drag(handle, 0, 0x88006 * 256, d.Undoable());
  EXPECT_EQ(head->GetPosition(), 0x88006);
  // The drag takes a coordinate, not a step count. One that falls in the lower staff's range
  // changes the head's staff part and gives the column a visiting copy on that staff, while the
  // head's chord remains in its own column.
  head->Drag(handle, 0, 0x18002 * 256, d.Undoable());
  EXPECT_EQ(head->GetPosition(), 0x18002);
  EXPECT_NE(column->GetVisitingCopy(CNoteChunk::kStaffBelow, false), nullptr);
  // Each drag is a step of its own because no transaction is open, so one undo goes back to the
  // first drag's 0x88006 and not to the original 0x88004.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(head->GetPosition(), 0x88006);
}

// The chord is saved again without resolving its references, so the span ids must survive as
// stored numbers, in the same order. Comparing the bytes of both saves also covers the record's
// other fields.
TEST(ChordRecord, BeamAndTremoloIdsPassThroughALoadAndASave) {
  CStemChunk chord(2, 5, 0);
  chord.AddStoredSpanId(31);
  chord.AddStoredSpanId(32);
  CZidWriter writer;
  chord.SaveRecord(writer, false);
  ReadBack back(writer);
  ASSERT_TRUE(back.ok);
  CZidWriter again;
  back.Get<CStemChunk>(0)->SaveRecord(again, false);
  EXPECT_EQ(again.GetBytes(), writer.GetBytes());
  EXPECT_EQ(back.Get<CStemChunk>(0)->StoredReferences()[1], (std::vector<uint32_t>{31, 32}));
}
