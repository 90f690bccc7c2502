#include <gtest/gtest.h>

#include "notation/StoredSpan.h"
#include "score/chunks/StoredMeasureChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Tags.h"

namespace {

void Record(CZidWriter& w, const char (&tag)[5], uint32_t id, std::vector<uint8_t> payload) {
  w.BeginRecord(MakeTag(tag), id);
  w.WriteBytes(payload.data(), payload.size());
  w.EndRecord();
}

// A record with a hand-set length field.
void RawRecord(CZidWriter& w, const char (&tag)[5], uint16_t length, uint32_t id) {
  w.WriteU32(MakeTag(tag));
  w.WriteU16(length);
  w.WriteU32(id);
}

// The measure-chunk part of a payload: measure 0, position 0.
const std::vector<uint8_t> kChunkPart(8, 0);

struct Read {
  bool ok;
  CScoreObjectList list;
  ~Read() { DeleteObjects(list); }
};

std::unique_ptr<Read> ReadAll(const CZidWriter& w) {
  CZidReader r;
  r.InitFromWriter(w);
  auto out = std::make_unique<Read>();
  out->ok = ReadZidRecords(out->list, r);
  return out;
}

}  // namespace

TEST(ZidRecords, StreamEndingOnABoundaryReadsEverything) {
  CZidWriter w;
  Record(w, "expr", 1, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
  Record(w, "expr", 2, kChunkPart);
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[0]->GetTag(), MakeTag("expr"));
  EXPECT_EQ(read->list[1]->GetId(), 2u);
}

TEST(ZidRecords, UnknownTagsAndSegmentsAreSkippedByLength) {
  CZidWriter w;
  Record(w, "expr", 1, kChunkPart);
  Record(w, "abcd", 2, {9, 9, 9, 9});
  Record(w, "slu~", 3, {});
  Record(w, "scor", 4, {});
  Record(w, "fing", 5, {0, 0, 0, 0, 0, 0, 0, 0, 7});
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[1]->GetTag(), MakeTag("fing"));
}

TEST(ZidRecords, DamagedLengthStopsWithTheObjectsReadSoFar) {
  for (uint16_t badLength : {0, 9}) {
    CZidWriter w;
    Record(w, "expr", 1, kChunkPart);
    Record(w, "expr", 2, kChunkPart);
    RawRecord(w, "expr", badLength, 3);
    Record(w, "expr", 4, kChunkPart);
    auto read = ReadAll(w);
    EXPECT_FALSE(read->ok) << badLength;
    EXPECT_EQ(read->list.size(), 2u) << badLength;
  }
}

TEST(ZidRecords, LengthRunningPastTheEndIsRefused) {
  CZidWriter w;
  Record(w, "expr", 1, kChunkPart);
  RawRecord(w, "expr", 40, 2);
  auto read = ReadAll(w);
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->list.size(), 1u);

  CZidWriter shortHeader;
  Record(shortHeader, "expr", 1, kChunkPart);
  shortHeader.WriteU32(MakeTag("expr"));
  EXPECT_FALSE(ReadAll(shortHeader)->ok);
}

TEST(ZidRecords, UnbuiltClassesKeepTheirPayloadByteForByte) {
  CZidWriter w;
  // Measure chunks: measure id, position, then their own fields.
  Record(w, "fing", 11, {0, 0, 0, 0, 0, 0, 0x10, 0, 1, 2, 3, 4, 5});
  Record(w, "expr", 12, {0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0x01, 'x'});
  auto read = ReadAll(w);
  ASSERT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  auto* chord = dynamic_cast<CStoredMeasureChunk*>(read->list[0]);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetPosition(), 0x1000);
  EXPECT_EQ(chord->GetTail(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  CZidWriter again;
  for (CScoreObject* o : read->list) static_cast<CStoredMeasureChunk*>(o)->SaveRecord(again, false);
  EXPECT_EQ(again.GetBytes(), w.GetBytes());
}

TEST(ZidRecords, UnbuiltSpansKeepTheirPayloadAndTheIdsTheyLink) {
  CZidWriter w;
  // Span part (staff, start and end marker, hidden), then their own fields.
  Record(w, "ped-", 21, {0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 4, 1, 0xAA, 0xBB});
  Record(w, "oss-", 22, {0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0x55});
  auto read = ReadAll(w);
  ASSERT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  auto* trill = dynamic_cast<CStoredSpan*>(read->list[0]);
  auto* ossia = dynamic_cast<CStoredSpan*>(read->list[1]);
  ASSERT_TRUE(trill && ossia);
  EXPECT_TRUE(trill->IsHidden());
  EXPECT_EQ(trill->GetTail(), (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(ossia->GetStoredMarkerId(false), 6u);
  EXPECT_EQ(ossia->GetStoredMarkerId(true), 7u);
  CZidWriter again;
  trill->SaveRecord(again);
  ossia->SaveRecord(again);
  EXPECT_EQ(again.GetBytes(), w.GetBytes());

  // Fresh ids: the stored ids follow the objects of the list they name, and
  // ids that name nothing of it go.
  uint32_t counter = 100;
  CIdAssigner(&counter).AssignNewIds(read->list);
  EXPECT_EQ(trill->GetId(), 101u);
  EXPECT_EQ(trill->GetStoredMarkerId(false), 0u);
  EXPECT_EQ(ossia->GetStoredMarkerId(false), 0u);
}

TEST(ZidRecords, APayloadReadingPastItsRecordIsSkipped) {
  CZidWriter w;
  Record(w, "expr", 1, {0, 0, 0, 0, 0, 0, 0, 0});
  // A key signature of 3 bytes, then a record after it.
  Record(w, "kysg", 2, {1, 2, 3});
  Record(w, "fing", 3, {0, 0, 0, 0, 0, 0, 0, 1});
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[0]->GetId(), 1u);
  EXPECT_EQ(read->list[1]->GetId(), 3u);
  EXPECT_EQ(static_cast<CStoredMeasureChunk*>(read->list[1])->GetPosition(), 1);
}

TEST(ZidRecords, EveryStoredTagCreatesAnObject) {
  const char kStored[][5] = {"part", "staf", "syst", "brln", "meas", "vert", "stem", "tstm", "rest",
                             "note", "clef", "bea-", "temk", "tup[", "ped^", "pchg", "tre-", "tie-", "gli-", "al8-", "guch"};
  for (const auto& t : kStored) {
    std::unique_ptr<CScoreObject> o(CreateObjectForTag(MakeTag(t), 3));
    ASSERT_NE(o, nullptr) << t;
    EXPECT_EQ(o->GetTag(), MakeTag(t));
    EXPECT_EQ(o->GetId(), 3u);
  }
  for (const char* t : {"scor", "bea~", "vis~", "lpv~", "tre~"}) {
    EXPECT_EQ(CreateObjectForTag(MakeTag(*reinterpret_cast<const char(*)[5]>(t)), 1), nullptr) << t;
  }
}
