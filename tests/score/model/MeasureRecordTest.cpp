/*
 * Builds measure and chunk records by hand or through SaveRecord, reads them back with ReadBack
 * and compares what arrives. The tests treat loading as two stages: plain fields and raw stored
 * ids are read straight away, while links between objects are checked after Resolve. Hand-written
 * records serve for older layouts and for ids that lead nowhere. The last test uses no records and
 * copies a measure by cloning its part.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editing/undo/DirectTransaction.h"
#include "notation/KeySignatureChunk.h"
#include "notation/MetaEvChunk.h"
#include "notation/RestChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/model/LoadedObjects.h"
#include "score/model/Tags.h"

namespace {

// A 'meas' record in the layout of the given version.
void WriteMeasureRecord(CZidWriter& w, uint32_t id, uint16_t version, std::vector<uint32_t> chunkIds = {},
                        uint32_t keyId = 0) {
  // The version gates add up: a 576 record holds the position code, bottom line and line count,
  // but not yet the hidden lines, which start at 580. The version is not written here, so the
  // caller has to give ReadBack a matching one, or later fields would be taken from the wrong
  // bytes.
  w.BeginRecord(tags::kMeasure, id);
  w.WriteU32(0);      // bar column
  w.WriteU32(0);      // staff
  w.WriteU32(keyId);  // key signature
  w.WriteU32(1000);
  w.WriteU32(2000);
  w.WriteU16(500);
  if (version >= 518) w.WriteU32(0x87fe000);
  if (version >= 576) {
    w.WriteU32(32770);  // bottom line first
    w.WriteU32(3);
  }
  if (version >= 580) w.WriteU32(2);
  // No rectangle coordinates follow the -1. From the two flag bytes after it the first test
  // expects an invisible measure (0) and repeat-last set (7), so a flag byte need not be 1 to
  // count as set.
  w.WriteI16(-1);
  w.WriteU8(0);
  w.WriteU8(7);
  w.WriteIdVector(chunkIds);
  w.EndRecord();
}

// A measure chunk record with nothing after the common fields but, for a
// clef, a treble clef shown, without strings.
void WriteChunkRecord(CZidWriter& w, const char (&tag)[5], uint32_t id, uint32_t measureId, int32_t position) {
  w.BeginRecord(MakeTag(tag), id);
  w.WriteU32(measureId);
  w.WriteI32(position);
  if (MakeTag(tag) == tags::kClef) {
    for (uint8_t byte : {1, 0, 0}) w.WriteU8(byte);
  }
  // The last of the four tag characters decides: "tup[" gets this field, "expr" does not.
  if (tag[3] == '[' || tag[3] == ']') w.WriteU32(0);  // the span
  if (MakeTag(tag) == MakeTag("dyns")) {
    w.WriteU32(0x8800c00);  // position code, hidden flag, level, volume, name
    w.WriteU8(0);
    w.WriteU16(4);
    w.WriteU16(80);
    w.WriteStdString("", 3);
  }
  if (MakeTag(tag) == MakeTag("expr")) {
    w.WriteU32(0x8800c00);  // position code, hidden flag, value, text
    w.WriteU8(0);
    w.WriteU16(0);
    w.WriteStdString("dolce", 3);
  }
  w.EndRecord();
}

// Keeps the measure's own chunk order, so a comparison checks the order as well as the membership.
std::vector<uint32_t> ChunkIds(const CMeasure& measure) {
  std::vector<uint32_t> ids;
  for (const CMeasureChunk* chunk : measure.GetChunks()) ids.push_back(chunk->GetId());
  return ids;
}

}  // namespace

TEST(MeasureRecord, FieldsAddedByLaterVersionsKeepTheirDefaults) {
  struct Case {
    uint16_t version;
    int32_t positionCode, bottom, lines;
    uint32_t hidden;
  };
  // The versions stand in pairs on both sides of a gate: 517/518, 575/576 and 579/580. At 517 the
  // position code stays at its default 0x87ff900; at 579 the three lines are read, but the hidden
  // lines stay 0 although a later record would carry 2.
  for (const Case& c : {Case{517, 0x87ff900, 0x8000, 5, 0}, Case{518, 0x87fe000, 0x8000, 5, 0},
                        Case{575, 0x87fe000, 0x8000, 5, 0}, Case{576, 0x87fe000, 32770, 3, 0},
                        Case{579, 0x87fe000, 32770, 3, 0}, Case{580, 0x87fe000, 32770, 3, 2}}) {
    CZidWriter w;
    WriteMeasureRecord(w, 5, c.version);
    ReadBack read(w, c.version);
    ASSERT_TRUE(read.ok) << c.version;
    auto* measure = read.Get<CMeasure>(0);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->GetParam(0), 1000);
    EXPECT_EQ(measure->GetParam(2), 500);
    EXPECT_EQ(measure->GetParam(CMeasure::kParamPositionCode), c.positionCode) << c.version;
    EXPECT_EQ(measure->GetBottomLinePosition(), c.bottom) << c.version;
    EXPECT_EQ(measure->GetLineCount(), c.lines) << c.version;
    EXPECT_EQ(measure->GetHiddenLines(), c.hidden) << c.version;
    EXPECT_FALSE(measure->IsVisible());
    EXPECT_TRUE(measure->IsRepeatLast());
  }
}

TEST(MeasureRecord, WholeRecordRoundTrip) {
  CMeasure measure(9);
  measure.SetSpacing(DirectTransaction(), 1, 2, 70000);
  // Two lines are kept as three with the middle one hidden, so the copy below reports 3 lines and
  // the mask 2, which is bit 1.
  measure.SetLineCount(2);
  TPageImageRect rect;
  rect.Set(1, 10, 20, 30, 40);
  measure.SetPageImageRectDirect(rect);
  AddClef(measure, 11, 0);
  AddColumn(measure, 12, 0x2000);
  CZidWriter w;
  measure.SaveRecord(w, false);

  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  // The measure comes first, then its clef and its column as records of their own.
  ASSERT_EQ(read.list.size(), 3u);
  auto* copy = read.Get<CMeasure>(0);
  ASSERT_NE(copy, nullptr);
  // The line distance is stored in 16 bits.
  EXPECT_EQ(copy->GetParam(2), 70000 % 65536);
  EXPECT_EQ(copy->GetParam(2), 4464);
  EXPECT_EQ(copy->GetLineCount(), 3);
  EXPECT_EQ(copy->GetHiddenLines(), 2u);
  EXPECT_EQ(copy->GetPageImageRect().right, 30);
  EXPECT_EQ(copy->GetPageImageRect().bottom, 40);
  // Turns the stored ids into links. The fields checked above are in place without it, the chunk
  // list is checked only now.
  read.Resolve();
  EXPECT_EQ(ChunkIds(*copy), (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(static_cast<CMeasureChunk*>(copy->FindChunkById(12))->GetPosition(), 0x2000);
  // The measure holds both chunks from here on, so the list gives up its separate entries for
  // them.
  read.list.assign({copy});
}

TEST(MeasureRecord, CopyMarkedSavingWritesTheOwnClefFirstAndNeverMetaEvents) {
  CMeasure measure(1);
  CClefChunk* clef = AddClef(measure, 2, 0);
  measure.SetStartClefLink(clef);
  auto* meta = measure.AddChunk(std::make_unique<CMetaEvChunk>(3));
  CVerticalEventChunk* marked = AddColumn(measure, 4, 0x1000);
  AddColumn(measure, 5, 0x2000);
  // The marks cross the expected result: the meta event is marked but stays out, the clef is
  // unmarked but goes in, and column 5 is left out for want of a mark.
  marked->SetCopyMark(true);
  meta->SetCopyMark(true);

  CZidWriter w;
  measure.SaveRecord(w, true);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  std::vector<uint32_t> order;
  for (const CScoreObject* o : read.list) order.push_back(o->GetId());
  // The clef is not copy-marked, yet it goes first and is counted.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 4}));
  // The id list inside the measure has to match the records that follow it. Naming 3 or 5 here
  // would leave the reader with ids that no record answers.
  EXPECT_EQ(read.Get<CMeasure>(0)->StoredReferences()[2], (std::vector<uint32_t>{2, 4}));

  // Whole saving writes every chunk, the meta event too.
  CZidWriter whole;
  measure.SaveRecord(whole, false);
  ReadBack all(whole);
  // One measure, the clef, the meta event and both columns.
  EXPECT_EQ(all.list.size(), 5u);
}

TEST(MeasureRecord, OnlyTheOwnerWritesItsKeySignature) {
  CMeasure owner(1);
  CMeasure borrower(2);
  auto* key = new CKeySignatureChunk(3);
  // The first measure appended becomes the owner; the second one just refers to the same key
  // signature.
  key->AppendMeasure(&owner);
  key->AppendMeasure(&borrower);
  for (bool selectedOnly : {false, true}) {
    key->SetCopyMark(true);
    CZidWriter w;
    borrower.SaveRecord(w, selectedOnly);
    ReadBack read(w);
    ASSERT_EQ(read.list.size(), 1u);
    // A borrower stores 0 instead of the id 3, even with the key signature marked, and writes no
    // record for it. Otherwise two measures would each save the shared object.
    EXPECT_EQ(read.Get<CMeasure>(0)->StoredId(3), 0u);

    CZidWriter o;
    owner.SaveRecord(o, selectedOnly);
    ReadBack ownerRead(o);
    ASSERT_EQ(ownerRead.list.size(), 2u);
    EXPECT_EQ(ownerRead.Get<CMeasure>(0)->StoredId(3), 3u);
    EXPECT_EQ(ownerRead.list[1]->GetTag(), tags::kKeySignature);
  }
  // Copy-marked saving leaves an unmarked key signature out, its id still
  // written.
  key->SetCopyMark(false);
  CZidWriter w;
  owner.SaveRecord(w, true);
  ReadBack read(w);
  EXPECT_EQ(read.list.size(), 1u);
  EXPECT_EQ(read.Get<CMeasure>(0)->StoredId(3), 3u);
}

// Resolving orders chunks by position, and the order must be stable for ties. Chunk 21 at 0x1000
// moves ahead of 20, while 20, 22 and 23, all at 0x4000, stay as they were listed.
TEST(MeasureRecord, ChunksAtEqualPositionsKeepTheirStoredOrder) {
  CZidWriter w;
  WriteMeasureRecord(w, 1, 585, {20, 21, 22, 23});
  WriteChunkRecord(w, "clef", 20, 1, 0x4000);
  WriteChunkRecord(w, "tup[", 21, 1, 0x1000);
  WriteChunkRecord(w, "expr", 22, 1, 0x4000);
  WriteChunkRecord(w, "dyns", 23, 1, 0x4000);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* measure = read.Get<CMeasure>(0);
  read.Resolve();
  EXPECT_EQ(ChunkIds(*measure), (std::vector<uint32_t>{21, 20, 22, 23}));
  EXPECT_EQ(static_cast<CMeasureChunk*>(measure->FindChunkById(22))->GetMeasure(), measure);
  read.list.assign({measure});
}

TEST(MeasureRecord, StoredIdsThatNameNothingOrTheWrongKindLeaveTheSlotEmpty) {
  CZidWriter w;
  // Chunk ids: 30 names nothing, 31 a breath mark that names
  // another measure, 32 a measure,
  // 33 a chunk listed twice, 34 a chunk that names another measure.
  w.BeginRecord(tags::kMeasure, 1);
  w.WriteU32(31);  // bar column: a chunk
  w.WriteU32(41);  // staff: nothing
  w.WriteU32(32);  // key signature: a measure
  for (int i = 0; i < 2; ++i) w.WriteU32(0);
  w.WriteU16(0);
  for (int i = 0; i < 4; ++i) w.WriteU32(i == 1 ? 0x8000 : 5);
  w.WriteI16(-1);
  w.WriteU8(1);
  w.WriteU8(0);
  w.WriteIdVector({30, 31, 32, 33, 33, 34});
  w.EndRecord();
  w.BeginRecord(MakeTag("brth"), 31);
  // No measure with the id 99 is in this stream, so the breath mark's own link leads nowhere even
  // though measure 1 lists it.
  w.WriteU32(99);
  w.WriteU32(0);
  w.WriteU32(0x8800c00);  // position code, hidden flag, value
  w.WriteU8(0);
  w.WriteU16(0);
  w.EndRecord();
  WriteMeasureRecord(w, 32, 585);
  WriteChunkRecord(w, "clef", 33, 1, 0);
  // Measure 1 lists this clef, but the clef names measure 32, whose own list is empty. A chunk is
  // taken when both sides agree, so neither measure gets it.
  WriteChunkRecord(w, "clef", 34, 32, 0);

  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* measure = read.Get<CMeasure>(0);
  // The list follows the order of writing: measure 1, breath mark 31, measure 32, then the clefs
  // 33 and 34 at indexes 3 and 4.
  auto* stray = read.Get<CClefChunk>(4);
  read.Resolve();
  EXPECT_EQ(measure->GetSystem(), nullptr);
  EXPECT_EQ(measure->GetKeySignature(), nullptr);
  // Clef 33 was listed twice but is taken once, so the measure never holds the same chunk in two
  // places.
  EXPECT_EQ(ChunkIds(*measure), (std::vector<uint32_t>{33}));
  // The chunk that named another measure belongs to none, and goes with the
  // other objects nothing took.
  EXPECT_EQ(stray->GetMeasure(), nullptr);
  EXPECT_TRUE(IsHeldByContainer(*read.list[3]));
  EXPECT_FALSE(IsHeldByContainer(*stray));
  // Has to come after the checks on stray, which must not be used once it is discarded. Clef 33
  // leaves the list too, but lives on in its measure.
  DiscardUnkeptObjects(read.list, {measure});
  EXPECT_EQ(read.list, (CScoreObjectList{measure}));
}

TEST(MeasureRecord, APartCloneCarriesTheMeasureContent) {
  MeasureDocument d(1, 2);
  CMeasure* measure = d.Measure(0, 1);
  CClefChunk* clef = AddClef(*measure, d.doc.NewObjectId(), 0, CClefChunk::kBass);
  measure->SetStartClefLink(clef);
  CVerticalEventChunk* column = AddColumn(*measure, d.doc.NewObjectId(), 0x2000);
  // Slot 1 is filled and slot 0 left empty, so the copy has to keep the slot number and not just
  // the rest.
  AddRest(*column, d.doc.NewObjectId(), 1);
  column->SetLyricText(DirectTransaction(), 0, "la", ' ');
  auto* key = new CKeySignatureChunk(d.doc.NewObjectId());
  key->AddMeasure(measure);
  measure->SetParam(CMeasure::kParamLineCount, 4);

  // The clone gets objects of its own with new ids. The checks below also follow the links back
  // from chunk to measure and from rest to column, since a link left unchanged would lead into the
  // source part.
  std::unique_ptr<CPart> clone = d.part->Clone(d.score);
  ASSERT_NE(clone, nullptr);
  CMeasure* copy = clone->GetGrid()->GetSystem(1)->GetMeasure(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetId(), measure->GetId());
  EXPECT_EQ(copy->GetSystem(), clone->GetGrid()->GetSystem(1));
  EXPECT_EQ(copy->GetLineCount(), 4);
  ASSERT_EQ(copy->GetChunks().size(), 2u);
  EXPECT_EQ(copy->GetChunks()[0]->GetTag(), tags::kClef);
  auto* columnCopy = dynamic_cast<CVerticalEventChunk*>(copy->GetChunks()[1]);
  ASSERT_NE(columnCopy, nullptr);
  EXPECT_EQ(columnCopy->GetMeasure(), copy);
  EXPECT_EQ(columnCopy->GetLyric(0).text, "la");
  ASSERT_NE(columnCopy->GetVoiceChunk(1), nullptr);
  EXPECT_EQ(columnCopy->GetVoiceChunk(1)->GetTag(), tags::kRest);
  EXPECT_EQ(columnCopy->GetVoiceChunk(1)->GetColumn(), columnCopy);
  // The key signature is copied as well, and the new measure owns that copy. Sharing the source's
  // one would tie the two parts together.
  EXPECT_TRUE(copy->OwnsKeySignature());
  EXPECT_NE(copy->GetKeySignature(), key);
}
