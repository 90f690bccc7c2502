/*
 * Checks tuplets from their numbers and records up to their bracket, their undo steps and their
 * pasted copies. A small document supplies bars, columns and chords; CreateTupletSpan sets a start
 * and an end marker, and the chords and rests between them that match the tuplet's voice become
 * its anchors. Plain setters for voice and numbers are followed by RelinkAnchors before anchors or
 * durations are read. Setup mostly runs through a direct transaction, while edits meant to be
 * undone go through the document's own. After an undone deletion the tuplet is looked up again by
 * its id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/TupletChunk.h"
#include "notation/BeamChunkData.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/LongChunkEnd.h"
#include "notation/TupletChunkData.h"
#include "../score/RecordingScorePainter.h"
#include "score/file/ZidLoadContext.h"
#include "score/model/Part.h"

namespace {

// Chords and rests in columns of one bar (or more), and tuplets over them.
struct TupletDocument : ChordDocument {
  explicit TupletDocument(int32_t bars = 1) : ChordDocument(bars) {}
  CStaff* Staff() { return grid->GetStaff(0); }
  // Code 5 is an eighth. A head such as 0x88004 corresponds to the height 0x8800400, so one step
  // of the head is 256 in height units. The slot is the voice that a tuplet's filter compares.
  CStemChunk* ChordAt(int32_t bar, int32_t position, int32_t code, std::initializer_list<int32_t> heads,
                      int32_t slot = 0) {
    return Chord(Column(bar, position), code, heads, slot);
  }
};

// Only the reader is told the version; the payload is written in the current form. An older layout
// therefore cannot be had from here, and the test for version 513 builds its bytes by hand.
void WriteAndRead(const CTupletChunkData& tuplet, uint16_t version, CTupletChunkData& into) {
  CZidWriter writer;
  tuplet.WritePayload(writer);
  ReaderOver reader(writer.GetBytes(), version);
  TZidLoadContext context;
  into.ReadPayload(reader, context);
}

}  // namespace

TEST(Tuplet, ANewTupletIsATripletOfEveryVoiceAndCompleteWithoutMarkers) {
  CTupletChunkData tuplet(7);
  EXPECT_EQ(tuplet.GetActual(), 3);
  EXPECT_EQ(tuplet.GetNormal(), 2);
  EXPECT_EQ(tuplet.GetText(), "3");
  EXPECT_EQ(tuplet.GetVoice(), -1);
  EXPECT_EQ(tuplet.GetHeight(0), 0x8801000);
  EXPECT_EQ(tuplet.GetHeight(1), 0x8801000);
  // There are two heights, 0 for the start and 1 for the end; an index beyond them answers 0.
  EXPECT_EQ(tuplet.GetHeight(2), 0);
  EXPECT_TRUE(tuplet.IsComplete());
  EXPECT_EQ(tuplet.GetStartMarker(), nullptr);
  EXPECT_EQ(tuplet.GetPaletteTool(), 16499u);
}

TEST(Tuplet, StandardNumbersAndTexts) {
  struct Case {
    int32_t actual, normal;
    const char* text;
    uint32_t tool;
  };
  // The text is the bare number when the second number is the usual partner: 7 against 4 is "7",
  // but 7 against 2 is "7:2". Both unusual ratios here share the tool 16503.
  const Case texts[] = {{2, 3, "2", 16498}, {3, 2, "3", 16499}, {4, 3, "4", 16500}, {5, 4, "5", 16501},
                        {6, 4, "6", 16502}, {7, 4, "7", 16561}, {7, 2, "7:2", 16503}, {3, 4, "3:4", 16503}};
  for (const Case& c : texts) {
    EXPECT_EQ(CTupletChunkData::StandardTupletText(c.actual, c.normal), c.text);
    CTupletChunkData tuplet(1);
    tuplet.SetNumbers(c.actual, c.normal, c.text);
    EXPECT_EQ(tuplet.GetPaletteTool(), c.tool) << c.text;
  }
  const std::pair<int32_t, int32_t> standard[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4},
                                                  {7, 4}, {8, 12}, {9, 12}, {10, 12}};
  for (int32_t type = 2; type <= 10; ++type) {
    CTupletChunkData tuplet(1);
    tuplet.SetStandardNumbers(type);
    // The types start at 2, so type 2 is found at index 0 and type 10 at index 8.
    EXPECT_EQ(tuplet.GetActual(), standard[type - 2].first);
    EXPECT_EQ(tuplet.GetNormal(), standard[type - 2].second);
    EXPECT_EQ(tuplet.GetText(), std::to_string(type));
  }
  CTupletChunkData unchanged(1);
  // 11 and 1 lie just outside the range 2 to 10, and both calls leave the triplet as it was.
  unchanged.SetStandardNumbers(11);
  unchanged.SetStandardNumbers(1);
  EXPECT_EQ(unchanged.GetActual(), 3);
}

TEST(Tuplet, RecordRoundTripsAndOlderVersionsTakeDefaults) {
  CTupletChunkData tuplet(1);
  tuplet.SetNumbers(5, 4, "5 \xe9");  // a Western text survives the UTF-8 field
  tuplet.SetVoice(2);
  tuplet.SetHeight(0, 0x8800200);
  tuplet.SetHeight(1, 0x8800300);
  CTupletChunkData same(2);
  WriteAndRead(tuplet, kZidCurrentVersion, same);
  EXPECT_EQ(same.GetActual(), 5);
  EXPECT_EQ(same.GetNormal(), 4);
  EXPECT_EQ(same.GetText(), "5 \xe9");
  EXPECT_EQ(same.GetVoice(), 2);
  EXPECT_EQ(same.GetHeight(0), 0x8800200);
  EXPECT_EQ(same.GetHeight(1), 0x8800300);

  // Version 513: no voice, no heights.
  CZidWriter old;
  CTupletChunkData plain(3);
  // The qualified call writes only the fields of the base class, bypassing the tuplet's own
  // override, so that the old tuplet fields can follow by hand. Of the two numbers, the second is
  // the one read as the actual count.
  plain.CLongChunkData::WritePayload(old);
  old.WriteU16(2);
  old.WriteU16(3);
  // Files of this age store texts without an encoding byte.
  old.WriteU16(1);
  old.WriteU8('3');
  ReaderOver reader(old.GetBytes(), 513);
  TZidLoadContext context;
  CTupletChunkData read(4);
  // Values unlike the defaults are set first, so the check shows that reading an old record resets
  // height and voice and does not merely leave them alone.
  read.SetHeight(0, 5);
  read.SetVoice(1);
  read.ReadPayload(reader, context);
  // The reader must not ask for the voice and the heights that this version lacks, or it would run
  // past the end of the bytes.
  EXPECT_FALSE(reader.HasOverrun());
  EXPECT_EQ(read.GetVoice(), -1);
  EXPECT_EQ(read.GetHeight(0), 0x8801000);
  EXPECT_EQ(read.GetHeight(1), 0x8801000);
  EXPECT_EQ(read.GetActual(), 3);

  // A voice byte out of range reads as every voice.
  for (int32_t bad : {4, 100, -2}) {
    CTupletChunkData damaged(5);
    damaged.SetVoice(0);
    CZidWriter writer;
    tuplet.WritePayload(writer);
    std::vector<uint8_t> bytes = writer.GetBytes();
    // Three ids of four bytes and one flag byte take up 0 to 12, so the voice is at 13. The -2
    // becomes the byte 254.
    bytes[13] = static_cast<uint8_t>(bad);  // after staff, markers and hidden flag
    ReaderOver damagedReader(bytes, kZidCurrentVersion);
    damaged.ReadPayload(damagedReader, context);
    // The voice was 0 before the read and 2 in the record, so -1 can only come from the range
    // check.
    EXPECT_EQ(damaged.GetVoice(), -1) << bad;
  }
}

TEST(Tuplet, AnchorsFollowTheMarkersAndTheVoiceAndScaleTheDurations) {
  TupletDocument d(2);
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x4000, 5, {0x88006});
  CStemChunk* other = d.Chord(b->GetColumn(), 5, {0x88001}, 1);
  auto* rest = AddRest(*d.Column(0, 0x6000), d.doc.NewObjectId(), 0, 5);
  CStemChunk* after = d.ChordAt(1, 0x2000, 5, {0x88004});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x1000);
  ASSERT_NE(tuplet, nullptr);
  EXPECT_EQ(tuplet->GetStaff(), d.Staff());
  ASSERT_NE(tuplet->GetStartMarker(), nullptr);
  EXPECT_EQ(tuplet->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
  // The anchors are in order of column and, within a column, of slot: b in slot 0 comes before
  // other in slot 1. The chord in bar 1 is at 0x2000, past the end marker at 0x1000, and stays
  // out.
  EXPECT_EQ(tuplet->GetChunks(), (std::vector<CDurationChunk*>{a, b, other, rest}));
  EXPECT_EQ(after->GetTupletCount(), 0);
  tuplet->SetVoice(0);
  tuplet->RelinkAnchors();
  EXPECT_EQ(tuplet->GetChunks(), (std::vector<CDurationChunk*>{a, b, rest}));
  EXPECT_EQ(other->GetTupletCount(), 0);
  EXPECT_EQ(tuplet->GetNextAnchor(a), b);
  EXPECT_EQ(tuplet->GetPrevAnchor(a), nullptr);
  EXPECT_EQ(tuplet->GetLastAnchor(), rest);
  // Two characters for each anchor in turn: E0 for either chord and e0 for the rest.
  EXPECT_EQ(tuplet->RhythmSignature(), "E0E0e0");

  // Nested 3:2 and 5:4: the chord's eighth takes 2/3 and then 4/5.
  CTupletChunkData* inner = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x3000);
  inner->SetNumbers(5, 4, "5");
  inner->RelinkAnchors();
  EXPECT_EQ(a->GetTupletCount(), 2);
  // 21504 * 2 / 3 is 14336, and 14336 * 4 / 5 is 11468 with the fraction dropped. The expected
  // value divides after each ratio, in the order outer, inner.
  EXPECT_EQ(a->GetDuration(true), 21504 * 2 / 3 * 4 / 5);
  EXPECT_EQ(b->GetDuration(true), 21504 * 2 / 3);

  // Beams: aligned when the anchored chords are one beam's chords.
  CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), d.Staff());
  beam->AddStem(a);
  CBeamChunkData* found = nullptr;
  // Only one of the two anchored chords is in the beam so far, which is not enough.
  EXPECT_FALSE(tuplet->IsAlignedWithBeam(true, &found));
  beam->AddStem(b);
  // With true the rest at the end is passed over, and the beam is handed back through the second
  // argument. That argument may be null, as the last call shows.
  EXPECT_TRUE(tuplet->IsAlignedWithBeam(true, &found));
  EXPECT_EQ(found, beam);
  EXPECT_FALSE(tuplet->IsAlignedWithBeam(false, nullptr));  // the rest ends it
}

TEST(Tuplet, HeightsPlaceThemselvesAboveOrBelowTheNotes) {
  TupletDocument d;
  d.ChordAt(0, 0x2000, 4, {0x88008});
  d.ChordAt(0, 0x4000, 4, {0x87ffa});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  // Below: six steps under the lowest bottom.
  tuplet->SetHeight(0, 0x8800000);
  tuplet->SetHeight(1, 0x8800000);
  tuplet->AutoPlaceHeights(DirectTransaction());
  // The lowest head, 0x87ffa, has its bottom at 0x87ffa00; six steps of 256 are 1536, which gives
  // 0x87ff400.
  EXPECT_EQ(tuplet->GetHeight(0), 0x87ffa00 - 1536);
  EXPECT_EQ(tuplet->GetHeight(1), 0x87ffa00 - 1536);
  // Above: three steps over the highest top (a stem's end), undoable.
  tuplet->SetHeight(0, 0x8801000);
  tuplet->SetHeight(1, 0x8801000);
  d.Transaction().Begin(0);
  tuplet->AutoPlaceHeights(d.Undoable());
  d.Transaction().End();
  // The stem ends 1792, or seven steps, over the head at 0x8800800, and three more steps are 768,
  // so the bracket stands at 0x8801200.
  EXPECT_EQ(tuplet->GetHeight(0), 0x8800800 + 1792 + 768);
  EXPECT_EQ(tuplet->GetHeight(1), 0x8800800 + 1792 + 768);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(tuplet->GetHeight(0), 0x8801000);
  EXPECT_EQ(tuplet->GetHeight(1), 0x8801000);
}

TEST(Tuplet, ABracketBelowNotesWhoseLowestExtentIsHighStaysUnderTheStaff) {
  TupletDocument d;
  d.ChordAt(0, 0x2000, 4, {0x88000});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  tuplet->SetHeight(0, 0x8800000);
  tuplet->SetHeight(1, 0x8800000);
  tuplet->AutoPlaceHeights(DirectTransaction());
  // Six steps under the head at 0x8800000 would be 0x87ffa00. The result is lower, at 0x87ff700,
  // which acts as the highest place for a bracket below the notes.
  EXPECT_EQ(tuplet->GetHeight(0), 0x87ff700);
  EXPECT_EQ(tuplet->GetHeight(1), 0x87ff700);
}

TEST(Tuplet, ChangesAndDeletionUndoToTheSameTuplet) {
  TupletDocument d;
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  const uint32_t id = tuplet->GetId();
  // Begin and End enclose both changes, so one Undo takes back the numbers and the height
  // together.
  d.Transaction().Begin(0);
  tuplet->ChangeNumbers(d.Undoable(), 7, 4, "7");
  tuplet->ChangeHeight(d.Undoable(), 1, 0x8800500);
  d.Transaction().End();
  EXPECT_EQ(tuplet->GetText(), "7");
  EXPECT_EQ(tuplet->GetHeight(1), 0x8800500);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(tuplet->GetActual(), 3);
  EXPECT_EQ(tuplet->GetHeight(1), 0x8801000);
  // The redo brings the changed numbers and height back, so that the deletion below has something
  // other than the defaults to restore.
  ASSERT_TRUE(d.Redo());

  tuplet->SetVoice(0);
  tuplet->RelinkAnchors();
  EXPECT_TRUE(tuplet->DeleteUndoable(d.Undoable(), 0));
  EXPECT_EQ(d.Staff()->FindSpanById(id), nullptr);
  EXPECT_EQ(a->GetTupletCount(), 0);
  // The markers are chunks of the measure themselves; a deletion that took only the tuplet out of
  // the staff would leave them behind here.
  for (const CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    EXPECT_EQ(dynamic_cast<const CLongChunkEnd*>(chunk), nullptr);
  }
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CTupletChunkData*>(d.Staff()->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  back->RelinkAnchors();
  EXPECT_EQ(back->GetText(), "7");
  EXPECT_EQ(back->GetVoice(), 0);
  EXPECT_EQ(back->GetHeight(1), 0x8800500);
  ASSERT_NE(back->GetStartMarker(), nullptr);
  ASSERT_NE(back->GetEndMarker(), nullptr);
  EXPECT_EQ(back->GetChunks(), (std::vector<CDurationChunk*>{a}));
}

TEST(Tuplet, DraggingAnEndInTheLevelStylesMovesBothHeights) {
  TupletDocument d;
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  IPropertiesOwner* options = d.grid->GetStaff(0)->GetPart()->GetDocumentProperties();
  ASSERT_NE(options, nullptr);
  // The option has to be declared before the loop below can set it; every later SetPropInt is
  // asserted for that reason.
  options->DeclareInt(CTupletChunkData::kAngleOption, false, CTupletChunkData::kFlat);
  struct Case {
    int32_t style, handle;
    int32_t start, end;
  };
  // Handle 1 drags the start and handle 2 the end. Flat and none keep the bracket level, so either
  // handle moves both heights to 0x8800400; beamed and round move only the height that is dragged.
  const Case cases[] = {{CTupletChunkData::kFlat, 2, 0x8800400, 0x8800400},
                        {CTupletChunkData::kNone, 1, 0x8800400, 0x8800400},
                        {CTupletChunkData::kBeamed, 2, 0x8801000, 0x8800400},
                        {CTupletChunkData::kRound, 1, 0x8800400, 0x8801000}};
  for (const Case& c : cases) {
    ASSERT_TRUE(options->SetPropInt(CTupletChunkData::kAngleOption, c.style));
    tuplet->SetHeight(0, 0x8801000);
    tuplet->SetHeight(1, 0x8801000);
    d.Transaction().Begin(0);
    tuplet->DragHeight(d.Undoable(), c.handle, 0x8800400);
    d.Transaction().End();
    EXPECT_EQ(tuplet->GetHeight(0), c.start) << c.style;
    EXPECT_EQ(tuplet->GetHeight(1), c.end) << c.style;
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(tuplet->GetHeight(0), 0x8801000);
    EXPECT_EQ(tuplet->GetHeight(1), 0x8801000);
  }

  // The level styles draw the end at the start height.
  tuplet->SetHeight(1, 0x8800200);
  RecordingScorePainter painter;
  for (int32_t style : {CTupletChunkData::kFlat, CTupletChunkData::kBeamed}) {
    ASSERT_TRUE(options->SetPropInt(CTupletChunkData::kAngleOption, style));
    tuplet->DrawBracket(painter, -10, 0, 100, 250, 8);
  }
  EXPECT_EQ(painter.calls, (std::vector<std::string>{
                               "PushColor 8 -1 0", "Tuplet 3 -10 142610432 0 100 250 142610432 0 0 0", "PopColor 1",
                               "PushColor 8 -1 0", "Tuplet 3 -10 142610432 0 100 250 142606848 1 0 0", "PopColor 1"}));
}

TEST(Tuplet, AligningToBeamsStretchesOverABeamAndLeavesABeamItOnlyTouches) {
  TupletDocument d;
  std::vector<CStemChunk*> c;
  for (int32_t i = 0; i < 7; ++i) c.push_back(d.ChordAt(0, 0x1000 + i * 0x1000, 5, {0x88004}));
  CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), d.Staff());
  for (int32_t i = 0; i < 4; ++i) beam->AddStem(c[static_cast<size_t>(i)]);
  CBeamChunkData* next = CreateBeamSpan(DirectTransaction(), d.Staff());
  for (int32_t i = 4; i < 7; ++i) next->AddStem(c[static_cast<size_t>(i)]);

  // Over the second and third chord of a beam of four: the whole beam.
  CTupletChunkData* inner = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1800, d.Measure(0, 0), 0x3800);
  ASSERT_EQ(inner->GetChunks().size(), 2u);
  inner->AlignToBeams();
  EXPECT_EQ(inner->GetChunks(), (std::vector<CDurationChunk*>{c[0], c[1], c[2], c[3]}));
  // Aligning also narrows the tuplet from every voice to that of its chords and places both
  // heights anew, level with each other.
  EXPECT_EQ(inner->GetVoice(), 0);
  EXPECT_EQ(inner->GetHeight(0), inner->GetHeight(1));
  EXPECT_NE(inner->GetHeight(0), 0x8801000);

  // Ending on the first chord of a beam of three: the tuplet stops before it.
  TupletDocument e;
  std::vector<CStemChunk*> u;
  for (int32_t i = 0; i < 5; ++i) u.push_back(e.ChordAt(0, 0x1000 + i * 0x1000, 5, {0x88004}));
  CBeamChunkData* three = CreateBeamSpan(DirectTransaction(), e.Staff());
  for (size_t i = 2; i < 5; ++i) three->AddStem(u[i]);
  // A column exactly at a marker's position still belongs to the tuplet, so the end at 0x3000
  // takes in u[2], the beam's first chord.
  CTupletChunkData* touching = CreateTupletSpan(DirectTransaction(), e.Measure(0, 0), 0x1000, e.Measure(0, 0), 0x3000);
  ASSERT_EQ(touching->GetLastAnchor(), u[2]);
  touching->AlignToBeams();
  EXPECT_EQ(touching->GetChunks(), (std::vector<CDurationChunk*>{u[0], u[1]}));
  // The end marker moves back from 0x3000 to the column of u[1], which is included for the same
  // reason.
  EXPECT_EQ(touching->GetEndMarker()->GetPosition(), u[1]->GetColumn()->GetPosition());
}

TEST(Tuplet, InsertedInOneStepItComesAndGoesWithItsMarkers) {
  TupletDocument d;
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  d.Transaction().Begin(44081);
  CTupletChunkData* tuplet = CreateTupletSpan(d.Undoable(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  d.Transaction().End();
  ASSERT_NE(tuplet, nullptr);
  const uint32_t id = tuplet->GetId();
  EXPECT_EQ(tuplet->GetChunks(), (std::vector<CDurationChunk*>{a}));
  // The tuplet and its two markers make up one step, not three.
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Staff()->FindSpanById(id), nullptr);
  EXPECT_EQ(a->GetTupletCount(), 0);
  // Only the column with the chord is left in the measure; a marker that stayed would raise the
  // count.
  EXPECT_EQ(d.Measure(0, 0)->GetChunks().size(), 1u);
  ASSERT_TRUE(d.Redo());
  auto* back = dynamic_cast<CTupletChunkData*>(d.Staff()->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  back->RelinkAnchors();
  EXPECT_EQ(back->GetChunks(), (std::vector<CDurationChunk*>{a}));
  EXPECT_EQ(back->GetEndMarker()->GetPosition(), 0x7000);
}

TEST(Tuplet, ItsSegmentsDrawTheBracketAndItsEndHandlesMoveHeightAndMarker) {
  // The pool is declared before the document and so outlives it, and with it the segments that
  // took handles from it.
  TNudgeHandlePool pool;
  TupletDocument d(2);
  d.ChordAt(0, 0x2000, 5, {0x88004});
  d.grid->GetStaff(0)->GetPart()->GetDocumentProperties()->DeclareInt(CTupletChunkData::kAngleOption, false,
                                                                       CTupletChunkData::kFlat);
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x3000);
  ASSERT_NE(tuplet, nullptr);
  // The tuplet knows its markers, and they know it.
  EXPECT_EQ(tuplet->GetStartMarker()->GetSpan(), tuplet);
  EXPECT_EQ(tuplet->GetEndMarker()->GetSpan(), tuplet);
  const auto& segments = tuplet->GetSegments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1]->GetTag(), MakeTag("tup~"));
  EXPECT_EQ(segments[0]->GetToolId(), 16499u);

  // Each part draws the whole bracket unrolled, clipped to its own extent.
  const int32_t s = d.Measure(0, 1)->GetLayoutLineDistance();
  RecordingScorePainter painter;
  segments[1]->Draw(painter, nullptr, 8, 0);
  ASSERT_EQ(painter.calls.size(), 3u);
  const CLongChunk* last = segments[1];
  // Seen from the last bar, the bracket begins left of the segment's origin, which is why the
  // unrolled length is negated. The clip runs from 0 to the segment's right edge, and 142610432 is
  // the default height 0x8801000.
  EXPECT_EQ(painter.calls[1], "Tuplet 3 " + std::to_string(-last->GetUnrolledLeft(s)) + " 142610432 0 " +
                                  std::to_string(last->GetRightX()) + " " +
                                  std::to_string(last->GetRightX() + last->GetUnrolledRight(s)) +
                                  " 142610432 0 0 0");

  std::vector<int32_t> taken;
  for (CLongChunk* segment : segments) segment->CreateNudgeHandles(pool, taken, nullptr);
  // The line has two segments but no handle between them: the first offers only the bracket's
  // start, the last only its end.
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(pool.Get(taken[0])->key, CTupletChunk::kHandleBracketStart);
  EXPECT_EQ(pool.Get(taken[1])->key, CTupletChunk::kHandleBracketEnd);
  // The end dragged to the middle of its bar, lower: in the flat style the
  // whole bracket goes down.
  const int32_t w = d.Measure(0, 1)->GetColumnContentWidth();
  {
    CEditLevel level(d.Transaction(), 1);
    // One drag sets the height and moves the marker. Both happen inside one level, so the single
    // Undo below restores them together.
    segments[1]->Drag(*pool.Get(taken[1]), w / 2, 0x8800400, d.Transaction());
  }
  EXPECT_EQ(tuplet->GetHeight(CTupletChunkData::kStartHeight), 0x8800400);
  EXPECT_EQ(tuplet->GetHeight(CTupletChunkData::kEndHeight), 0x8800400);
  // The new position depends on the width of the bar's contents, so the test only asks that the
  // marker has moved.
  EXPECT_NE(tuplet->GetEndMarker()->GetPosition(), 0x3000);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(tuplet->GetHeight(CTupletChunkData::kStartHeight), 0x8801000);
  EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), 0x3000);
}

TEST(Tuplet, DeletingAMarkerDeletesTheTupletAndUndoLinksThemAgain) {
  TupletDocument d;
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  const uint32_t id = tuplet->GetId();
  {
    CEditLevel level(d.Transaction(), 1);
    // The deletion begins at a marker and has to take the tuplet and its links to the chords with
    // it, since a tuplet with one end has no range.
    EXPECT_TRUE(tuplet->GetEndMarker()->Delete(d.Transaction(), 0));
  }
  EXPECT_EQ(d.Staff()->FindSpanById(id), nullptr);
  EXPECT_EQ(a->GetTupletCount(), 0);
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CTupletChunkData*>(d.Staff()->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->GetEndMarker(), nullptr);
  EXPECT_EQ(back->GetEndMarker()->GetSpan(), back);
  EXPECT_EQ(back->GetSegments().size(), 1u);
  // The anchors are checked without a RelinkAnchors call: the undo itself has to restore the
  // links.
  EXPECT_EQ(back->GetChunks(), (std::vector<CDurationChunk*>{a}));
}

TEST(Tuplet, APastedCopyTakesTheValuesBetweenTheMappedMarkers) {
  TupletDocument d(3);
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x3000);
  tuplet->SetNumbers(5, 4, "5");
  tuplet->SetVoice(2);
  CStemChunk* pasted = d.ChordAt(2, 0x1000, 5, {0x88004}, 2);
  CPasteAssociationsMap map;
  // Bar 0 is mapped to bar 1, but 0x1000 + 0x7800 is 0x8800, past a bar of 0x8000. The start
  // therefore lands at 0x0800 of bar 2, and the end at 0x2800 of the same bar.
  map.AssociatePosition(d.Measure(0, 0)->GetId(), 0, d.Measure(0, 1));
  CTupletChunkData* copy = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    copy = tuplet->CreateFromSelection(d.Staff(), d.Transaction(), map, 0x7800);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(map.Find(tuplet->GetId()), copy);
  EXPECT_EQ(copy->GetStartMarker()->GetMeasure(), d.Measure(0, 2));
  EXPECT_EQ(copy->GetStartMarker()->GetPosition(), 0x0800);
  EXPECT_EQ(copy->GetEndMarker()->GetPosition(), 0x2800);
  EXPECT_EQ(copy->GetText(), "5");
  EXPECT_EQ(copy->GetNormal(), 4);
  EXPECT_EQ(copy->GetVoice(), 2);
  // The chord at 0x1000 of bar 2 lies between the copied markers and is in slot 2, the voice the
  // copy took over.
  EXPECT_EQ(copy->GetChunks(), (std::vector<CDurationChunk*>{pasted}));
  ASSERT_TRUE(d.Undo());
  // The original is the one span left; the undo removes just the copy.
  EXPECT_EQ(d.Staff()->GetSpans().size(), 1u);
  EXPECT_EQ(pasted->GetTupletCount(), 0);
}

TEST(Tuplet, ItsFirstChunkChangingVoiceTakesTheTupletAlong) {
  TupletDocument d;
  CStemChunk* a = d.ChordAt(0, 0x2000, 5, {0x88004});
  CStemChunk* b = d.ChordAt(0, 0x4000, 5, {0x88004});
  CTupletChunkData* tuplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x7000);
  tuplet->SetVoice(0);
  tuplet->RelinkAnchors();
  d.Transaction().Begin(0);
  b->ChangeVoice(d.Undoable(), 2);
  d.Transaction().End();
  EXPECT_EQ(tuplet->GetVoice(), 0);  // not its first chunk
  d.Transaction().Begin(0);
  a->ChangeVoice(d.Undoable(), 1);
  d.Transaction().End();
  EXPECT_EQ(tuplet->GetVoice(), 1);
  // Both chords have left voice 0 by now, but b went to voice 2, so only a is found in the
  // tuplet's new voice.
  EXPECT_EQ(tuplet->GetChunks(), (std::vector<CDurationChunk*>{a}));
  // The tuplet's voice was changed within the chord's own step, so one Undo returns both to 0.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(tuplet->GetVoice(), 0);
  EXPECT_EQ(a->GetVoice(), 0);
}
