// Ties: their shape from the notes, one arc a page line, and a tie that lost
// a note.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ArcChunk.h"
#include "notation/TieChunkData.h"
#include "score/layout/StaffRow.h"
#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"

namespace {

// Two one-note chords at the same position, in bars 0 and 1, joined by a tie. Crossing the barline
// gives the tie two segments, which the shape and line-break tests rely on.
struct TiedPair {
  ChordDocument d{2};
  CNoteChunk* from = nullptr;
  CNoteChunk* to = nullptr;
  CTieChunkData* tie = nullptr;

  explicit TiedPair(bool below, int32_t position = 0x88004) {
    from = d.Chord(d.Column(0, 0x6000), 4, {position})->GetFirstHead();
    to = d.Chord(d.Column(1, 0x1000), 4, {position})->GetFirstHead();
    tie = from->TieTo(d.Undoable(), to, false, below);
    d.grid->GetStaff(0)->FixSpanLinks();
  }
};

// The numbers of a recorded call after its name.
std::vector<int64_t> Numbers(const std::string& call) {
  // The first word is read and dropped; the integers after it are collected until a read fails, at
  // the end of the string or at a word that is not a number.
  std::istringstream in(call);
  std::string name;
  in >> name;
  std::vector<int64_t> values;
  for (int64_t v = 0; in >> v;) values.push_back(v);
  return values;
}

}  // namespace

TEST(TieShape, ControlHeightGrowsWithTheLengthInLineSpacings) {
  const int32_t s = 600;
  struct Case {
    int32_t length, height;
  };
  // The height grows in steps and stays flat between them: 600 and 1800 both give 128. A step
  // includes its upper end, so 8 * 600 = 4800 still gives 256 and 4801 gives 512.
  for (const Case& c : {Case{s / 2, 48}, Case{s, 128}, Case{3 * s, 128}, Case{4 * s, 256}, Case{8 * s, 256},
                        Case{8 * s + 1, 512}, Case{16 * s, 512}, Case{20 * s, 768}}) {
    EXPECT_EQ(CTieChunkData::ControlHeight(c.length, s), c.height) << c.length;
  }
}

TEST(TieShape, TheCurveFollowsTheNotesAboveOrBelow) {
  for (bool below : {false, true}) {
    TiedPair t(below);
    ASSERT_NE(t.tie, nullptr);
    ASSERT_EQ(t.tie->GetSegments().size(), 2u);
    // The values are x and y pairs: the start in 0 and 1, two control points in 2 to 5, the end in
    // 6 and 7. Both control points hold a third of the length as x, not one and two thirds.
    const auto& v = t.tie->GetPoints().values;
    const int32_t length = t.tie->GetTotalLength();
    const int32_t s = t.d.Measure(0, 0)->GetLayoutLineDistance();
    const int32_t h = CTieChunkData::ControlHeight(length, s);
    EXPECT_EQ(v[2], length / 3);
    EXPECT_EQ(v[4], length / 3);
    EXPECT_EQ(v[3], below ? -h : h);
    EXPECT_EQ(v[5], below ? -h : h);
    // The note position is scaled by 256 and moved by 288, that is 1.125 positions, towards the
    // side the tie is on. The control heights above carry the same sign.
    EXPECT_EQ(v[1], 0x88004 * 256 + (below ? -288 : 288));
    EXPECT_EQ(v[7], 0x88004 * 256 + (below ? -288 : 288));
    // The ends start at the stems of the chords.
    EXPECT_EQ(t.tie->GetSegments().front()->GetLeftX(), t.from->GetStem()->GetStemX(-1));
    EXPECT_EQ(t.tie->GetSegments().back()->GetRightX(), t.to->GetStem()->GetStemX(-1));
  }
}

TEST(TieShape, ATieBrokenByALineBreakDrawsOneArcALine) {
  TiedPair t(false);
  ASSERT_EQ(t.tie->GetSegments().size(), 2u);
  CStaffRow first;
  CStaffRow second;
  // The break is made by giving each bar a row of its own. The tie and its segments stay as they
  // are; the row in the display item tells Draw where the line ends.
  first.GetMeasures().push_back(t.d.Measure(0, 0));
  second.GetMeasures().push_back(t.d.Measure(0, 1));
  const int32_t s = t.d.Measure(0, 0)->GetLayoutLineDistance();
  CLongChunk* left = t.tie->GetSegments().front();
  CLongChunk* right = t.tie->GetSegments().back();

  TDisplayItem item;
  item.row = &first;
  RecordingScorePainter painter;
  left->Draw(painter, &item, 0, 0);
  item.row = &second;
  right->Draw(painter, &item, 0, 0);
  std::vector<std::vector<int64_t>> arcs;
  for (const std::string& call : painter.calls) {
    // Searching backwards from index 0 can match only at the start, so this is a prefix test that
    // skips the other recorded calls.
    if (call.rfind("Bezier", 0) == 0) arcs.push_back(Numbers(call));
  }
  ASSERT_EQ(arcs.size(), 2u);
  // The first arc ends at its line's end, the second starts half a spacing
  // before its line's start.
  EXPECT_EQ(arcs[0][6], left->GetRightX());
  // The inset is a fraction of the line spacing, and the product is cut to a whole number. It
  // applies at the ends that have a note, not at the break.
  EXPECT_EQ(arcs[0][0], left->GetLeftX() + static_cast<int32_t>(s * t.tie->GetStartInset()));
  EXPECT_EQ(arcs[1][0], right->GetLeftX() - s / 2);
  EXPECT_EQ(arcs[1][6], right->GetRightX() - static_cast<int32_t>(s * t.tie->GetEndInset()));
  // Each arc is as high as its own length asks.
  EXPECT_EQ(arcs[0][3] - arcs[0][1], CTieChunkData::ControlHeight(left->GetRightX() - left->GetLeftX(), s));

  // On one line the two segments are parts of one arc.
  RecordingScorePainter whole;
  // Without a display item there is no line to break at, so the first segment draws the whole arc.
  // Its end is the segment's right edge plus the length that follows it, less the end inset.
  left->Draw(whole, nullptr, 0, 0);
  const auto arc = Numbers(whole.calls.at(1));
  EXPECT_EQ(arc[6], left->GetRightX() + left->GetLengthAfter() - static_cast<int32_t>(s * t.tie->GetEndInset()));
}

TEST(TieShape, ATieThatLostANoteWritesZeroForItAndGoesAfterALoad) {
  TiedPair t(true);
  t.tie->RemoveNote(t.to);
  EXPECT_TRUE(t.tie->IsHidden());
  EXPECT_FALSE(t.tie->ChainContains(t.to, 0));
  EXPECT_TRUE(t.tie->ChainContains(t.from, 1));
  CZidWriter w;
  t.tie->SaveRecord(w);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* back = read.Get<CTieChunkData>(0);
  ASSERT_NE(back, nullptr);
  // The note ids are stored in order, the first note and then the second, with 0 holding the place
  // of the lost one.
  EXPECT_EQ(back->StoredReferences().at(2), (std::vector<uint32_t>{t.from->GetId(), 0}));
  // The list is emptied before the tie is dropped, so it keeps no pointer to it.
  read.list.clear();
  EXPECT_TRUE(back->DropIfIncomplete(DirectTransaction()));
}

TEST(TieShape, ATieJoinedAtBothEndsHasItsSegmentsAndAPastedCopyJoinsTheCopiedNotes) {
  ChordDocument d(3);
  CNoteChunk* from = d.Chord(d.Column(0), 4, {0x88004})->GetFirstHead();
  CNoteChunk* to = d.Chord(d.Column(1), 4, {0x88004})->GetFirstHead();
  CTieChunkData* tie = from->TieTo(d.Undoable(), to, false, true);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetSegments().size(), 2u);

  // Both copies stand in bar 2 and one position pair away from the originals, so the pasted tie
  // needs one segment where the original has two.
  CNoteChunk* copyFrom = d.Chord(d.Column(2, 0x1000), 4, {0x88002})->GetFirstHead();
  CNoteChunk* copyTo = d.Chord(d.Column(2, 0x5000), 4, {0x88002})->GetFirstHead();
  CPasteAssociationsMap map;
  // The map leads from the id of an original note to its pasted counterpart, and the new tie finds
  // its ends through it.
  map.Associate(from->GetId(), copyFrom);
  map.Associate(to->GetId(), copyTo);
  CTieChunkData* copy = nullptr;
  {
    // The copy is made inside an edit level that ends with this block, before the result is
    // checked.
    CEditLevel level(d.Transaction(), 1);
    copy = tie->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFirstNote(), copyFrom);
  EXPECT_EQ(copy->GetSecondNote(), copyTo);
  EXPECT_EQ(copyTo->GetTie(CNoteChunk::kTieIn), copy);
  EXPECT_EQ(copy->GetSegments().size(), 1u);
  EXPECT_TRUE(copy->HasSamePitch());
}
