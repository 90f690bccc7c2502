/*
 * Feeds hand-built record streams to ReadZidRecords and checks which score objects come out. The
 * tests lay records into a CZidWriter, ReadAll passes its bytes to a CZidReader, and the resulting
 * Read holds both the success flag and the objects. Two outcomes are kept apart: a length that
 * cannot be followed ends the reading with false, while an unknown tag or a payload too short for
 * its object costs just that record.
 */
#include <gtest/gtest.h>

#include "score/chunks/MeasureChunk.h"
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
  // Writes the ten header bytes and no payload, so whatever is written next lies where the claimed
  // payload would be.
  w.WriteU32(MakeTag(tag));
  w.WriteU16(length);
  w.WriteU32(id);
}

// The measure-chunk part of a payload: measure 0, position 0.
const std::vector<uint8_t> kChunkPart(8, 0);
// A breath mark's payload: the measure-chunk part, position code, hidden
// flag and value.
const std::vector<uint8_t> kBreath{0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x80, 0x0c, 0, 0, 0, 0};

// Owns the objects in the list, which are deleted with it; keep the result of ReadAll alive while
// using pointers taken from the list.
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
  // With 15 payload bytes after a 10-byte header each record takes 25 bytes, so the stream ends
  // exactly at byte 50.
  Record(w, "brth", 1, kBreath);
  Record(w, "brth", 2, kBreath);
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[0]->GetTag(), MakeTag("brth"));
  EXPECT_EQ(read->list[1]->GetId(), 2u);
}

TEST(ZidRecords, UnknownTagsAndSegmentsAreSkippedByLength) {
  CZidWriter w;
  Record(w, "brth", 1, kBreath);
  // The length here is 14, header included, and is the sole guide to where the next record starts.
  Record(w, "abcd", 2, {9, 9, 9, 9});
  Record(w, "slu~", 3, {});
  Record(w, "scor", 4, {});
  Record(w, "brth", 5, kBreath);
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[1]->GetId(), 5u);
}

TEST(ZidRecords, DamagedLengthStopsWithTheObjectsReadSoFar) {
  // The length counts its own ten header bytes, so 9 is the largest impossible value, and 0 would
  // not move the reader on at all.
  for (uint16_t badLength : {0, 9}) {
    CZidWriter w;
    Record(w, "brth", 1, kBreath);
    Record(w, "brth", 2, kBreath);
    RawRecord(w, "brth", badLength, 3);
    Record(w, "brth", 4, kBreath);
    auto read = ReadAll(w);
    EXPECT_FALSE(read->ok) << badLength;
    EXPECT_EQ(read->list.size(), 2u) << badLength;
  }
}

TEST(ZidRecords, LengthRunningPastTheEndIsRefused) {
  CZidWriter w;
  Record(w, "brth", 1, kBreath);
  // Claims 30 payload bytes after the header where none follow.
  RawRecord(w, "brth", 40, 2);
  auto read = ReadAll(w);
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->list.size(), 1u);

  CZidWriter shortHeader;
  Record(shortHeader, "brth", 1, kBreath);
  // The stream stops after 4 of the 10 header bytes.
  shortHeader.WriteU32(MakeTag("brth"));
  EXPECT_FALSE(ReadAll(shortHeader)->ok);
}

TEST(ZidRecords, MeasureSymbolsKeepTrailingBytesTheyDoNotRead) {
  CZidWriter w;
  // Measure id, position 0x1000, code, hidden flag, value, then bytes of a
  // later version.
  Record(w, "brth", 11, {0, 0, 0, 0, 0, 0, 0x10, 0, 0x08, 0x80, 0x0c, 0, 0, 0, 0, 1, 2, 3, 4, 5});
  auto read = ReadAll(w);
  ASSERT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 1u);
  auto* breath = dynamic_cast<CMeasureChunk*>(read->list[0]);
  ASSERT_NE(breath, nullptr);
  EXPECT_EQ(breath->GetPosition(), 0x1000);
  CZidWriter again;
  breath->SaveRecord(again, false);
  EXPECT_EQ(again.GetBytes(), w.GetBytes());
}

TEST(ZidRecords, APayloadReadingPastItsRecordIsSkipped) {
  CZidWriter w;
  Record(w, "brth", 1, kBreath);
  // A key signature of 3 bytes, then a record after it.
  Record(w, "kysg", 2, {1, 2, 3});
  // Position 1 instead of 0 shows that reading resumed exactly at this record's start.
  Record(w, "brth", 3, {0, 0, 0, 0, 0, 0, 0, 1, 0x08, 0x80, 0x0c, 0, 0, 0, 0});
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[0]->GetId(), 1u);
  EXPECT_EQ(read->list[1]->GetId(), 3u);
  EXPECT_EQ(static_cast<CMeasureChunk*>(read->list[1])->GetPosition(), 1);
}

TEST(ZidRecords, EveryStoredTagCreatesAnObject) {
  const char kStored[][5] = {"part", "staf", "syst", "brln", "meas", "vert", "stem", "tstm", "rest",
                             "note", "clef", "bea-", "temk", "tup[", "ped^", "pchg", "tre-", "tie-", "gli-", "al8-", "guch"};
  for (const auto& t : kStored) {
    std::unique_ptr<CScoreObject> o = CreateObjectForTag(MakeTag(t), 3);
    ASSERT_NE(o, nullptr) << t;
    EXPECT_EQ(o->GetTag(), MakeTag(t));
    EXPECT_EQ(o->GetId(), 3u);
  }
  for (const char* t : {"scor", "bea~", "vis~", "lpv~", "tre~"}) {
    // The list holds plain pointers, but MakeTag wants an array of five chars; the cast holds
    // because these literals are four characters and a terminator.
    EXPECT_EQ(CreateObjectForTag(MakeTag(*reinterpret_cast<const char(*)[5]>(t)), 1), nullptr) << t;
  }
}
