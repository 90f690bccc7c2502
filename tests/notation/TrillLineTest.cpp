// Trill lines: their records of old and new files, the chords they anchor,
// their undoable edits and the snap onto a chord.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/UndoHistory.h"
#include "../score/RecordingScorePainter.h"
#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanAnchors.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "support/SettingsScope.h"

namespace {

// FillList puts the newest step first, so the front entry names the step the next Undo takes back.
// With no steps the result is an empty string, which makes a label comparison fail instead of
// reading from an empty list.
std::string LastUndoLabel(CUndoHistory& history) {
  std::vector<std::string> lines;
  history.FillList(lines, cmd::kUndo);
  return lines.empty() ? std::string() : lines.front();
}

// The edit level lives until the function returns, after the span has been created, so the
// creation is closed before a test makes its own edits. The result may be null; the tests assert
// on it before they use it.
CTrillChunkData* MakeTrill(ChordDocument& d, CMeasure* from, int32_t start, CMeasure* to, int32_t end) {
  CEditLevel level(d.Transaction(), 1);
  return CreateTrillSpan(d.Transaction(), from, start, to, end);
}

}  // namespace

TEST(TrillLine, FieldsArrivedWithTheirFileVersions) {
  struct Case {
    uint16_t version;
    std::vector<uint8_t> payload;
    int32_t voice, value, accidental, base;
  };
  // The rows grow with the version: 519 carries neither voice, accidental nor base pitch, 520 has
  // the accidental, and 529 has a voice byte in front and the base pitch at the end. Absent fields
  // read as voice -1, accidental 0 and the default pitch. The pitch is stored high byte first, so
  // 08 80 12 00 gives 0x8801200.
  const Case cases[] = {
      {519, {0, 72}, -1, 8, 0, CTrillChunkData::kDefaultBasePitch},
      {520, {0, 12, 3}, -1, 12, 3, CTrillChunkData::kDefaultBasePitch},
      {529, {1, 0, 6, 2, 0x08, 0x80, 0x12, 0x00}, 1, 6, 2, 0x8801200},
      // A damaged voice reads as every voice.
      {529, {9, 0, 6, 0, 0x08, 0x80, 0x10, 0x00}, -1, 6, 0, 0x8801000},
  };
  for (const Case& c : cases) {
    CZidWriter w;
    w.BeginRecord(CTrillChunkData::kTag, 30);
    // The record is put together by hand because SaveRecord takes no version and writes the newest
    // form. Three ids and a zero byte come before the fields of the row; the third id, 7, is the
    // one GetStoredMarkerId(true) returns.
    for (uint32_t id : {5u, 6u, 7u}) w.WriteU32(id);
    w.WriteU8(0);
    for (uint8_t byte : c.payload) w.WriteU8(byte);
    w.EndRecord();
    ReadBack read(w, c.version);
    ASSERT_TRUE(read.ok) << c.version;
    auto* trill = read.Get<CTrillChunkData>(0);
    ASSERT_NE(trill, nullptr);
    EXPECT_EQ(trill->GetVoice(), c.voice) << c.version;
    EXPECT_EQ(trill->GetValue(), c.value) << c.version;
    EXPECT_EQ(trill->GetAccidental(), c.accidental) << c.version;
    EXPECT_EQ(trill->GetBasePitch(), c.base) << c.version;
    EXPECT_EQ(trill->GetStoredMarkerId(true), 7u);
    // Written back in the newest form, it reads the same.
    CZidWriter again;
    trill->SaveRecord(again);
    ReadBack back(again);
    ASSERT_TRUE(back.ok);
    auto* copy = back.Get<CTrillChunkData>(0);
    ASSERT_NE(copy, nullptr);
    // The stored value is compared, not GetValue: in the first row GetValue would be 8 whether 72
    // or 8 had been saved, so it could not show a lost high bit.
    EXPECT_EQ(copy->GetStoredValue(), trill->GetStoredValue());
    EXPECT_EQ(copy->GetAccidental(), trill->GetAccidental());
    EXPECT_EQ(copy->GetBasePitch(), trill->GetBasePitch());
    EXPECT_EQ(copy->GetVoice(), trill->GetVoice());
  }
}

TEST(TrillLine, TheSpeedComesFromTheOptionsAndOnlyItsLowBitsCount) {
  {
    SettingsScope options{{1030, 12}};
    // This trill is given no speed of its own, so the 12 can only come from option 1030, set for
    // the length of this block.
    EXPECT_EQ(CTrillChunkData(1).GetValue(), 12);
  }
  CTrillChunkData trill(1);
  // 72 is 64 + 8. GetValue leaves out the 64 and answers 8, while the stored value keeps the full
  // number for saving.
  trill.SetValue(72);
  EXPECT_EQ(trill.GetValue(), 8);
  EXPECT_EQ(trill.GetStoredValue(), 72);
}

TEST(TrillLine, OneVoiceAnchorsTheChordsOfItsSlotOnly) {
  ChordDocument d(2);
  CVerticalEventChunk* first = d.Column(0);
  CVerticalEventChunk* second = d.Column(1);
  // Both chords stand in the same column, so only the slot, the last argument, tells them apart: 0
  // for the lower, 1 for the upper.
  CStemChunk* lower = d.Chord(first, 4, {0x88002}, 0);
  CStemChunk* upper = d.Chord(first, 4, {0x88006}, 1);
  // Only the rest's place in the column matters here.
  (void)AddRest(*second, d.doc.NewObjectId(), 1);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x6000);
  ASSERT_NE(trill, nullptr);
  trill->SetVoice(1);
  // The rebuild follows the change of voice, before chords and segments are read, so that both
  // reflect voice 1.
  trill->RebuildSegments();
  EXPECT_EQ(trill->GetChords(), std::vector<CStemChunk*>{upper});
  EXPECT_EQ(upper->GetTrillLines(), std::vector<CTrillChunkData*>{trill});
  EXPECT_TRUE(lower->GetTrillLines().empty());
  EXPECT_TRUE(trill->StartsAtColumn(first));
  // The line's last column is that of its last anchored chord, not the place of the end marker.
  // The marker stands in the second measure, but that measure holds only a rest, so the line still
  // ends at the first column.
  EXPECT_TRUE(trill->EndsAtColumn(first));
  EXPECT_FALSE(trill->StartsAtColumn(second));
  // One segment for each of the two measures between the markers, even though the second has no
  // anchored chord.
  EXPECT_EQ(trill->GetSegments().size(), 2u);
  // Every voice; without an end marker up to the staff's end, no segments.
  trill->SetVoice(-1);
  CLongChunkEnd* end = trill->GetEndMarker();
  // The marker is in that measure, so it leaves it and is deleted.
  (void)end->Detach(end->GetMeasure(), true, nullptr);
  trill->RebuildSegments();
  // Lower and upper both count under voice -1. The rest lies in reach as well but is no chord, so
  // the count is two and not three.
  EXPECT_EQ(trill->GetChords().size(), 2u);
  EXPECT_TRUE(trill->GetSegments().empty());
  // A chord that goes leaves the line.
  (void)first->Detach(first->GetMeasure(), true, nullptr);
  // No rebuild stands between the detach and this check: removing the column has to unlink its
  // chords by itself, or the line would go on listing chords that have left the measure.
  EXPECT_TRUE(trill->GetChords().empty());
}

TEST(TrillLine, SpeedAndAccidentalChangeInOneStepEach) {
  ChordDocument d(2);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  ASSERT_NE(trill, nullptr);
  // A plain setter gives a known starting speed whatever the option says. The two Change calls
  // below record a step each, although the test opens no edit level around them.
  trill->SetValue(8);
  ASSERT_TRUE(trill->ChangeValue(d.Transaction(), 16));
  EXPECT_EQ(LastUndoLabel(d.History()), "Trill properties");
  EXPECT_EQ(trill->GetValue(), 16);
  ASSERT_TRUE(trill->ChangeAccidental(d.Transaction(), 2));
  EXPECT_EQ(LastUndoLabel(d.History()), "Change trill accidental");
  EXPECT_EQ(trill->GetAccidental(), 2);
  // Steps come off newest first: this one returns the accidental to 0, and the next returns the
  // speed to 8.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(trill->GetAccidental(), 0);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(trill->GetValue(), 8);
}

TEST(TrillLine, UndoingADeletionBringsEverySettingBack) {
  ChordDocument d(2);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  ASSERT_NE(trill, nullptr);
  // None of these setters takes a transaction, so no earlier undo step holds their values. The
  // deletion itself must record the full state for the undo to restore it.
  trill->SetValue(12);
  trill->SetAccidental(3);
  trill->SetVoice(2);
  trill->SetBasePitch(0x8801400);
  trill->SetHidden(true);
  // The id is kept because the trill is looked up afresh after the undo; the old pointer is not
  // used again once the deletion has run.
  const uint32_t id = trill->GetId();
  CStaff* staff = d.grid->GetStaff(0);
  EXPECT_TRUE(trill->DeleteUndoable(d.Transaction(), 0));
  EXPECT_EQ(LastUndoLabel(d.History()), "Delete trill");
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  ASSERT_TRUE(d.Undo());
  // The cast of a null result is null too, so the assertion below catches both a trill that is
  // absent and a span of another type.
  auto* back = dynamic_cast<CTrillChunkData*>(staff->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetValue(), 12);
  EXPECT_EQ(back->GetAccidental(), 3);
  EXPECT_EQ(back->GetVoice(), 2);
  EXPECT_EQ(back->GetBasePitch(), 0x8801400);
  EXPECT_TRUE(back->IsHidden());
  ASSERT_NE(back->GetStartMarker(), nullptr);
  EXPECT_EQ(back->GetStartMarker()->GetPosition(), 0x400);
}

TEST(TrillLine, SnapsOntoTheNearestColumnWithinOneSpacing) {
  ChordDocument d(2);
  CVerticalEventChunk* column = d.Column(0, 0x2000);
  // Only the chord's place in the column matters here.
  (void)d.Chord(column, 4, {0x88002}, 0);
  CMeasure* measure = d.Measure(0, 0);
  const int32_t spacing = measure->GetSpacingPosition();
  // With a spacing of 0 the near trill would start on the column already, and the test would say
  // nothing about the limit.
  ASSERT_GT(spacing, 0);
  // Near the column: both markers move around it.
  CTrillChunkData* near = MakeTrill(d, measure, 0x2000 - spacing, measure, 0x6000);
  ASSERT_NE(near, nullptr);
  near->SnapToColumn();
  // The markers end up one unit to each side of the column at 0x2000, which keeps the chord
  // between them. The end comes all the way from 0x6000.
  EXPECT_EQ(near->GetStartMarker()->GetPosition(), 0x1fff);
  EXPECT_EQ(near->GetEndMarker()->GetPosition(), 0x2001);
  // Farther than one spacing: the markers stay.
  CTrillChunkData* far = MakeTrill(d, measure, 0x2000 + spacing + 1, d.Measure(0, 1), 0x6000);
  ASSERT_NE(far, nullptr);
  far->SnapToColumn();
  EXPECT_EQ(far->GetStartMarker()->GetPosition(), 0x2000 + spacing + 1);
  EXPECT_EQ(far->GetEndMarker()->GetPosition(), 0x6000);
}

TEST(TrillLine, SegmentsAreHitByTheTrillAndAccidentalTools) {
  CTrillChunkData trill(1);
  CTrillChunk segment(2, &trill);
  const TDisplayItem item{};
  EXPECT_EQ(segment.GetToolId(), 16440u);
  EXPECT_TRUE(segment.HitTest(item, 0x10, 16418, 0));
  // The flag bit decides which tool may hit: 16440 is the segment's own tool id, yet with 0x10 it
  // misses, and with 0x40 it hits.
  EXPECT_FALSE(segment.HitTest(item, 0x10, 16440, 0));
  EXPECT_TRUE(segment.HitTest(item, 0x40, 16440, 0));
  // 16546 is the id that octave line segments report, so another line's tool does not hit a trill.
  EXPECT_FALSE(segment.HitTest(item, 0x40, 16546, 0));
  // With 1 as the last argument the segment is hit although neither a flag bit nor a tool is
  // given.
  EXPECT_TRUE(segment.HitTest(item, 0, 0, 1));
}

TEST(TrillLine, ThePartGivesEveryTrillOneSpeedAndTheStaffSnapsThem) {
  ChordDocument d(2);
  CVerticalEventChunk* column = d.Column(1, 0x3000);
  // Only the chord's place in the column matters here.
  (void)d.Chord(column, 4, {0x88002}, 0);
  CTrillChunkData* first = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  // The start is two units before the column at 0x3000, near enough for the snap below.
  CTrillChunkData* second = MakeTrill(d, d.Measure(0, 1), 0x3000 - 2, d.Measure(0, 1), 0x6000);
  ASSERT_TRUE(first && second);
  first->SetValue(8);
  second->SetValue(10);
  d.History().DeleteAll();
  {
    // The level joins the changes of both trills into one step, which is why a single Undo gives
    // back 8 and 10.
    CEditLevel level(d.Transaction(), 1);
    d.part->SetTrillValue(d.Transaction(), 20);
  }
  EXPECT_EQ(first->GetValue(), 20);
  EXPECT_EQ(second->GetValue(), 20);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(first->GetValue(), 8);
  EXPECT_EQ(second->GetValue(), 10);
  // The staff goes over its trills: the second is drawn around 0x3000, while the first, which ends
  // at 0x1000 of that bar and has no column near its start, keeps its place.
  d.grid->GetStaff(0)->RecomputeTrillsAndTuplets();
  EXPECT_EQ(second->GetStartMarker()->GetPosition(), 0x2fff);
  EXPECT_EQ(second->GetEndMarker()->GetPosition(), 0x3001);
  EXPECT_EQ(first->GetStartMarker()->GetPosition(), 0x400);
}

TEST(LineDrawing, SegmentsHandThePainterTheLinesFrameAndTheirWords) {
  ChordDocument d(2);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  CLongChunkData* ritenuto = nullptr;
  CLongChunkData* hairpin = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    ritenuto = CreateMarkedSpan(d.Transaction(), CAccelerandoChunkData::kTag, CAccelerandoChunkData::kRitenuto,
                                d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
    hairpin = CreateMarkedSpan(d.Transaction(), CHairpinChunkData::kTag, CDynamicsChunkData::kDecrescendo,
                               d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  }
  ASSERT_TRUE(trill && ritenuto && hairpin);
  trill->SetAccidental(2);
  trill->SetVoice(1);
  hairpin->SetProperty0(300);
  // The cast gives the braced list one element type; with a CTrillChunkData* among CLongChunkData*
  // the list's type could not be deduced.
  for (CLongChunkData* span : {static_cast<CLongChunkData*>(trill), ritenuto, hairpin}) {
    span->RebuildSegments();
    ASSERT_EQ(span->GetSegments().size(), 2u);
    // Fixed edges replace a real layout, so the numbers in the painter's calls can be worked out
    // by hand.
    for (CLongChunk* segment : span->GetSegments()) segment->SetExtent(100, 900);
    // The two lengths are how much of the line lies before and after the segment: the first has
    // 800 still to come, the second has 800 behind it.
    span->GetSegments()[0]->SetLengths(0, 800);
    span->GetSegments()[1]->SetLengths(800, 0);
  }
  RecordingScorePainter painter;
  for (CLongChunk* segment : trill->GetSegments()) segment->Draw(painter, nullptr, 0, 0);
  const int32_t s = d.Measure(0, 0)->GetLayoutLineDistance();
  // The whole line's right end as seen from the first segment: its edge 900, the 800 that follow
  // and nine eighths of a line distance. The product is taken before the division, as the integer
  // result depends on that order.
  const std::string end = std::to_string(900 + 800 + s * 9 / 8);
  const std::string base = std::to_string(CTrillChunkData::kDefaultBasePitch);
  // Both calls describe the whole line and clip it to 100 to 900. The second segment starts it at
  // 100 - 800 = -700 and ends it at its own edge, 900. The 1 in PushColor is the trill's voice.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"PushColor 0 1 0", "Trill 1 100 100 900 " + end + " " + base + " 2",
                                                     "PopColor 1", "PushColor 0 1 0",
                                                     "Trill 0 -700 100 900 900 " + base + " 2",
                                                     "PopColor 1"}));
  painter.calls.clear();
  ritenuto->GetSegments()[0]->Draw(painter, nullptr, 0, 0);
  ritenuto->SetName("allarg.");
  ritenuto->GetSegments()[0]->Draw(painter, nullptr, 0, 0);
  hairpin->GetSegments()[0]->Draw(painter, nullptr, 0, 0);
  // Three draws of three calls each, push, line and pop, so the lines themselves are at 1, 4 and
  // 7.
  ASSERT_EQ(painter.calls.size(), 9u);
  // rfind with position 0 tests for a prefix; the rest of the call depends on the layout and is
  // left open.
  EXPECT_EQ(painter.calls[1].rfind("TempoChangeSpan 100 " + std::to_string(CAccelerandoChunkData::kDefaultBasePitch) +
                                       " 9 0 1 100 100 900 ",
                                   0),
            0u)
      << painter.calls[1];
  // Once the line has a name, the same segment is drawn as text instead of as a tempo change.
  EXPECT_EQ(painter.calls[4].rfind("TempoTextSpan 'allarg.' 100 ", 0), 0u) << painter.calls[4];
  const int32_t hairpinBase = hairpin->GetBasePitch();
  EXPECT_EQ(painter.calls[7].rfind("Hairpin 100 100 900 ", 0), 0u) << painter.calls[7];
  // The 300 set above opens the hairpin by that much to either side of its base pitch.
  EXPECT_NE(painter.calls[7].find(" 0 " + std::to_string(hairpinBase + 300) + " " + std::to_string(hairpinBase - 300)),
            std::string::npos)
      << painter.calls[7];
}

TEST(LinePaste, APastedLineKeepsItsSettingsAndAnEndPushedPastTheBarMovesOn) {
  ChordDocument d(3);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  CLongChunkData* ritenuto = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    ritenuto = CreateMarkedSpan(d.Transaction(), CAccelerandoChunkData::kTag, CAccelerandoChunkData::kRitenuto,
                                d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  }
  ASSERT_TRUE(trill && ritenuto);
  trill->SetValue(20);
  trill->SetVoice(2);
  trill->SetAccidental(3);
  auto* line = dynamic_cast<CAccelerandoChunkData*>(ritenuto);
  line->SetBeginValue(90);
  line->SetName("allarg.");
  CPasteAssociationsMap map;
  // Bar 0 of the source is mapped to bar 1, so a copied marker starts from there before the offset
  // is added.
  map.AssociatePosition(d.Measure(0, 0)->GetId(), 0, d.Measure(0, 1));
  CTrillChunkData* trillCopy = nullptr;
  CAccelerandoChunkData* lineCopy = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    // A bar is 0x8000 long. The start goes to 0x1000 + 0x2000 = 0x3000 of bar 1, and the end to
    // 0x7000 + 0x2000 = 0x9000, which is past the bar.
    trillCopy = trill->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map, 0x2000);
    // With offset 0 the end stays at 0x7000, so this copy lies wholly in bar 1.
    lineCopy = line->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map, 0);
  }
  ASSERT_TRUE(trillCopy && lineCopy);
  // The copy is entered in the map under its source's id, where later steps of a paste can find
  // it.
  EXPECT_EQ(map.Find(trill->GetId()), trillCopy);
  // The end at 0x9000 lies in the next bar at 0x1000.
  EXPECT_EQ(trillCopy->GetStartMarker()->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(trillCopy->GetStartMarker()->GetPosition(), 0x3000);
  EXPECT_EQ(trillCopy->GetEndMarker()->GetMeasure(), d.Measure(0, 2));
  EXPECT_EQ(trillCopy->GetEndMarker()->GetPosition(), 0x1000);
  // Voice, speed and accidental come along.
  EXPECT_EQ(trillCopy->GetValue(), 20);
  EXPECT_EQ(trillCopy->GetVoice(), 2);
  EXPECT_EQ(trillCopy->GetAccidental(), 3);
  EXPECT_EQ(lineCopy->GetKind(), CAccelerandoChunkData::kRitenuto);
  EXPECT_EQ(lineCopy->GetBeginValue(), 90);
  EXPECT_EQ(lineCopy->GetName(), "allarg.");
  EXPECT_EQ(lineCopy->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
  // Undone, both copies go.
  const uint32_t trillId = trillCopy->GetId();
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.grid->GetStaff(0)->FindSpanById(trillId), nullptr);
}

TEST(LineMarkers, ChordsTakeTheMarkersOfTheLinesAnchoredAtThemAlong) {
  ChordDocument d(2);
  CStemChunk* first = d.Chord(d.Column(0, 0x2000), 4, {0x88002}, 0);
  CStemChunk* last = d.Chord(d.Column(0, 0x4000), 4, {0x88004}, 0);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x1000);
  ASSERT_NE(trill, nullptr);
  trill->RebuildSegments();
  // Both chords lie between the markers, which makes the later one, at 0x4000, the chord where the
  // line ends.
  ASSERT_EQ(trill->GetChords().size(), 2u);
  d.History().DeleteAll();
  // The end lies in another measure: only force moves it.
  last->MoveSpanEnds(d.Transaction(), 0x5000, false, false);
  EXPECT_EQ(trill->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
  {
    CEditLevel level(d.Transaction(), 1);
    // Forced, the end marker changes measure as well as position: it leaves bar 1 and lands at
    // 0x5000 of bar 0.
    last->MoveSpanEnds(d.Transaction(), 0x5000, true, false);
  }
  EXPECT_EQ(trill->GetEndMarker()->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(trill->GetEndMarker()->GetPosition(), 0x5000);
  // The first chord's column is not where the line ends.
  first->MoveSpanEnds(d.Transaction(), 0x4800, true, false);
  EXPECT_EQ(trill->GetEndMarker()->GetPosition(), 0x5000);
  // With keep a start already before the position stays.
  first->MoveSpanStarts(d.Transaction(), 0x1800, false, true);
  EXPECT_EQ(trill->GetStartMarker()->GetPosition(), 0x1000);
  {
    CEditLevel level(d.Transaction(), 1);
    first->MoveSpanStarts(d.Transaction(), 0x1800, false, false);
  }
  EXPECT_EQ(trill->GetStartMarker()->GetPosition(), 0x1800);
  // Two undos bring back both markers, so the three calls that moved nothing have left no step of
  // their own.
  ASSERT_TRUE(d.Undo());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(trill->GetStartMarker()->GetPosition(), 0x1000);
  EXPECT_EQ(trill->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(trill->GetEndMarker()->GetPosition(), 0x1000);
}

TEST(OctaveLines, NestedLinesAddUpAndADeletionComesBackWhole) {
  ChordDocument d(2);
  CStemChunk* chord = d.Chord(d.Column(0, 0x2000), 4, {0x88002}, 0);
  CAll8ChunkData* outer = nullptr;
  CAll8ChunkData* inner = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    outer = CreateOctaveLineSpan(d.Transaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x1000, 5);
    inner = CreateOctaveLineSpan(d.Transaction(), d.Measure(0, 0), 0x1800, d.Measure(0, 0), 0x3000, 5);
  }
  ASSERT_TRUE(outer && inner);
  outer->RebuildSegments();
  inner->RebuildSegments();
  // The chord at 0x2000 lies inside both lines, and each raises it by one octave.
  EXPECT_EQ(chord->GetOctaveShift(), 2);
  // The inner line now counts -1 against the outer +1. No relink is needed, because the kind does
  // not alter which chords are anchored.
  inner->SetKind(CAll8ChunkData::kOttavaBassa);
  EXPECT_EQ(chord->GetOctaveShift(), 0);
  // Another voice's line leaves the chord.
  inner->SetVoice(1);
  // The voice does alter the anchors, so the links are renewed before the shift is read. The chord
  // is in slot 0 and drops out of the inner line, leaving the outer +1.
  inner->RelinkAnchors();
  EXPECT_EQ(chord->GetOctaveShift(), 1);

  RecordingScorePainter painter;
  outer->GetSegments().front()->Draw(painter, nullptr, 0, 0);
  ASSERT_EQ(painter.calls.size(), 3u);
  EXPECT_EQ(painter.calls[1].rfind("OctaveLine 1 ", 0), 0u) << painter.calls[1];
  EXPECT_NE(painter.calls[1].find(" 1 " + std::to_string(CAll8ChunkData::kDefaultBasePitch)), std::string::npos);
  EXPECT_EQ(outer->GetSegments().front()->GetToolId(), 16546u);

  outer->SetBasePitch(0x8801600);
  const uint32_t id = outer->GetId();
  d.History().DeleteAll();
  EXPECT_TRUE(outer->DeleteUndoable(d.Transaction(), 0));
  EXPECT_EQ(LastUndoLabel(d.History()), "Delete ottava alto");
  // The inner line is still there but belongs to voice 1, so nothing shifts this chord any more.
  EXPECT_EQ(chord->GetOctaveShift(), 0);
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CAll8ChunkData*>(d.grid->GetStaff(0)->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBasePitch(), 0x8801600);
  ASSERT_NE(back->GetEndMarker(), nullptr);
  back->RebuildSegments();
  EXPECT_EQ(chord->GetOctaveShift(), 1);
}

TEST(LineDrawing, ALineIsHitAroundItsBasePitchOverItsSegment) {
  ChordDocument d(2);
  CTrillChunkData* trill = MakeTrill(d, d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  ASSERT_NE(trill, nullptr);
  trill->SetBasePitch(0x8801400);
  trill->RebuildSegments();
  ASSERT_EQ(trill->GetSegments().size(), 2u);
  CLongChunk* first = trill->GetSegments().front();
  first->SetExtent(100, 900);
  TDisplayItemPool pool;
  std::vector<int32_t> items;
  // The offset 50 moves the edges 100 and 900 to 150 and 950. Top and bottom are not moved by the
  // 600: they stay in pitch units, 256 to either side of the base pitch.
  first->CreateDisplayItems(pool, 50, 600, items);
  ASSERT_EQ(items.size(), 1u);
  const TDisplayItem* item = pool.Get(items.front());
  EXPECT_EQ(item->left, 150);
  // Not the last segment: no end extension.
  EXPECT_EQ(item->right, 950);
  EXPECT_EQ(item->top, 0x8801400 - 256);
  EXPECT_EQ(item->bottom, 0x8801400 + 256);
  EXPECT_EQ(item->chunk, first);
  // The pool is declared after the document and so is destroyed before it; the segment clears its
  // items while the pool still exists.
  first->ClearDrawItems();
}
