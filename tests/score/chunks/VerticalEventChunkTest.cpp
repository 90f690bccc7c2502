/*
 * Checks the time column of a measure: its four voice slots and arpeggio, lyrics, position between
 * neighbours, hit testing, and saving and loading. Most tests build a column, change it through
 * DirectTransaction and read back its slots, texts or position; the undo test uses a document's
 * own transaction, so that the history records the steps. Loading has two stages: ReadBack turns
 * records into a list of objects that still hold ids, then Resolve turns the ids into pointers.
 * From then on a column owns the voices it took, and the list has to give them up.
 */
#include <gtest/gtest.h>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/ArpeggioChunk.h"
#include "notation/NoteChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/RecordingScorePainter.h"
#include "score/model/Tags.h"

namespace {

// Reads by index up to the stored count, so gaps between verses come back as empty strings.
std::vector<std::string> Texts(const CVerticalEventChunk& column) {
  std::vector<std::string> texts;
  for (int32_t v = 0; v < column.GetLyricCount(); ++v) texts.push_back(column.GetLyric(v).text);
  return texts;
}

// Writes the texts as verses 0, 1, 2 and so on, each with a space as its separator. An empty text
// past the current end stores nothing, yet {"a", "", "c"} still gives three entries, because
// setting verse 2 fills the gap at verse 1.
void SetTexts(CVerticalEventChunk& column, std::initializer_list<const char*> texts) {
  int32_t verse = 0;
  for (const char* text : texts) column.SetLyricText(DirectTransaction(), verse++, text, ' ');
}

}  // namespace

TEST(TimeColumn, VoiceSlots) {
  CMeasure measure(1);
  CVerticalEventChunk* column = AddColumn(measure, 2, 0x1000);
  EXPECT_FALSE(column->HasAnyVoice());
  CRestChunk* rest = AddRest(*column, 3, 2);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetColumn(), column);
  EXPECT_EQ(rest->GetVoice(), 2);
  EXPECT_EQ(column->FindFreeVoice(), 0);
  // A busy slot refuses and leaves the chunk without a column.
  EXPECT_EQ(AddRest(*column, 4, 2), nullptr);
  // Slot -1 leaves the choice to the column, which takes slot 0, the one FindFreeVoice has just
  // reported.
  CStemChunk* chord = AddChord(*column, 5, -1);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetVoice(), 0);
  EXPECT_EQ(column->CountVoices(false), 2);
  EXPECT_EQ(column->CountVoices(true), 1);
  // The walk follows slot order: null starts it at the chord in slot 0, the empty slot 1 is
  // skipped to reach the rest in slot 2, and null ends it.
  EXPECT_EQ(column->NextVoiceAfter(nullptr), chord);
  EXPECT_EQ(column->NextVoiceAfter(chord), rest);
  EXPECT_EQ(column->NextVoiceAfter(rest), nullptr);
  EXPECT_EQ(column->FindChildById(3), rest);

  // The rest goes from slot 2 to slot 0, and the chord it displaces goes to the slot given last,
  // 3. Slot 2 is left empty.
  column->ExchangeSlot(rest, 0, 3);
  EXPECT_EQ(column->GetVoiceChunk(0), rest);
  EXPECT_EQ(column->GetVoiceChunk(3), chord);
  EXPECT_EQ(chord->GetVoice(), 3);
  EXPECT_TRUE(column->IsVoiceFree(2));

  // A full reversal is its own inverse, so this passes whether an entry names the old slot or the
  // new one; the sorter's tests settle that it is the old one.
  column->ApplyVoiceOrder({3, 2, 1, 0});
  EXPECT_EQ(column->GetVoiceChunk(0), chord);
  EXPECT_EQ(column->GetVoiceChunk(3), rest);
  EXPECT_EQ(rest->GetVoice(), 3);

  rest->SetDisplayByte(1);
  chord->SetDisplayByte(9);
  std::array<int32_t, 4> order{};
  // Returns the number of filled slots and lists them by rising display byte: the rest in slot 3
  // has 1 and the chord in slot 0 has 9, hence 3, 0.
  ASSERT_EQ(column->VoicesByDisplayByte(order), 2);
  EXPECT_EQ(order[0], 3);
  EXPECT_EQ(order[1], 0);

  rest->RemoveFromColumn(true);
  EXPECT_EQ(column->CountVoices(false), 1);
}

TEST(TimeColumn, CopyMarkedRecordStoresUnmarkedVoicesAsZeroButAlwaysTheArpeggio) {
  CMeasure measure(1);
  CVerticalEventChunk* column = AddColumn(measure, 2, 0x1000, true);
  CRestChunk* marked = AddRest(*column, 3, 0);
  AddRest(*column, 4, 1);
  column->SetArpeggio(std::make_unique<CArpeggioChunk>(5, 0));
  marked->SetCopyMark(true);
  // Setting only verse 1 also creates an empty verse 0 in front of it, so the copy has to hold two
  // entries.
  column->SetLyricText(DirectTransaction(), 1, "ka", '-');

  CZidWriter w;
  column->SaveRecord(w, true);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  // The column, then only its marked voice; the arpeggio is not marked.
  ASSERT_EQ(read.list.size(), 2u);
  auto* copy = read.Get<CVerticalEventChunk>(0);
  ASSERT_NE(copy, nullptr);
  // The four slots come first and the arpeggio last. Rest 4 is unmarked and stored as 0, just like
  // an empty slot, while arpeggio 5 keeps its id although no record of it was written.
  EXPECT_EQ(copy->StoredReferences()[2], (std::vector<uint32_t>{3, 0, 0, 0, 5}));
  EXPECT_EQ(copy->StoredId(0), 1u);
  EXPECT_TRUE(copy->IsGrace());
  EXPECT_EQ(copy->GetPosition(), 0x1000);
  ASSERT_EQ(copy->GetLyricCount(), 2);
  EXPECT_TRUE(copy->GetLyric(0).empty);
  EXPECT_EQ(copy->GetLyric(1).text, "ka");
  EXPECT_EQ(copy->GetLyric(1).separator, '-');
  EXPECT_EQ(copy->GetLyric(1).verse, 1);

  read.Resolve();
  EXPECT_EQ(copy->GetVoiceChunk(0), read.list[1]);
  EXPECT_EQ(copy->GetVoiceChunk(0)->GetColumn(), copy);
  // The column owns its voice since Resolve, so the list keeps only the column; otherwise the
  // voice would be deleted twice.
  read.list.assign({copy});
}

TEST(TimeColumn, ResolvingTakesOnlyObjectsOfTheRightKind) {
  CZidWriter w;
  w.BeginRecord(tags::kVertical, 1);
  w.WriteU32(0);
  w.WriteI32(0);
  w.WriteU8(0);
  // Slots 0 to 3, then the arpeggio. Because 12 is named twice, slot 3 asks for a chord that slot
  // 2 has already taken, and a chunk can belong to one slot only.
  for (uint32_t id : {10u, 11u, 12u, 12u, 13u}) w.WriteU32(id);
  w.WriteU8(0);
  w.EndRecord();
  // The payload every rest and chord begins with: column 1, voice and
  // permanent voice -1, a quarter, no dots, and no page image.
  auto durationRecord = [&w](uint32_t tag, uint32_t id) {
    w.BeginRecord(tag, id);
    w.WriteU32(1);
    for (uint8_t byte : {0xff, 0xff}) w.WriteU8(byte);
    w.WriteU16(4);
    for (int i = 0; i < 5; ++i) w.WriteU8(0);
    w.WriteI16(-1);
    if (tag == tags::kRest) w.WriteI32(0x88004);
    if (tag == tags::kStem) {
      // Articulations, stem length, half-beam direction, no heads, no links.
      for (int i = 0; i < 15; ++i) w.WriteU8(0);
      w.WriteI32(1792);
      w.WriteU8(1);
      w.WriteU16(0);
      w.WriteU16(0);
    }
    w.EndRecord();
  };
  durationRecord(tags::kRest, 10);  // a rest in slot 0
  CNoteChunk(11, 0x88004, 0).SaveRecord(w, false);  // a note where a voice belongs
  durationRecord(tags::kStem, 12);  // one chord named by two slots
  durationRecord(tags::kRest, 13);  // a rest named as the arpeggio
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* column = read.Get<CVerticalEventChunk>(0);
  read.Resolve();
  EXPECT_EQ(column->GetVoiceChunk(0)->GetId(), 10u);
  EXPECT_EQ(column->GetVoiceChunk(1), nullptr);
  EXPECT_EQ(column->GetVoiceChunk(2)->GetId(), 12u);
  EXPECT_EQ(column->GetVoiceChunk(3), nullptr);
  EXPECT_EQ(column->GetArpeggio(), nullptr);
  // The column owns what it took; the rest goes with the list.
  std::erase_if(read.list, [](CScoreObject* o) { return o->GetId() == 10 || o->GetId() == 12; });
}

TEST(TimeColumn, EmptyLyricsTrimTheTrailingEntries) {
  CVerticalEventChunk column(1);
  SetTexts(column, {"a", "", "c"});
  ASSERT_EQ(column.GetLyricCount(), 3);
  // Leaves out the empty verse 1 that GetLyricCount includes.
  EXPECT_EQ(column.CountLyrics(), 2);
  // Emptying the last entry also drops the empty verse 1 before it, so the count falls from 3 to 1
  // and not to 2.
  column.SetLyricText(DirectTransaction(), 2, "", ' ');
  EXPECT_EQ(Texts(column), (std::vector<std::string>{"a"}));
  // An empty entry past the end adds nothing.
  column.SetLyricText(DirectTransaction(), 5, "", ' ');
  EXPECT_EQ(column.GetLyricCount(), 1);
  // Reading past the end is allowed and yields an empty entry of width 0.
  EXPECT_TRUE(column.GetLyric(7).empty);
  EXPECT_EQ(column.GetLyricWidth(7), 0);
  column.SetLyricText(DirectTransaction(), 3, "d", ' ');
  EXPECT_EQ(Texts(column), (std::vector<std::string>{"a", "", "", "d"}));
}

TEST(TimeColumn, DeletingAndInsertingVerses) {
  CVerticalEventChunk column(1);
  SetTexts(column, {"zero", "one", "two"});
  column.DeleteVerse(DirectTransaction(), 1);
  ASSERT_EQ(Texts(column), (std::vector<std::string>{"zero", "two"}));
  // Each entry carries its own verse number, which has to follow the shift: "two" was verse 2
  // until verse 1 went.
  EXPECT_EQ(column.GetLyric(1).verse, 1);

  column.InsertVerse(DirectTransaction(), 0);
  EXPECT_EQ(Texts(column), (std::vector<std::string>{"", "zero", "two"}));
  EXPECT_EQ(column.GetLyric(2).verse, 2);
  column.DeleteVerse(DirectTransaction(), 0);
  EXPECT_EQ(Texts(column), (std::vector<std::string>{"zero", "two"}));
}

TEST(TimeColumn, VerseCountOfTheMeasureFollowsItsColumns) {
  CMeasure measure(1);
  CVerticalEventChunk* a = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* b = AddColumn(measure, 3, 0x2000);
  SetTexts(*a, {"x", "y"});
  SetTexts(*b, {"x", "y", "z"});
  // The largest count among the columns, here 3 from b, not a sum. Once b is down to two verses,
  // both columns give 2.
  EXPECT_EQ(measure.GetVerseCount(), 3);
  b->DeleteVerse(DirectTransaction(), 0);
  EXPECT_EQ(measure.GetVerseCount(), 2);
}

TEST(TimeColumn, RecordedLyricChangesUndo) {
  MeasureDocument d;
  CVerticalEventChunk* column = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x1000);
  // Written directly, so these texts leave nothing in the history and the list below holds only
  // the steps of the deletion.
  SetTexts(*column, {"a", "b", "c"});
  // Each entry is rewritten: verse 0 becomes "b", verse 1 becomes "c" and verse 2 becomes empty.
  // With no enclosing Begin and End these stay three separate steps, so it takes three undos to
  // get back.
  column->DeleteVerse(d.Transaction(), 0);
  EXPECT_EQ(Texts(*column), (std::vector<std::string>{"b", "c"}));
  // One step per stored entry, each named after the lyric command.
  std::vector<std::string> lines;
  d.doc.GetUndoHistory().FillList(lines, cmd::kUndo);
  EXPECT_EQ(lines, (std::vector<std::string>(3, "Set lyric")));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Texts(*column), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TimeColumn, LyricsDrawSyllablesHyphensAndExtenders) {
  CVerticalEventChunk previous(1);
  CVerticalEventChunk column(2);
  CVerticalEventChunk next(3);
  previous.SetLyricText(DirectTransaction(), 0, "sing", '-');
  previous.SetLyricWidth(0, 40);
  column.SetLyricText(DirectTransaction(), 0, "ing", '-');
  column.SetLyricText(DirectTransaction(), 1, "_", ' ');
  column.SetLyricText(DirectTransaction(), 2, "edit", ' ');
  column.SetLyricWidth(0, 20);
  next.SetLyricText(DirectTransaction(), 0, "song", ' ');
  next.SetLyricWidth(0, 40);
  // The verse being edited is not drawn, so "edit" appears in neither list of calls.
  column.SetEditedVerse(2);
  TLyricPlace before{&previous, 100};
  TLyricPlace after{&next, 300};

  RecordingScorePainter painter;
  column.DrawLyrics(painter, 200, 1000, &before, &after);
  // Syllables are centred on their column: "ing" ends at 200 + 20 / 2 = 210 and "song" starts at
  // 300 - 40 / 2 = 280, which puts the hyphen midway at 245. With no next column the line end 1000
  // takes the place of 280, giving 605. A lone "_" draws no syllable but extends the verse from
  // the previous column at 100.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"Syllable 200 0 ing", "Syllable 245 0 -", "Extender 100 200 1"}));

  // At the end of a line the hyphen and the extender reach towards its end.
  painter.calls.clear();
  column.SetLyricText(DirectTransaction(), 1, "la", '_');
  column.DrawLyrics(painter, 200, 1000, &before, nullptr);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"Syllable 200 0 ing", "Syllable 605 0 -", "Syllable 200 1 la",
                                                     "Extender 200 1000 1"}));
}

TEST(TimeColumn, MovesStopShortOfTheNeighbours) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  d.grid->GetSystem(0)->SetWidth(100);
  measure->SetLayoutLineDistance(80);
  // Spacing: (80 * 9 / 8) / 100 * 32768 = 29491 position units, m = 36863.
  const int32_t s = measure->GetLayoutSpacingPosition();
  ASSERT_EQ(s, 29491);
  // At distance 80 the gap m would be wider than the whole stretch from 0x1000 to 0x6000. At 8 the
  // spacing is 2949 and m is 3686, so the middle column may stand between 7782 and 20890.
  measure->SetLayoutLineDistance(8);
  const int32_t m = measure->GetLayoutSpacingPosition() * 5 / 4;
  CVerticalEventChunk* left = AddColumn(*measure, d.doc.NewObjectId(), 0x1000);
  CVerticalEventChunk* middle = AddColumn(*measure, d.doc.NewObjectId(), 0x4000);
  AddColumn(*measure, d.doc.NewObjectId(), 0x6000);
  int32_t adjusted = 0;
  EXPECT_TRUE(middle->CanMoveTo(0x5000, &adjusted));
  EXPECT_EQ(adjusted, 0x5000);
  EXPECT_FALSE(middle->CanMoveTo(0x5ff0, &adjusted));
  EXPECT_EQ(adjusted, 0x6000 - m);
  EXPECT_FALSE(middle->CanMoveTo(0x1001, &adjusted));
  EXPECT_EQ(adjusted, 0x1000 + m);
  // With no neighbour on the left the limit is position 1, so 0 is refused.
  EXPECT_FALSE(left->CanMoveTo(0, &adjusted));
  EXPECT_EQ(adjusted, 1);

  // A drag that overshoots ends next to the neighbour.
  TNudgeHandle handle;
  handle.key = 1;
  // 95 is almost the full system width of 100, far beyond the right neighbour.
  middle->Drag(handle, 95, 0, DirectTransaction());
  EXPECT_EQ(middle->GetPosition(), 0x6000 - m);
}

TEST(TimeColumn, HitTestByTool) {
  CMeasure measure(1);
  CVerticalEventChunk* column = AddColumn(measure, 2, 0x1000);
  const TDisplayItem item;
  EXPECT_TRUE(column->HitTest(item, 0x10, 16530, 0));  // lyric
  EXPECT_TRUE(column->HitTest(item, 0x10, 16400, 0));  // a note while a slot is free
  EXPECT_FALSE(column->HitTest(item, 0x10, 16530, 2));
  EXPECT_FALSE(column->HitTest(item, 0x10, 16999, 0));
  // The second argument matters too: the same code 16999 was refused with 0x10.
  EXPECT_TRUE(column->HitTest(item, 0x1000, 16999, 0));
  // Takes away the free slot that the hit with 16400 depended on.
  for (int32_t slot = 0; slot < 4; ++slot) AddRest(*column, 10 + static_cast<uint32_t>(slot), slot);
  EXPECT_FALSE(column->HitTest(item, 0x10, 16400, 0));
  // The lyric hit that succeeded at the start now fails on a grace column, while 16526 succeeds
  // even with the four slots full.
  column->SetGraceFlag(true);
  EXPECT_FALSE(column->HitTest(item, 0x10, 16530, 0));
  EXPECT_FALSE(column->HitTest(item, 0x10, 16422, 0));
  EXPECT_TRUE(column->HitTest(item, 0x10, 16526, 0));
}

TEST(TimeColumn, AColumnWithoutVoicesDropsOutAfterLoading) {
  CMeasure measure(1);
  CVerticalEventChunk* empty = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* full = AddColumn(measure, 3, 0x2000);
  AddRest(*full, 4, 0);
  EXPECT_FALSE(full->DropIfIncomplete(DirectTransaction()));
  // True means the column has been taken out of its measure, so afterwards only the measure's list
  // is read.
  EXPECT_TRUE(empty->DropIfIncomplete(DirectTransaction()));
  ASSERT_EQ(measure.GetChunks().size(), 1u);
  EXPECT_EQ(measure.GetChunks()[0], full);
}
