// Tempo-change lines, hairpins and worded crescendos: their defaults, their
// records of old and new files, what they cover, and their undoable edits.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "../score/RecordingScorePainter.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/RestChunk.h"
#include "notation/SpanAnchors.h"
#include "notation/TempoChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "score/model/Staff.h"
#include "support/SettingsScope.h"

namespace {

// Returns the label at the head of the undo list, the step that would be undone next, or an empty
// string when there is nothing to undo.
std::string LastLinesUndoLabel(CUndoHistory& history) {
  std::vector<std::string> lines;
  history.FillList(lines, cmd::kUndo);
  return lines.empty() ? std::string() : lines.front();
}

// The span part of a record: staff 5, markers 6 and 7, shown.
void SpanPart(CZidWriter& w, uint32_t tag, uint32_t id) {
  // The record is left open on purpose: the caller appends the fields of its own span type and
  // then calls EndRecord. Staff and marker ids come first because every span type here shares
  // them.
  w.BeginRecord(tag, id);
  w.WriteU32(5);
  w.WriteU32(6);
  w.WriteU32(7);
  w.WriteU8(0);
}

// Creates a marked span in one undo step. The result is null when no span was made or when the tag
// gave a span of another class, so callers check it before use.
template <typename Span>
Span* Make(ChordDocument& d, uint32_t tag, int32_t kind, CMeasure* from, int32_t start, CMeasure* to, int32_t end) {
  CEditLevel level(d.Transaction(), 1);
  return dynamic_cast<Span*>(CreateMarkedSpan(d.Transaction(), tag, kind, from, start, to, end));
}

}  // namespace

TEST(TempoLine, KindsTakeTheirValuesFromTheirOptions) {
  // The settings are changed for this scope. Each pair gives the begin and end value of one kind,
  // and the begin values 101, 102 and 103 differ so that a mix-up between kinds is noticed.
  SettingsScope options{{1047, 101}, {1048, 160}, {1049, 102}, {1050, 30}, {1051, 103}, {1052, 45}};
  struct Case {
    int32_t kind, storedKind, begin, end;
    const char* word;
  };
  // Kinds 7 and 0 are not known and are stored as 3. They take the fixed values 100 and 150, not
  // the 101 and 160 that the options hold for a genuine kind 3.
  const Case cases[] = {{3, 3, 101, 160, "accel."}, {4, 4, 102, 30, "decel."}, {9, 9, 103, 45, "rit."},
                        {7, 3, 100, 150, "accel."}, {0, 3, 100, 150, "accel."}};
  for (const Case& c : cases) {
    CAccelerandoChunkData line(1, c.kind);
    EXPECT_EQ(line.GetKind(), c.storedKind) << c.kind;
    EXPECT_EQ(line.GetBeginValue(), c.begin) << c.kind;
    EXPECT_EQ(line.GetEndValue(), c.end) << c.kind;
    EXPECT_STREQ(line.GetWord(), c.word);
    EXPECT_EQ(line.GetBasePitch(), CAccelerandoChunkData::kDefaultBasePitch);
  }
}

TEST(TempoLine, RecordsOfOldFilesHaveNoNameAndNewOnesComeBackWhole) {
  CZidWriter old;
  SpanPart(old, CAccelerandoChunkData::kTag, 40);
  // The fields follow in the order base pitch, kind, begin value, end value; the record stops
  // there, with no name after them.
  old.WriteU32(0x8801200);
  old.WriteU16(4);
  old.WriteU16(100);
  old.WriteU16(35);
  old.EndRecord();
  // The version handed to the reader decides whether a name is expected; without it the reader
  // would look for one past the end value.
  ReadBack read576(old, 576);
  ASSERT_TRUE(read576.ok);
  auto* line = read576.Get<CAccelerandoChunkData>(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetKind(), 4);
  EXPECT_EQ(line->GetEndValue(), 35);
  EXPECT_EQ(line->GetBasePitch(), 0x8801200);
  EXPECT_EQ(line->GetName(), "");
  // The second of the two marker ids written by SpanPart; true selects the end marker, false the
  // start.
  EXPECT_EQ(line->GetStoredMarkerId(true), 7u);

  // A name is set before saving so that the newer layout has something to carry.
  line->SetName("string.");
  CZidWriter again;
  line->SaveRecord(again);
  ReadBack read(again);
  ASSERT_TRUE(read.ok);
  auto* back = read.Get<CAccelerandoChunkData>(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "string.");
  CZidWriter third;
  back->SaveRecord(third);
  // Saving the span that was read gives the same bytes as the first save, which also covers the
  // fields not compared one by one.
  EXPECT_EQ(third.GetBytes(), again.GetBytes());
}

TEST(TempoLine, CoversTheColumnsBetweenItsMarkers) {
  ChordDocument d(3);
  std::vector<CVerticalEventChunk*> columns;
  // One column in each bar, so the index into columns is also the bar number.
  for (int32_t bar = 0; bar < 3; ++bar) columns.push_back(d.Column(bar));
  // Both markers before the first column: nothing is covered.
  auto* none = Make<CAccelerandoChunkData>(d, CAccelerandoChunkData::kTag, 3, d.Measure(0, 0), 0x400,
                                           d.Measure(0, 0), 0x800);
  ASSERT_NE(none, nullptr);
  none->RebuildSegments();
  EXPECT_TRUE(none->GetColumns().empty());
  // From the first bar into the last: the end marker's column is left out.
  auto* line = Make<CAccelerandoChunkData>(d, CAccelerandoChunkData::kTag, 9, d.Measure(0, 0), 0x400,
                                           d.Measure(0, 2), 0x1000);
  ASSERT_NE(line, nullptr);
  line->RebuildSegments();
  // Coverage follows marker positions and segments follow bars: two columns are covered although
  // three bars are crossed, hence three segments.
  EXPECT_EQ(line->GetColumns(), (std::vector<CVerticalEventChunk*>{columns[0], columns[1]}));
  EXPECT_EQ(line->GetSegments().size(), 3u);
  // Without its end marker it covers every column to the staff's end and
  // has no segments.
  CLongChunkEnd* end = line->GetEndMarker();
  // The marker is in that measure, so it leaves it and is deleted.
  (void)end->Detach(end->GetMeasure(), true, nullptr);
  // Losing the end marker changes the two results in different ways. Columns then run to the end
  // of the staff, so all three are covered, while segments need both markers and disappear.
  line->RebuildSegments();
  EXPECT_EQ(line->GetColumns().size(), 3u);
  EXPECT_TRUE(line->GetSegments().empty());
  // A deleted column leaves the line.
  (void)columns[1]->Detach(columns[1]->GetMeasure(), true, nullptr);
  // No rebuild comes between the deletion and this check; the line must drop a deleted column at
  // once, or it would keep a pointer to an object that is gone.
  EXPECT_EQ(line->GetColumns(), (std::vector<CVerticalEventChunk*>{columns[0], columns[2]}));
}

TEST(TempoLine, ValuesAndDeletionAreUndoable) {
  ChordDocument d(2);
  auto* line = Make<CAccelerandoChunkData>(d, CAccelerandoChunkData::kTag, CAccelerandoChunkData::kRitenuto,
                                           d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  ASSERT_NE(line, nullptr);
  // The id is kept because the span is looked up by it after the deletion, when the old pointer
  // can no longer be used.
  const uint32_t id = line->GetId();
  const int32_t before = line->GetBeginValue();
  ASSERT_TRUE(line->ChangeValues(d.Transaction(), 90, 40));
  EXPECT_EQ(LastLinesUndoLabel(d.History()), "Accelerando/descelerando properties");
  EXPECT_EQ(line->GetBeginValue(), 90);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(line->GetBeginValue(), before);
  // Redone so that the line holds 90 and 40 when it is deleted; the values checked at the end are
  // therefore the edited ones and not the defaults.
  ASSERT_TRUE(d.Redo());

  // These setters add no undo step, so the deletion is still the next step to undo and must itself
  // remember the name and base pitch.
  line->SetName("rall.");
  line->SetBasePitch(0x8801800);
  EXPECT_TRUE(line->DeleteUndoable(d.Transaction(), 0));
  EXPECT_EQ(LastLinesUndoLabel(d.History()), "Delete descelerando");
  CStaff* staff = d.grid->GetStaff(0);
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  ASSERT_TRUE(d.Undo());
  auto* back = dynamic_cast<CAccelerandoChunkData*>(staff->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBeginValue(), 90);
  EXPECT_EQ(back->GetEndValue(), 40);
  EXPECT_EQ(back->GetName(), "rall.");
  EXPECT_EQ(back->GetBasePitch(), 0x8801800);
  // The span's markers have to return with it, since without them it could not be cut into
  // segments.
  EXPECT_NE(back->GetStartMarker(), nullptr);
}

TEST(Crescendo, KindsTakeTheirVelocitiesFromTheirOptions) {
  // The options hold the lower velocity first. A decrescendo takes them the other way round: 1023
  // and 1024 hold 40 and 90, and the worded decrescendo begins at 90 and ends at 40.
  SettingsScope options{{1023, 40}, {1024, 90}, {1025, 40}, {1026, 110}, {1028, 40}, {1029, 110}};
  CHairpinChunkData up(1, CDynamicsChunkData::kCrescendo);
  CHairpinChunkData down(2, CDynamicsChunkData::kDecrescendo);
  CCrescendoChunkData words(3, CDynamicsChunkData::kCrescendo);
  CCrescendoChunkData wordsDown(4, CDynamicsChunkData::kDecrescendo);
  // Pointers to the common base let one loop check hairpins and worded crescendos alike.
  const std::pair<const CDynamicsChunkData*, std::pair<int32_t, int32_t>> cases[] = {
      {&up, {40, 110}}, {&down, {110, 40}}, {&words, {40, 110}}, {&wordsDown, {90, 40}}};
  for (const auto& [span, velocities] : cases) {
    EXPECT_EQ(span->GetBeginVelocity(), velocities.first) << span->GetId();
    EXPECT_EQ(span->GetEndVelocity(), velocities.second) << span->GetId();
  }
  EXPECT_EQ(up.GetBasePitch(), CHairpinChunkData::kHairpinBasePitch);
  EXPECT_EQ(up.GetProperty0(), CHairpinChunkData::kDefaultOpening);
  EXPECT_STREQ(wordsDown.GetWord(), "decrescendo");
}

TEST(Crescendo, TheVoiceByteCameWithVersion524AndReadsSoundValues) {
  struct Case {
    uint16_t version;
    bool voiceByte;
    uint8_t voice;
    int32_t expected;
  };
  // Voices 0 to 3 are the range accepted. Version 523 has no byte and reads as -1, every voice;
  // 0xff and the out-of-range 9 also become -1, while 2 and 3 are kept.
  const Case cases[] = {{523, false, 0, -1}, {524, true, 2, 2}, {585, true, 0xff, -1}, {585, true, 9, -1},
                        {585, true, 3, 3}};
  for (const Case& c : cases) {
    CZidWriter w;
    SpanPart(w, CHairpinChunkData::kTag, 50);
    // The byte stands between the span part and the kind, so a reader that misjudged the version
    // would shift each field after it.
    if (c.voiceByte) w.WriteU8(c.voice);
    w.WriteU32(2);
    w.WriteU32(0x8801300);
    w.WriteU8(100);
    w.WriteU8(20);
    w.WriteU32(300);
    w.EndRecord();
    ReadBack read(w, c.version);
    ASSERT_TRUE(read.ok) << c.version;
    auto* span = read.Get<CHairpinChunkData>(0);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->GetVoice(), c.expected) << c.version << " " << int{c.voice};
    // These fields lie behind the voice byte; their right values show that it was consumed exactly
    // when it was present.
    EXPECT_EQ(span->GetKind(), 2);
    EXPECT_EQ(span->GetBeginVelocity(), 100);
    EXPECT_EQ(span->GetEndVelocity(), 20);
    EXPECT_EQ(span->GetProperty0(), 300);
  }
}

TEST(Crescendo, OneVoiceAnchorsTheChordsOfItsSlotOnly) {
  ChordDocument d(2);
  CVerticalEventChunk* first = d.Column(0);
  CVerticalEventChunk* second = d.Column(1);
  // Two chords share the first column, in slots 0 and 2, so that choosing a voice has something to
  // leave out.
  CStemChunk* lower = d.Chord(first, 4, {0x88002}, 0);
  CStemChunk* upper = d.Chord(first, 4, {0x88006}, 2);
  // Only the rest's place in the column matters here.
  (void)AddRest(*second, d.doc.NewObjectId(), 2);
  auto* span = Make<CCrescendoChunkData>(d, CCrescendoChunkData::kTag, 1, d.Measure(0, 0), 0x400, d.Measure(0, 1),
                                         0x6000);
  ASSERT_NE(span, nullptr);
  span->SetVoice(2);
  span->RebuildSegments();
  std::vector<CStemChunk*> chords;
  span->GetChords(chords);
  // Voice 2 keeps the chord in slot 2 and passes over the one in slot 0. The rest in the second
  // column is in the right slot but is no chord, so it is not returned.
  EXPECT_EQ(chords, std::vector<CStemChunk*>{upper});
  EXPECT_TRUE(span->StartsAtColumn(first));
  span->SetVoice(-1);
  // Changing the voice does not renew the anchors by itself; relinking does, without cutting the
  // segments again.
  span->RelinkAnchors();
  span->GetChords(chords);
  // GetChords replaces what the vector held: it had one chord, and now has two rather than three,
  // with slot 0 first.
  EXPECT_EQ(chords.size(), 2u);
  EXPECT_EQ(chords.front(), lower);
  // Chords that go leave the span.
  (void)first->Detach(first->GetMeasure(), true, nullptr);
  span->GetChords(chords);
  // Deleting the column takes its chords along, and the span has to forget both without being
  // relinked.
  EXPECT_TRUE(chords.empty());
}

TEST(Crescendo, UndoingADeletionBringsTheVelocitiesBack) {
  SettingsScope options{{1023, 40}, {1024, 90}, {1025, 40}, {1026, 110}};
  ChordDocument d(2);
  auto* words = Make<CCrescendoChunkData>(d, CCrescendoChunkData::kTag, CDynamicsChunkData::kDecrescendo,
                                          d.Measure(0, 0), 0x400, d.Measure(0, 1), 0x1000);
  auto* hairpin = Make<CHairpinChunkData>(d, CHairpinChunkData::kTag, CDynamicsChunkData::kCrescendo,
                                          d.Measure(0, 0), 0x800, d.Measure(0, 1), 0x2000);
  ASSERT_TRUE(words && hairpin);
  ASSERT_TRUE(words->ChangeVelocities(d.Transaction(), 70, 20));
  EXPECT_EQ(LastLinesUndoLabel(d.History()), "Dynamics properties");
  // Set directly, with no undo step, so only the deletion's own undo can bring these values back.
  words->SetName("dim.");
  words->SetVoice(1);
  hairpin->SetProperty0(640);
  hairpin->SetBeginVelocity(33);
  CStaff* staff = d.grid->GetStaff(0);
  const uint32_t wordsId = words->GetId();
  const uint32_t hairpinId = hairpin->GetId();
  // The casts give both spans one element type, as the braced list requires. Each pass deletes one
  // span and restores it before the next begins.
  for (CDynamicsChunkData* span : {static_cast<CDynamicsChunkData*>(words), static_cast<CDynamicsChunkData*>(hairpin)}) {
    // The id and kind are read before the deletion, because the span must not be touched after it.
    const uint32_t id = span->GetId();
    const int32_t kind = span->GetKind();
    EXPECT_TRUE(span->DeleteUndoable(d.Transaction(), 0));
    EXPECT_EQ(LastLinesUndoLabel(d.History()), kind == 1 ? "Delete crescendo" : "Delete decrescendo");
    EXPECT_EQ(staff->FindSpanById(id), nullptr);
    ASSERT_TRUE(d.Undo());
  }
  // Both spans are fetched by id again; the pointers from before the deletions may not refer to
  // the restored objects.
  auto* wordsBack = dynamic_cast<CCrescendoChunkData*>(staff->FindSpanById(wordsId));
  ASSERT_NE(wordsBack, nullptr);
  EXPECT_EQ(wordsBack->GetBeginVelocity(), 70);
  EXPECT_EQ(wordsBack->GetEndVelocity(), 20);
  EXPECT_EQ(wordsBack->GetName(), "dim.");
  EXPECT_EQ(wordsBack->GetVoice(), 1);
  auto* hairpinBack = dynamic_cast<CHairpinChunkData*>(staff->FindSpanById(hairpinId));
  ASSERT_NE(hairpinBack, nullptr);
  EXPECT_EQ(hairpinBack->GetBeginVelocity(), 33);
  EXPECT_EQ(hairpinBack->GetProperty0(), 640);
}

TEST(Crescendo, AHairpinBrokenByALineBreakOpensAcrossEachLineItStandsOn) {
  // Bars 1 and 2 on one line, bar 3 on the next; the hairpin runs from the
  // middle of bar 1 to the middle of bar 3.
  ChordDocument d(3);
  auto* hairpin = Make<CHairpinChunkData>(d, CHairpinChunkData::kTag, CDynamicsChunkData::kCrescendo, d.Measure(0, 0),
                                          0x4000, d.Measure(0, 2), 0x4000);
  ASSERT_NE(hairpin, nullptr);
  ASSERT_EQ(hairpin->GetSegments().size(), 3u);
  CStaffRow first;
  CStaffRow second;
  // The rows are filled by hand to stand for two printed lines; a segment learns from its item's
  // row which of its neighbours share its line.
  first.GetMeasures() = {d.Measure(0, 0), d.Measure(0, 1)};
  second.GetMeasures() = {d.Measure(0, 2)};
  std::vector<std::vector<int64_t>> frames;
  for (CLongChunk* segment : hairpin->GetSegments()) {
    TDisplayItem item;
    // Each segment is drawn with the row that holds its measure, as a break in the layout would
    // arrange it.
    item.row = segment->GetMeasure() == d.Measure(0, 2) ? &second : &first;
    RecordingScorePainter painter;
    segment->Draw(painter, &item, 0, 0);
    for (const std::string& call : painter.calls) {
      // Keeps only calls that begin with "Hairpin"; the 7 characters of that word are then
      // skipped, and the loop below reads numbers until none is left.
      if (call.rfind("Hairpin", 0) != 0) continue;
      std::istringstream in(call.substr(7));
      std::vector<int64_t> values;
      for (int64_t v = 0; in >> v;) values.push_back(v);
      frames.push_back(values);
    }
  }
  // One hairpin call for each segment. In every frame, values 0 and 3 are the wedge's left and
  // right ends, and values 1 and 2 the edges it is clipped to.
  ASSERT_EQ(frames.size(), 3u);
  const CLongChunk* start = hairpin->GetSegments()[0];
  const CLongChunk* lineEnd = hairpin->GetSegments()[1];
  const CLongChunk* end = hairpin->GetSegments()[2];
  // On the first line the wedge runs from its start to the line's end: it
  // is fully open there, not a sliver of one stretched over both lines.
  EXPECT_EQ(frames[0][0], start->GetLeftX());
  // Coordinates are those of the segment's own measure, so seen from bar 1 the line's end lies
  // beyond its right edge by the width of the second segment.
  EXPECT_EQ(frames[0][3], start->GetRightX() + (lineEnd->GetRightX() - lineEnd->GetLeftX()));
  EXPECT_EQ(frames[1][3], lineEnd->GetRightX());
  // On the next line it starts again at the line's first notes.
  EXPECT_EQ(frames[2][0], end->GetLeftX() + d.Measure(0, 2)->GetColumnInset());
  // The right end reaches past the segment by its unrolled amount, which depends on the measure's
  // line distance.
  EXPECT_EQ(frames[2][3], end->GetRightX() + end->GetUnrolledRight(d.Measure(0, 2)->GetLayoutLineDistance()));
  // Each part clips to its own segment.
  EXPECT_EQ(frames[2][1], end->GetLeftX());
  EXPECT_EQ(frames[2][2], end->GetRightX());
}

TEST(Crescendo, DraggingTheOpeningKeepsItAtLeast128) {
  ChordDocument d(1);
  CHairpinChunkData hairpin(d.doc.NewObjectId(), CDynamicsChunkData::kCrescendo);
  const int32_t base = hairpin.GetBasePitch();
  // Handles 26 and 42 both set the opening from the distance between the dragged pitch and the
  // base: 300 above gives 300. Handle 4 moves the base pitch itself.
  hairpin.DragHandle(nullptr, 26, 0, 0, base + 300, DirectTransaction());
  EXPECT_EQ(hairpin.GetProperty0(), 300);
  hairpin.DragHandle(nullptr, 42, 0, 0, base - 100, DirectTransaction());
  // A pitch 100 below the base would leave the opening under the minimum, so it is held at 128.
  EXPECT_EQ(hairpin.GetProperty0(), 128);
  hairpin.DragHandle(nullptr, 4, 0, 0, base + 50, DirectTransaction());
  EXPECT_EQ(hairpin.GetBasePitch(), base + 50);
}

TEST(OctaveLine, KindSixLiesBelowAndDamagedVoicesReadAsEvery) {
  EXPECT_EQ(CAll8ChunkData(1, CAll8ChunkData::kOttavaBassa).GetBasePitch(), CAll8ChunkData::kBelowBasePitch);
  EXPECT_EQ(CAll8ChunkData(1, CAll8ChunkData::kOttavaAlta).GetBasePitch(), CAll8ChunkData::kDefaultBasePitch);
  EXPECT_EQ(CAll8ChunkData(1, 0).GetBasePitch(), CAll8ChunkData::kDefaultBasePitch);
  // Only 0 to 3 name a voice. 4 is just past the range, and 0xff and 0x80 have the top bit set;
  // all three read as -1.
  const std::pair<uint8_t, int32_t> voices[] = {{3, 3}, {0xff, -1}, {4, -1}, {0x80, -1}};
  for (auto [stored, expected] : voices) {
    CZidWriter w;
    SpanPart(w, CAll8ChunkData::kTag, 60);
    w.WriteU16(6);
    w.WriteU8(stored);
    w.WriteI32(0x8801100);
    w.EndRecord();
    ReadBack read(w);
    ASSERT_TRUE(read.ok);
    auto* line = read.Get<CAll8ChunkData>(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetVoice(), expected) << int{stored};
    // The stored base pitch is taken as it is and not replaced by the default that belongs to the
    // kind.
    EXPECT_EQ(line->GetBasePitch(), 0x8801100);
  }
}
