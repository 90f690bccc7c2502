#include <gtest/gtest.h>

#include "score/file/StoredRecordObject.h"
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

struct Read {
  bool ok;
  CScoreObjectList list;
  ~Read() { DeleteObjects(list); }
};

std::unique_ptr<Read> ReadAll(const CZidWriter& w) {
  CZidReader r("", nullptr);
  r.InitFromWriter(w, nullptr);
  auto out = std::make_unique<Read>();
  out->ok = ReadZidRecords(out->list, r);
  return out;
}

}  // namespace

TEST(ZidRecords, StreamEndingOnABoundaryReadsEverything) {
  CZidWriter w;
  Record(w, "text", 1, {1, 2, 3});
  Record(w, "temp", 2, {});
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[0]->GetTag(), MakeTag("text"));
  EXPECT_EQ(read->list[1]->GetId(), 2u);
}

TEST(ZidRecords, UnknownTagsAndSegmentsAreSkippedByLength) {
  CZidWriter w;
  Record(w, "text", 1, {});
  Record(w, "abcd", 2, {9, 9, 9, 9});
  Record(w, "slu~", 3, {});
  Record(w, "scor", 4, {});
  Record(w, "fing", 5, {7});
  auto read = ReadAll(w);
  EXPECT_TRUE(read->ok);
  ASSERT_EQ(read->list.size(), 2u);
  EXPECT_EQ(read->list[1]->GetTag(), MakeTag("fing"));
}

TEST(ZidRecords, DamagedLengthStopsWithTheObjectsReadSoFar) {
  for (uint16_t badLength : {0, 9}) {
    CZidWriter w;
    Record(w, "text", 1, {});
    Record(w, "text", 2, {});
    RawRecord(w, "text", badLength, 3);
    Record(w, "text", 4, {});
    auto read = ReadAll(w);
    EXPECT_FALSE(read->ok) << badLength;
    EXPECT_EQ(read->list.size(), 2u) << badLength;
  }
}

TEST(ZidRecords, LengthRunningPastTheEndIsRefused) {
  CZidWriter w;
  Record(w, "text", 1, {});
  RawRecord(w, "text", 40, 2);
  auto read = ReadAll(w);
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->list.size(), 1u);

  CZidWriter shortHeader;
  Record(shortHeader, "text", 1, {});
  shortHeader.WriteU32(MakeTag("text"));
  EXPECT_FALSE(ReadAll(shortHeader)->ok);
}

TEST(ZidRecords, UnbuiltClassesKeepTheirPayloadByteForByte) {
  CZidWriter w;
  Record(w, "guch", 11, {1, 2, 3, 4, 5});
  Record(w, "text", 12, {0x03, 0x00, 0x01, 'x'});
  auto read = ReadAll(w);
  ASSERT_TRUE(read->ok);
  CZidWriter again;
  for (CScoreObject* o : read->list) static_cast<CStoredRecordObject*>(o)->SaveRecord(again, false);
  EXPECT_EQ(again.GetBytes(), w.GetBytes());

  // Copy-marked-only saving leaves unmarked records out.
  CZidWriter marked;
  read->list[1]->SetCopyMark(true);
  for (CScoreObject* o : read->list) static_cast<CStoredRecordObject*>(o)->SaveRecord(marked, true);
  EXPECT_EQ(marked.GetLength(), 14u);
}

TEST(ZidRecords, EveryStoredTagCreatesAnObject) {
  const char kStored[][5] = {"part", "staf", "syst", "brln", "meas", "vert", "stem", "tstm", "rest",
                             "note", "tnot", "clef", "bea-", "temk", "tup[", "ped^", "pchg", "tre-"};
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
