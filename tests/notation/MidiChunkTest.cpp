/*
 * Covers MIDI events kept as chunks in a measure: their records, value edits with undo, insertion
 * at a time and pasting. An event has both a time in the bar and a position on a scale where
 * 0x8000 is the whole bar, and several tests check that one is derived correctly from the other.
 * Edits run through the grid document's transaction, and chunks are found again by id after undo
 * or redo because the old pointers may no longer hold.
 */
#include "notation/MidiChunk.h"

#include <gtest/gtest.h>

#include <memory>

#include "../score/model/GridTestSupport.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// One staff with two measures, the least that lets a pasted event run over into a next bar and
// then off the end.
struct TwoMeasures : GridDocument {
  TwoMeasures() { Shape(1, 2); }
  CMeasure* Measure(int c) { return grid->GetStaff(0)->GetMeasure(c); }
  uint32_t NewId() { return Transaction().NewObjectId(); }
};

// The chunk as a file holds it, read back.
std::unique_ptr<CMidiChunk> RoundTrip(const CMidiChunk& chunk) {
  CZidWriter w;
  chunk.SaveRecord(w, false);
  CZidReader r;
  r.InitFromWriter(w);
  CScoreObjectList list;
  // Just one object is accepted. Anything else is freed here, since the list does not do it, and
  // reported as null; on success the caller takes ownership.
  if (!ReadZidRecords(list, r) || list.size() != 1) {
    DeleteObjects(list);
    return nullptr;
  }
  return std::unique_ptr<CMidiChunk>(dynamic_cast<CMidiChunk*>(list[0]));
}

}  // namespace

TEST(MidiChunk, RecordsKeepWhatEachKindStores) {
  TMidiChunkData data;
  data.time = 0x5400;
  data.value1 = 300;
  data.value2 = 90;
  data.voice = 2;
  // All kinds get the same data, so the expected columns show which values each one stores. A
  // value that is not stored reads back as 0. The program change keeps one byte: 300 is 0x12C,
  // whose low byte 0x2C is 44.
  const struct {
    std::unique_ptr<CMidiChunk> chunk;
    int32_t value1;
    int32_t value2;
  } kCases[] = {
      {std::make_unique<CControlEvChunk>(1), 300, 90},   {std::make_unique<CChanPressureChunk>(2), 0, 90},
      {std::make_unique<CKeyPressureChunk>(3), 300, 90}, {std::make_unique<CPitchBendChunk>(4), 300, 0},
      {std::make_unique<CProgramChangeChunk>(5), 44, 0},  // the program's low byte
  };
  for (const auto& c : kCases) {
    c.chunk->SetData(data);
    auto read = RoundTrip(*c.chunk);
    ASSERT_NE(read, nullptr) << TagToString(c.chunk->GetTag());
    EXPECT_EQ(read->GetTag(), c.chunk->GetTag());
    EXPECT_EQ(read->GetData().value1, c.value1) << TagToString(c.chunk->GetTag());
    EXPECT_EQ(read->GetData().value2, c.value2) << TagToString(c.chunk->GetTag());
    EXPECT_EQ(read->GetData().time, 0x5400);
    EXPECT_EQ(read->GetData().voice, 2);
  }

  CSysExEvChunk sysex(6, CSysExEvChunk::kSysExContinued);
  data.type = CSysExEvChunk::kSysExContinued;
  data.voice = -1;
  // The zero in the middle must survive, so the data has to be read by its length and not up to
  // the first zero.
  data.bytes = {0x7e, 0x00, 0xf7};
  sysex.SetData(data);
  CZidWriter w;
  sysex.SaveRecord(w, false);
  // Voice -1 is the byte 0xFF, right before the data's length.
  const std::vector<uint8_t>& bytes = w.GetBytes();
  ASSERT_GE(bytes.size(), 6u);
  // Counted from the end: 3 data bytes, 2 bytes of length, then the voice.
  EXPECT_EQ(bytes[bytes.size() - 6], 0xFF);
  auto read = RoundTrip(sysex);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetEventType(), CSysExEvChunk::kSysExContinued);
  EXPECT_EQ(read->GetData().voice, -1);
  EXPECT_EQ(read->GetData().bytes, data.bytes);

  // No text at all is a valid record with length 0, not a cut one.
  CMetaEvChunk empty(7, 1);
  read = RoundTrip(empty);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->GetData().bytes.empty());
}

TEST(MidiChunk, ATruncatedRecordIsPassedOver) {
  CMetaEvChunk meta(7, 1);
  meta.SetText("a long text");
  CZidWriter w;
  meta.SaveRecord(w, false);
  std::vector<uint8_t> bytes = w.GetBytes();
  // The text's own length still says 11 characters while only 7 are left in the record. Lowering
  // the one byte is enough, as the record is longer than 4 bytes and nothing has to be borrowed.
  bytes[5] -= 4;  // the record's length now ends inside the text
  CZidWriter cut;
  cut.WriteBytes(bytes.data(), bytes.size() - 4);
  CZidReader r;
  r.InitFromWriter(cut);
  CScoreObjectList list;
  // A damaged record does not make the read fail; it is only left out of the list.
  EXPECT_TRUE(ReadZidRecords(list, r));
  EXPECT_TRUE(list.empty());
}

TEST(MidiChunk, ValueChangesAndUndo) {
  TwoMeasures d;
  CMidiChunk* chunk = InsertMidiChunk(d.Transaction(), d.Measure(0), d.NewId(), MakeTag("ctrl"), [] {
    TMidiChunkData values;
    values.value1 = 7;
    values.value2 = 100;
    return values;
  }());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetData().value2, 100);
  // Counted after the insertion, which has already added to the history.
  const size_t before = d.History().GetUndoCount();
  {
    CEditLevel level(d.Transaction(), 44147);
    // Both calls share the level, which closes at the end of the block and adds a single step.
    chunk->ChangeValue2(d.Transaction(), 64);
    chunk->ChangeValue2(d.Transaction(), 64);  // unchanged: no second operation
  }
  EXPECT_EQ(d.History().GetUndoCount(), before + 1);
  EXPECT_EQ(chunk->GetData().value2, 64);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(chunk->GetData().value2, 100);

  const uint32_t id = chunk->GetId();
  EXPECT_TRUE(chunk->Delete(d.Transaction(), 0));
  EXPECT_EQ(d.Measure(0)->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Undo());
  auto* restored = dynamic_cast<CMidiChunk*>(d.Measure(0)->FindChunkById(id));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetData().value1, 7);
  EXPECT_EQ(restored->GetData().value2, 100);
}

TEST(MidiChunk, AnEventInsertedAtATimeStandsAtItsPlaceInTheBar) {
  TwoMeasures d;
  const int32_t bar = d.Measure(0)->GetBarLength();
  // A bar that reports no length is taken as 0x2a000 long.
  const int32_t length = bar > 0 ? bar : 0x2a000;
  const uint32_t id = d.NewId();
  {
    CEditLevel level(d.Transaction(), 44181);
    // Three quarters of the bar's time must come out as three quarters of 0x8000, which is 0x6000.
    CControlEvChunk* control = InsertControlEvent(d.Transaction(), d.Measure(0), id, length * 3 / 4, 0, 7, 100);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetPosition(), 0x6000);
  }
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.Measure(0)->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Redo());
  const auto* again = dynamic_cast<const CMidiChunk*>(d.Measure(0)->FindChunkById(id));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPosition(), 0x6000);
}

TEST(MidiChunk, PastingMetaEvents) {
  TwoMeasures d;
  CMetaEvChunk* name = InsertMetaTextChunk(d.Transaction(), d.Measure(0), d.NewId(), CMetaEvChunk::kInstrumentName, 0,
                                           "Flute");
  CMetaEvChunk* text = InsertMetaTextChunk(d.Transaction(), d.Measure(0), d.NewId(), 1, 0, "cue");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(name->GetText(), "Flute");
  text->SetPosition(0x6000);
  CPasteAssociationsMap map;
  name->CopyTo(d.Measure(0), d.Transaction(), map, nullptr, 0);
  // An instrument name is not copied, so the map has no entry for it.
  EXPECT_EQ(map.Find(name->GetId()), nullptr);
  // Pushed past the measure's end, the copy lands in the next measure.
  text->CopyTo(d.Measure(0), d.Transaction(), map, nullptr, 0x4000);
  auto* copy = dynamic_cast<CMetaEvChunk*>(map.Find(text->GetId()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMeasure(), d.Measure(1));
  EXPECT_EQ(copy->GetText(), "cue");
  EXPECT_EQ(copy->GetMetaKind(), 1);
  // 0x6000 + 0x4000 = 0xA000, which is 0x2000 past the bar's end at 0x8000. The time is worked out
  // anew from the length of the bar it lands in: a quarter of it.
  EXPECT_EQ(copy->GetData().time, 0x2000 * d.Measure(1)->GetBarLength() / 0x8000);
  EXPECT_EQ(copy->GetPosition(), 0x2000);
  // Past the staff's last measure nothing is pasted.
  CPasteAssociationsMap none;
  // The same shift from the last bar has nowhere to go. A fresh map is needed, as the first one
  // still holds the earlier copy under this id.
  text->CopyTo(d.Measure(1), d.Transaction(), none, nullptr, 0x4000);
  EXPECT_EQ(none.Find(text->GetId()), nullptr);
}
