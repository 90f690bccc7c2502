/*
 * Tests beams from the chords they hold to the strokes the painter gets. CBeamChunkData is a span
 * of a staff that keeps its chords in column order and a straight line between a start and an end
 * position. RecordsInMeasure, CountBeamLines and BeamStrokes turn the chords of a measure into
 * strokes, and segments, one for each measure with chords of the beam, draw their part of the line
 * and offer its handles. BeamDocument supplies chords and beams, and edits that a test undoes go
 * through the document's transaction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/BeamChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/BeamGeometry.h"
#include "notation/RestChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"
#include "../score/RecordingScorePainter.h"

namespace {

// Line positions count 256 to a staff step: the head 0x88004 times kStep is 0x8800400, which can
// be compared with a beam's ends.
constexpr int32_t kStep = 256;

// Beamed chords in one staff, one column each, in the given bars.
struct BeamDocument : ChordDocument {
  explicit BeamDocument(int32_t bars = 1) : ChordDocument(bars) {}
  CStaff* Staff() { return grid->GetStaff(0); }
  // The code is the chord's duration: 4 a quarter, 5 an eighth, 6 a 16th. An empty head list makes
  // a chord without heads.
  CStemChunk* ChordAt(int32_t bar, int32_t position, int32_t code, std::initializer_list<int32_t> heads) {
    return Chord(Column(bar, position), code, heads);
  }
  // The staff owns the beam, so a test must take it off with RemoveSpan before deleting it.
  // AddStem takes a chord out of the beam it was in, so calling this with a beamed chord also
  // changes the older beam.
  CBeamChunkData* Beam(const std::vector<CStemChunk*>& chords) {
    CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), Staff());
    for (CStemChunk* chord : chords) beam->AddStem(chord);
    return beam;
  }
};

// Lays out the chords from x 200 in steps of 100, between two records for the neighbouring
// measures: one at x 0 with the lines that come in over the barline, one at x 1000 with those that
// go on. Chord k, counted from 0, is therefore records[k + 1].
std::vector<TBeamRecord> BeamRecords(std::initializer_list<int32_t> counts, int32_t before = 0, int32_t after = 0) {
  std::vector<TBeamRecord> records;
  records.push_back({0, 0, before, before, 0});
  int32_t x = 100;
  for (int32_t count : counts) records.push_back({x += 100, 0, 0, count, 0});
  records.push_back({1000, after, 0, after, 0});
  return records;
}

}  // namespace

TEST(Beam, ValidityHiddenStateAndLinksFollowTheChords) {
  BeamDocument d;
  CStemChunk* a = d.ChordAt(0, 0x1000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x3000, 5, {0x88004});
  CBeamChunkData* beam = d.Beam({});
  ASSERT_NE(beam, nullptr);
  EXPECT_TRUE(beam->IsHidden());
  EXPECT_FALSE(beam->IsComplete());
  EXPECT_EQ(beam->GetStartPosition(), 0x8801000);
  EXPECT_EQ(beam->GetVoice(), -1);
  // Added out of order, kept in column order.
  beam->AddStem(b);
  EXPECT_FALSE(beam->IsValid());
  beam->AddStem(a);
  EXPECT_TRUE(beam->IsValid());
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{a, b}));
  EXPECT_EQ(a->GetBeam(), beam);
  EXPECT_EQ(beam->GetNextStem(a), b);
  EXPECT_EQ(beam->GetNextStem(b), nullptr);
  EXPECT_EQ(beam->GetPrevStem(a), nullptr);
  EXPECT_FALSE(beam->IsCrossMeasure());
  // A chord that leaves its beam for another is gone from the first.
  CBeamChunkData* other = d.Beam({b});
  EXPECT_EQ(beam->GetStemCount(), 1);
  EXPECT_EQ(other->GetFirstStem(), b);
  // A deleted chord leaves its beam; a deleted beam frees its chords.
  b->RemoveFromColumn(true);
  EXPECT_EQ(other->GetStemCount(), 0);
  // RemoveSpan takes the beam off the staff without freeing it, so the test deletes it, and the
  // destructor clears the chord's pointer to it.
  d.Staff()->RemoveSpan(beam);
  delete beam;
  EXPECT_EQ(a->GetBeam(), nullptr);
}

TEST(Beam, SettingOneEndGivesTheOtherItsPlacement) {
  CBeamChunkData beam(1);
  beam.SetEndPosition(0x8800400);
  // The high bits of a position hold its placement, and both ends must share them. Setting the
  // start to 0x20800700 turns the end from 0x8800400 into 0x20800400: the height stays, the
  // placement 0x8000000 becomes 0x20000000.
  beam.SetStartPosition(0x20800700);
  EXPECT_EQ(beam.GetStartPosition(), 0x20800700);
  EXPECT_EQ(beam.GetEndPosition(), 0x20800400);
  beam.SetEndPosition(0x1800900);
  EXPECT_EQ(beam.GetStartPosition(), 0x1800700);
}

TEST(BeamGeometry, LinesAndStubsOfChordsInOneMeasure) {
  struct Case {
    std::vector<TBeamRecord> records;
    std::vector<std::pair<int32_t, int32_t>> counts;  // left, right of each chord
    std::vector<TBeamStroke> strokes;
  };
  const Case cases[] = {
      // 16th, 8th, 16th: one full line; stubs right of the first, left of the last.
      {BeamRecords({2, 1, 2}),
       {{0, 2}, {1, 1}, {2, 0}},
       {{1, 200, 300}, {2, 200, 209}, {1, 300, 400}, {2, 391, 400}}},
      // Eighths and a 16th between: the 16th's stub goes right unless it says left.
      {BeamRecords({1, 2, 1}), {{0, 1}, {1, 2}, {1, 0}}, {{1, 200, 300}, {1, 300, 400}, {2, 300, 309}}},
      // The second measure of a beam over a barline: the first chord meets the
      // last chord of the measure before at x 0.
      {BeamRecords({1, 1}, 1, 0), {{1, 1}, {1, 0}}, {{1, 0, 200}, {1, 200, 300}}},
  };
  for (const Case& c : cases) {
    std::vector<TBeamRecord> records = c.records;
    // CountBeamLines must run before BeamStrokes, which needs the left and right counts it fills
    // in. In the first case the 16th at x 200 shares one line with the eighth at 300, so its
    // second line is a stub of length 9, from 200 to 209.
    CountBeamLines(records);
    for (size_t k = 0; k < c.counts.size(); ++k) {
      EXPECT_EQ(records[k + 1].leftCount, c.counts[k].first) << k;
      EXPECT_EQ(records[k + 1].rightCount, c.counts[k].second) << k;
    }
    const std::vector<TBeamStroke> strokes = BeamStrokes(records, 9);
    ASSERT_EQ(strokes.size(), c.strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
      EXPECT_EQ(strokes[i].lines, c.strokes[i].lines) << i;
      EXPECT_EQ(strokes[i].fromX, c.strokes[i].fromX) << i;
      EXPECT_EQ(strokes[i].toX, c.strokes[i].toX) << i;
    }
  }
  std::vector<TBeamRecord> inner = BeamRecords({1, 2, 1});
  // The stub goes to the other side: counts 1 and 2 without the mark become 2 and 1.
  inner[2].stubLeft = 1;
  CountBeamLines(inner);
  EXPECT_EQ(inner[2].leftCount, 2);
  EXPECT_EQ(inner[2].rightCount, 1);
}

TEST(Beam, DirectionFollowsTheFirstStemAndClearsEveryHead) {
  BeamDocument d;
  CStemChunk* first = d.ChordAt(0, 0x1000, 5, {0x88002});
  CStemChunk* middle = d.ChordAt(0, 0x3000, 5, {0x88009});
  CStemChunk* last = d.ChordAt(0, 0x5000, 5, {0x88004});
  // A negative length points the stem down, so the last chord starts out against the first one,
  // whose direction wins.
  last->SetStemLength(-1792);
  CBeamChunkData* beam = d.Beam({first, middle, last});
  d.Transaction().Begin(0);
  beam->ComputeDirection(d.Undoable());
  d.Transaction().End();
  EXPECT_FALSE(last->IsStemDown());
  // The highest head (step 9) keeps five steps to the line at both ends.
  const int32_t least = (0x88009 + 5) * kStep;
  EXPECT_GE(beam->GetStartPosition(), least);
  EXPECT_GE(beam->GetEndPosition(), least);
  EXPECT_EQ(beam->GetStartPosition(), least);
  EXPECT_EQ(static_cast<uint32_t>(beam->GetEndPosition()) & CBeamChunkData::kPlacementBits, 0x8000000u);
  ASSERT_TRUE(d.Undo());
  EXPECT_TRUE(last->IsStemDown());
  EXPECT_EQ(beam->GetStartPosition(), 0x8801000);

  // Downward: the line goes five steps under the lowest head.
  first->SetStemLength(-1792);
  beam->ComputeDirection(DirectTransaction());
  EXPECT_TRUE(last->IsStemDown());
  EXPECT_LE(beam->GetStartPosition(), (0x88002 - 5) * kStep);
  EXPECT_LE(beam->GetEndPosition(), (0x88002 - 5) * kStep);
}

TEST(Beam, StoredWithItsChordsAndLineAndReadBack) {
  BeamDocument d;
  // Chords without heads: the heads' records would come back owned twice.
  CStemChunk* a = d.ChordAt(0, 0x1000, 5, {});
  CStemChunk* b = d.ChordAt(0, 0x3000, 6, {});
  CBeamChunkData* beam = d.Beam({a, b});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800e00);
  CZidWriter writer;
  beam->SaveRecord(writer);
  // b is written before a, so the chord order of the copy has to come from the beam's own list and
  // not from the order of the records.
  b->SaveRecord(writer, false);
  a->SaveRecord(writer, false);
  ReadBack read(writer);
  ASSERT_TRUE(read.ok);
  auto* copy = read.Get<CBeamChunkData>(0);
  ASSERT_NE(copy, nullptr);
  read.Resolve();
  EXPECT_EQ(copy->GetStartPosition(), 0x8800c00);
  EXPECT_EQ(copy->GetEndPosition(), 0x8800e00);
  ASSERT_EQ(copy->GetStemCount(), 2);
  // Without columns the stored order stands.
  EXPECT_EQ(copy->GetFirstStem()->GetId(), a->GetId());
  // The chord's record names its beam once, as before.
  EXPECT_EQ(copy->GetFirstStem()->GetBeam(), copy);
  CZidWriter chordAgain, chordBefore;
  copy->GetFirstStem()->SaveRecord(chordAgain, false);
  a->SaveRecord(chordBefore, false);
  // The record ends with the links: one, the beam (the column, not saved
  // here, differs).
  const std::vector<uint8_t>& again2 = chordAgain.GetBytes();
  const std::vector<uint8_t>& before2 = chordBefore.GetBytes();
  ASSERT_EQ(again2.size(), before2.size());
  // The last six bytes are a two byte count of 1 and the beam's id in four bytes, highest byte
  // first. An id of 0x102, say, would end the record with 0 1 0 0 1 2.
  EXPECT_TRUE(std::equal(again2.end() - 6, again2.end(), before2.end() - 6));
  const uint32_t id = beam->GetId();
  EXPECT_EQ(std::vector<uint8_t>(before2.end() - 6, before2.end()),
            (std::vector<uint8_t>{0, 1, static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16),
                                  static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}));
  CZidWriter again;
  copy->SaveRecord(again);
  CZidWriter original;
  beam->SaveRecord(original);
  EXPECT_EQ(again.GetBytes().size(), original.GetBytes().size());

  // A record cut short reads no chords past its end.
  std::vector<uint8_t> bytes = original.GetBytes();
  // Ten bytes short, the read fails, but a beam may have reached the list by then; if so it must
  // hold no chords rather than some made from bytes beyond the end.
  bytes.resize(bytes.size() - 10);
  ReaderOver reader(bytes, kZidCurrentVersion);
  CScoreObjectList list;
  EXPECT_FALSE(ReadZidRecords(list, reader));
  for (CScoreObject* object : list) {
    if (auto* cut = dynamic_cast<CBeamChunkData*>(object)) {
      EXPECT_EQ(cut->GetStemCount(), 0);
    }
  }
  DeleteObjects(list);
}

TEST(Beam, DeletingAndUndoingRestoresIdChordsAndLine) {
  BeamDocument d;
  CStemChunk* a = d.ChordAt(0, 0x1000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x3000, 5, {0x88004});
  CBeamChunkData* beam = d.Beam({a, b});
  beam->SetStartPosition(0x8800900);
  beam->SetEndPosition(0x8800b00);
  // Kept because the deletion destroys the beam. After Undo the test looks the beam up by this id
  // instead of using the old pointer.
  const uint32_t id = beam->GetId();
  d.Transaction().Begin(0);
  EXPECT_TRUE(beam->DeleteUndoable(d.Undoable(), 0));
  d.Transaction().End();
  EXPECT_EQ(d.Staff()->FindSpanById(id), nullptr);
  EXPECT_EQ(a->GetBeam(), nullptr);
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CBeamChunkData*>(d.Staff()->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetChords(), (std::vector<CStemChunk*>{a, b}));
  EXPECT_EQ(b->GetBeam(), back);
  EXPECT_EQ(back->GetStartPosition(), 0x8800900);
  EXPECT_EQ(back->GetEndPosition(), 0x8800b00);
  ASSERT_TRUE(d.Redo());
  EXPECT_EQ(d.Staff()->FindSpanById(id), nullptr);
}

TEST(Beam, SplittingAndAbsorbingMoveChordsBetweenBeams) {
  BeamDocument d;
  std::vector<CStemChunk*> chords;
  for (int32_t i = 0; i < 4; ++i) chords.push_back(d.ChordAt(0, 0x1000 + i * 0x1000, 5, {0x88004}));
  CBeamChunkData* beam = d.Beam(chords);
  const uint32_t id = beam->GetId();
  d.Transaction().Begin(0);
  // The beam that is split keeps the chords up to the cut and a new beam takes the rest.
  // SplitBefore works the other way round: the receiver keeps the chords from the cut onward.
  beam->SplitAfter(d.Undoable(), chords[1]);
  d.Transaction().End();
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{chords[0], chords[1]}));
  CBeamChunkData* second = chords[2]->GetBeam();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, beam);
  EXPECT_EQ(second->GetChords(), (std::vector<CStemChunk*>{chords[2], chords[3]}));
  // Splitting after the last chord or before the first does nothing.
  beam->SplitAfter(DirectTransaction(), chords[1]);
  second->SplitBefore(DirectTransaction(), chords[2]);
  EXPECT_EQ(d.Staff()->GetSpans().size(), 2u);

  d.Transaction().Begin(0);
  // Absorbing moves the chords over and removes the emptied span from the staff, so second must
  // not be used after this.
  beam->AbsorbBeam(d.Undoable(), second);
  d.Transaction().End();
  EXPECT_EQ(beam->GetChords(), chords);
  EXPECT_EQ(d.Staff()->GetSpans().size(), 1u);
  ASSERT_TRUE(d.Undo());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Staff()->GetSpans().size(), 1u);
  EXPECT_EQ(dynamic_cast<CBeamChunkData*>(d.Staff()->FindSpanById(id))->GetChords(), chords);

  beam->SplitBefore(DirectTransaction(), chords[1]);
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{chords[1], chords[2], chords[3]}));
  EXPECT_NE(chords[0]->GetBeam(), nullptr);
  EXPECT_NE(chords[0]->GetBeam(), beam);
}

TEST(Beam, LinesAndStubsGoToThePainterAlongTheWholeBeam) {
  BeamDocument d;
  CStemChunk* a = d.ChordAt(0, 0x1000, 6, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x3000, 5, {0x88004});
  CStemChunk* c = d.ChordAt(0, 0x5000, 6, {0x88004});
  CBeamChunkData* beam = d.Beam({a, b, c});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800e00);
  // 300 is the length of the whole beam, over which the line rises 0xe00 - 0xc00 = 0x200, or 512.
  // The x values of the strokes come from BeamRecords, not from the chords in the columns.
  beam->SetLayoutValues(300);
  std::vector<TBeamRecord> records = BeamRecords({BeamLinesOf(6), BeamLinesOf(5), BeamLinesOf(6)});
  CountBeamLines(records);
  RecordingScorePainter painter;
  // With a spacing of 80 a stub is 80 * 9 / 8 = 90 long: 200 to 290 and 310 to 400. -50 passes
  // through as the line's origin and 8 as the colour; 142609408 is the start position 0x8800c00.
  beam->DrawLines(painter, records, -50, 80, 8);
  // Stubs are 9/8 of the spacing; the line rises by 0x200 over 300.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"PushColor 8 0 0", "Beams 1 300 512 -50 200 300 142609408 0 0",
                                                     "Beams 2 300 512 -50 200 290 142609408 0 0",
                                                     "Beams 1 300 512 -50 300 400 142609408 0 0",
                                                     "Beams 2 300 512 -50 310 400 142609408 0 0", "PopColor 1"}));
}

TEST(Beam, AChordChangingVoiceTakesItsBeamAlong) {
  BeamDocument d;
  CStemChunk* a = d.ChordAt(0, 0x1000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x3000, 5, {0x88004});
  CStemChunk* alone = d.ChordAt(0, 0x5000, 5, {0x88004});
  d.Beam({a, b});
  d.Transaction().Begin(0);
  // b follows because it shares the beam, and its permanent voice changes too, from -1 to 1. The
  // unbeamed chord shows that other eighths in the staff stay in voice 0.
  a->ChangeVoice(d.Undoable(), 1);
  d.Transaction().End();
  EXPECT_EQ(a->GetVoice(), 1);
  EXPECT_EQ(b->GetVoice(), 1);
  EXPECT_EQ(b->GetPermanentVoice(), 1);
  EXPECT_EQ(alone->GetVoice(), 0);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(a->GetVoice(), 0);
  EXPECT_EQ(b->GetVoice(), 0);
  EXPECT_EQ(b->GetPermanentVoice(), -1);
}

TEST(Beam, OverABarlineEachMeasureMeetsTheChordAcrossIt) {
  BeamDocument d(3);
  CStemChunk* a = d.ChordAt(0, 0x6000, 6, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x7000, 5, {0x88004});
  CStemChunk* c = d.ChordAt(1, 0x1000, 6, {0x88004});
  // c goes in first and still ends up last, since the order comes from the columns.
  CBeamChunkData* beam = d.Beam({c, a, b});
  EXPECT_TRUE(beam->IsCrossMeasure());
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{a, b, c}));
  EXPECT_TRUE(beam->RecordsInMeasure(*d.Measure(0, 2)).empty());

  // Four records: an empty one before, then a, b, and c standing at the barline as the chord
  // across it. a is a 16th beside an eighth, so its second line is a stub to the right, while b
  // passes on the one line it shares with c.
  const std::vector<TBeamRecord> first = beam->RecordsInMeasure(*d.Measure(0, 0));
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].count, 0);
  EXPECT_EQ(first[1].x, a->GetStemX(-1));
  EXPECT_EQ(first[1].rightCount, 2);  // a stub right of the first chord
  EXPECT_EQ(first[2].rightCount, 1);  // one line on into the next measure
  EXPECT_EQ(first[3].count, 2);
  EXPECT_EQ(first[3].x, d.Measure(0, 0)->GetColumnWidth());

  // The second measure's record 0 is the first measure's last chord.
  const std::vector<TBeamRecord> second = beam->RecordsInMeasure(*d.Measure(0, 1));
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].count, 1);
  EXPECT_EQ(second[0].rightCount, 1);
  EXPECT_EQ(second[1].leftCount, 2);  // the last chord's stub points left
  EXPECT_EQ(second[1].rightCount, 0);
  const std::vector<TBeamStroke> strokes = BeamStrokes(second, 9);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].fromX, 0);
  EXPECT_EQ(strokes[0].lines, 1);
  EXPECT_EQ(strokes[1].lines, 2);
}

TEST(Beam, StemsReachTheLineAlongTheWholeBeamAcrossTheBarline) {
  BeamDocument d(2);
  CStemChunk* a = d.ChordAt(0, 0x4000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x7000, 5, {0x88004});
  CStemChunk* c = d.ChordAt(1, 0x1000, 5, {0x88004});
  CBeamChunkData* beam = d.Beam({a, b, c});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800f00);
  beam->LayoutStems();
  const int32_t xa = a->GetStemX(-1);
  // Each measure counts x from its own left edge, so the length is the rest of the first measure
  // after a plus the distance from the barline to c.
  const int32_t total = d.Measure(0, 0)->GetColumnWidth() - xa + c->GetStemX(-1);
  EXPECT_EQ(beam->GetTotalLength(), total);
  // Each stem ends on the straight line from one end to the other.
  EXPECT_EQ(a->GetStemEnd() - a->GetStemLength() + a->GetEffectiveStemLength(), 0x8800c00);
  // The line rises 0x300 over the total. If b stood a third of the way along, its stem would end
  // 0x100 above the start, at 0x8800d00. The 64-bit product avoids overflow before the division.
  const int32_t atB = 0x8800c00 + static_cast<int32_t>(int64_t{b->GetStemX(-1) - xa} * 0x300 / total);
  EXPECT_EQ(b->GetTopExtent(false), atB);
  EXPECT_EQ(c->GetTopExtent(false), 0x8800f00);
  // Out of the beam, the stem has its own length again.
  beam->RemoveStem(c);
  EXPECT_EQ(c->GetEffectiveStemLength(), c->GetStemLength());
}

TEST(Beam, ItsSegmentsFollowItsChordsAndEachDrawsItsMeasuresPartOfOneLine) {
  BeamDocument d(3);
  CStemChunk* a = d.ChordAt(0, 0x6000, 6, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x7000, 5, {0x88004});
  CStemChunk* c = d.ChordAt(1, 0x1000, 6, {0x88004});
  CBeamChunkData* beam = d.Beam({a, b, c});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800e00);
  beam->LayoutSegments();
  const auto& segments = beam->GetSegments();
  // Two bars hold chords, so there are two segments although the document has three bars.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0]->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(segments[1]->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(segments[0]->GetTag(), MakeTag("bea~"));
  const int32_t xa = a->GetStemX(-1);
  const int32_t width = d.Measure(0, 0)->GetColumnWidth();
  EXPECT_EQ(segments[0]->GetLeftX(), xa);
  EXPECT_EQ(segments[1]->GetRightX(), c->GetStemX(-1));
  const int32_t total = width - xa + c->GetStemX(-1);
  EXPECT_EQ(beam->GetTotalLength(), total);

  // Both parts draw on one line: same length and rise, the second from an
  // origin the first part's length to its left, starting at the barline.
  const std::string line = " " + std::to_string(total) + " 512 ";
  RecordingScorePainter first, second;
  segments[0]->Draw(first, nullptr, 8, 0);
  segments[1]->Draw(second, nullptr, 8, 0);
  // Five calls: the colour is pushed, one line runs from a to b, a has its stub, one line goes on
  // to the barline, and the colour is popped.
  ASSERT_EQ(first.calls.size(), 5u);
  EXPECT_EQ(first.calls[1], "Beams 1" + line + std::to_string(xa) + " " + std::to_string(xa) + " " +
                                std::to_string(b->GetStemX(-1)) + " 142609408 0 0");
  ASSERT_GE(second.calls.size(), 3u);
  // With a width of 1000 and a at 700, the second part's origin would be -300: the first part
  // covers 300, so drawing from the barline at 0 continues at the right height.
  EXPECT_EQ(second.calls[1], "Beams 1" + line + std::to_string(xa - width) + " 0 " + std::to_string(c->GetStemX(-1)) +
                                 " 142609408 0 0");

  // A chord leaving takes its measure's segment along; the last chord the
  // last segment.
  beam->RemoveStem(c);
  EXPECT_EQ(beam->GetSegments().size(), 1u);
  beam->RemoveStem(b);
  beam->RemoveStem(a);
  EXPECT_TRUE(beam->GetSegments().empty());
}

TEST(Beam, ItsHandlesMoveTheLinesEndsUndoably) {
  TNudgeHandlePool pool;
  BeamDocument d(2);
  CStemChunk* a = d.ChordAt(0, 0x4000, 5, {0x88004});
  CStemChunk* c = d.ChordAt(1, 0x1000, 5, {0x88004});
  CBeamChunkData* beam = d.Beam({a, c});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800e00);
  std::vector<int32_t> taken;
  // taken collects indexes into the pool, not handles. The first segment gives the start's handle
  // and the last one the end's, so two segments make two.
  for (CLongChunk* segment : beam->GetSegments()) segment->CreateNudgeHandles(pool, taken, nullptr);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(pool.Get(taken[0])->key, CBeamChunk::kHandleStartHeight);
  EXPECT_EQ(pool.Get(taken[0])->value, 0x8800c00);
  EXPECT_EQ(pool.Get(taken[1])->key, CBeamChunk::kHandleEndHeight);
  EXPECT_EQ(pool.Get(taken[1])->chunk, beam->GetLastSegment());
  {
    CEditLevel level(d.Transaction(), 1);
    beam->GetLastSegment()->Drag(*pool.Get(taken[1]), 0, 0x8801200, d.Transaction());
  }
  EXPECT_EQ(beam->GetEndPosition(), 0x8801200);
  EXPECT_EQ(beam->GetStartPosition(), 0x8800c00);
  // The drag refits the stem of c by itself, with no call to LayoutStems here.
  EXPECT_EQ(c->GetTopExtent(false), 0x8801200);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(beam->GetEndPosition(), 0x8800e00);
}

// A beam sets the stems it holds: a beamed chord offers no stem handle of
// its own, an unbeamed one does.
TEST(Beam, OnlyAnUnbeamedChordOffersItsStemHandle) {
  TNudgeHandlePool pool;
  BeamDocument d(1);
  CStemChunk* a = d.ChordAt(0, 0x1000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x3000, 5, {0x88004});
  CStemChunk* lone = d.ChordAt(0, 0x5000, 5, {0x88004});
  (void)d.Beam({a, b});
  for (CStemChunk* chord : {a, b, lone}) {
    std::vector<int32_t> taken;
    chord->CreateNudgeHandles(pool, taken, nullptr);
    EXPECT_EQ(taken.size(), chord == lone ? 1u : 0u);
  }
}

TEST(Beam, ChordsOnAnotherStaffTakeTheBeamThereAndOnTwoStavesDeleteIt) {
  MeasureDocument d(2, 2);
  CStaff* upper = d.grid->GetStaff(0);
  CStaff* lower = d.grid->GetStaff(1);
  CStemChunk* a = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x2000), d.doc.NewObjectId(), 0, 5);
  CStemChunk* b = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x4000), d.doc.NewObjectId(), 0, 5);
  CStemChunk* c = AddChordOf(*AddColumn(*d.Measure(0, 1), d.doc.NewObjectId(), 0x2000), d.doc.NewObjectId(), 0, 5);
  // The span starts on the upper staff though both chords are on the lower one, so MoveToEndsStaff
  // has something to move. It moves the same object: the lower staff's span is still beam.
  CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), upper);
  beam->AddStem(a);
  beam->AddStem(b);
  {
    CEditLevel level(d.Transaction(), 1);
    beam->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  ASSERT_EQ(lower->GetSpans().size(), 1u);
  EXPECT_EQ(lower->GetSpans().front(), beam);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(upper->GetSpans().size(), 1u);
  EXPECT_TRUE(lower->GetSpans().empty());

  // Added outside the edit level, so the Undo below takes back the deletion alone and the beam
  // returns with three chords. With c on the upper staff no single staff suits the chords, and the
  // beam is deleted.
  beam->AddStem(c);
  {
    CEditLevel level(d.Transaction(), 1);
    beam->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  EXPECT_EQ(a->GetBeam(), nullptr);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(upper->GetSpans().size(), 1u);
  EXPECT_EQ(dynamic_cast<CBeamChunkData*>(upper->GetSpans().front())->GetStemCount(), 3);
}

TEST(Beam, APastedCopyJoinsTheCopiedChordsItsLineMovedWithTheirHeads) {
  BeamDocument d(2);
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x4000, 5, {0x88004});
  CStemChunk* copyA = d.ChordAt(1, 0x2000, 5, {0x88006});
  CStemChunk* copyB = d.ChordAt(1, 0x4000, 5, {0x88006});
  CBeamChunkData* beam = d.Beam({a, b});
  beam->SetStartPosition(0x8800c00);
  beam->SetEndPosition(0x8800e00);
  CPasteAssociationsMap map;
  // The map leads from a chord's old id to its copy; the new beam takes the copies found there.
  map.Associate(a->GetId(), copyA);
  map.Associate(b->GetId(), copyB);
  CBeamChunkData* copy = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    copy = beam->CreateFromSelection(d.Staff(), d.Transaction(), map);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetChords(), (std::vector<CStemChunk*>{copyA, copyB}));
  // The copied heads are two steps higher, 0x88006 against 0x88004, and two steps of 256 are
  // 0x200: 0x8800c00 becomes 0x8800e00 and 0x8800e00 becomes 0x8801000.
  EXPECT_EQ(copy->GetStartPosition(), 0x8800e00);
  EXPECT_EQ(copy->GetEndPosition(), 0x8801000);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(copyA->GetBeam(), nullptr);
  EXPECT_EQ(d.Staff()->GetSpans().size(), 1u);
}

// The palette's beam tools on a chord between two neighbours in its voice.
// Each neighbour is missing, a rest, an unbeamed quarter or eighth, an eighth
// beamed with the chord beyond it, or such a beamed grace eighth.
TEST(Beam, TheBeamToolsJoinTheChordToItsNeighboursBeamOrBeginOne) {
  enum ENeighbour { kNone, kRest, kQuarter, kEighth, kBeamed, kGraceBeamed };
  enum ETool { kPrevious, kNext, kBoth };
  // spans counts the staff's beams afterwards, the neighbours' included. With the previous tool
  // and both neighbours beamed, b joins a0 and a while the beam of c and c1 stays, which makes 2.
  // The tool for both sides joins all five chords into 1. When the tool's side offers no more than
  // a quarter, a rest or a grace chord, b gets a beam of its own.
  const struct {
    ETool tool;
    ENeighbour before;
    ENeighbour after;
    const char* chords;  // the chord's beam afterwards: a0 a | b | c c1
    int spans;
  } rows[] = {
      {kPrevious, kBeamed, kBeamed, "a0 a b", 2},    {kPrevious, kEighth, kNone, "a b", 1},
      {kPrevious, kQuarter, kNone, "b", 1},          {kPrevious, kRest, kEighth, "b", 1},
      {kPrevious, kGraceBeamed, kNone, "b", 2},      {kPrevious, kNone, kBeamed, "b", 2},
      {kNext, kBeamed, kBeamed, "b c c1", 2},        {kNext, kEighth, kEighth, "b c", 1},
      {kNext, kNone, kNone, "b", 1},                 {kBoth, kBeamed, kBeamed, "a0 a b c c1", 1},
      {kBoth, kEighth, kEighth, "a b c", 1},         {kBoth, kQuarter, kBeamed, "b c c1", 1},
      {kBoth, kBeamed, kRest, "a0 a b", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << row.tool << " before " << row.before << " after " << row.after);
    BeamDocument d;
    std::map<std::string, CStemChunk*> named;
    // One neighbour: "a" before the chord (and "a0" before it when beamed),
    // or "c" after it ("c1" after that).
    auto place = [&](ENeighbour kind, const char* name, const char* beyond, int32_t at, int32_t beyondAt) {
      if (kind == kNone) return;
      if (kind == kRest) {
        (void)d.Column(0, at)->AddVoice(std::make_unique<CRestChunk>(d.doc.NewObjectId(), 5, 0));
        return;
      }
      CStemChunk* near = d.ChordAt(0, at, kind == kQuarter ? 4 : 5, {0x88004});
      named[name] = near;
      if (kind != kBeamed && kind != kGraceBeamed) return;
      CStemChunk* far = d.ChordAt(0, beyondAt, 5, {0x88002});
      named[beyond] = far;
      if (kind == kGraceBeamed) {
        near->GetColumn()->SetGraceFlag(true);
        far->GetColumn()->SetGraceFlag(true);
      }
      (void)d.Beam({near, far});
    };
    place(row.before, "a", "a0", 0x2000, 0x1000);
    CStemChunk* b = named["b"] = d.ChordAt(0, 0x3000, 5, {0x88003});
    place(row.after, "c", "c1", 0x4000, 0x5000);
    // Counted once the neighbours' own beams exist, so the check after Undo expects those and no
    // more.
    const size_t spansBefore = d.Staff()->GetSpans().size();
    d.Transaction().Begin(0);
    CBeamChunkData* beam = row.tool == kPrevious ? b->BeamWithPrevious(d.Undoable())
                           : row.tool == kNext   ? b->BeamWithNext(d.Undoable())
                                                 : b->BeamBoth(d.Undoable());
    d.Transaction().End();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(b->GetBeam(), beam);
    std::string chords;
    // The outer loop follows the beam, so the names come out in beam order and not in the map's
    // sorted order.
    for (CStemChunk* chord : beam->GetChords()) {
      for (const auto& [name, each] : named) {
        if (each == chord) chords += (chords.empty() ? "" : " ") + name;
      }
    }
    EXPECT_EQ(chords, row.chords);
    EXPECT_EQ(d.Staff()->GetSpans().size(), static_cast<size_t>(row.spans));
    // The beam's ends point one way.
    EXPECT_EQ(beam->GetLastStem()->IsStemDown(), beam->IsFirstStemDown());
    // One undo takes it all back.
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(b->GetBeam(), nullptr);
    EXPECT_EQ(d.Staff()->GetSpans().size(), spansBefore);
  }
}

// Over the barline: the first chord of a bar joins the beam that ends the
// bar before; a bar between stops it.
TEST(Beam, TheBeamToolsReachOverOneBarline) {
  BeamDocument d(4);
  CStemChunk* a0 = d.ChordAt(0, 0x4000, 5, {0x88004});
  CStemChunk* a = d.ChordAt(0, 0x6000, 5, {0x88004});
  CBeamChunkData* beam = d.Beam({a0, a});
  CStemChunk* b = d.ChordAt(1, 0x1000, 5, {0x88004});
  EXPECT_EQ(b->BeamWithPrevious(DirectTransaction()), beam);
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{a0, a, b}));
  EXPECT_TRUE(beam->IsCrossMeasure());
  CStemChunk* far = d.ChordAt(3, 0x1000, 5, {0x88004});
  // Bar 2 is empty and lies between, so the search doesn't reach b in bar 1 and far begins a beam
  // alone.
  CBeamChunkData* alone = far->BeamWithPrevious(DirectTransaction());
  ASSERT_NE(alone, nullptr);
  EXPECT_NE(alone, beam);
  EXPECT_EQ(alone->GetChords(), (std::vector<CStemChunk*>{far}));
}
