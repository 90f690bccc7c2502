/*
 * Feeds short byte lists to TOldPairTable::Read and checks which pairs it stores, how far it moves
 * the reader and when it reports failure. Each case goes through ReadTable, which sets up a fresh
 * reader on the bytes and returns the result with the end position and the overrun state, since
 * the reader itself is gone after the call.
 */
#include "score/file/OldPairTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "score/file/ZidReader.h"

namespace {

struct TReadOutcome {
  bool ok;
  int32_t position;
  bool overrun;
};

TReadOutcome ReadTable(TOldPairTable& table, std::vector<uint8_t> bytes) {
  CZidReader reader;
  reader.InitFromBytes(std::move(bytes));
  const bool ok = table.Read(reader);
  return {ok, reader.GetPosition(), reader.HasOverrun()};
}

}  // namespace

TEST(OldPairTable, ReadsTheCountedPairsAndKeepsTheThirdValues) {
  TOldPairTable table;
  table.entries[0].third = 77;
  // Count 2, then the pairs (5, 7) and (9, 11), 16 bits each with the high byte first: 2 + 2 * 4 =
  // 10 bytes. The 0xAA behind them must stay unread.
  const TReadOutcome r = ReadTable(table, {0x00, 0x02, 0x00, 0x05, 0x00, 0x07, 0x00, 0x09, 0x00, 0x0B, 0xAA});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.position, 10);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(table.entries[0].first, 5);
  EXPECT_EQ(table.entries[0].second, 7);
  EXPECT_EQ(table.entries[0].third, 77);
  EXPECT_EQ(table.entries[1].first, 9);
  EXPECT_EQ(table.entries[1].second, 11);
  EXPECT_EQ(table.entries[2].first, 0);
}

TEST(OldPairTable, ZeroAndNegativeCountsReadNoPairs) {
  // 0xFF 0xFF must come back as -1, so the count is signed and not 65535.
  for (auto [high, low, count] : {std::tuple{0x00, 0x00, 0}, std::tuple{0xFF, 0xFF, -1}}) {
    TOldPairTable table;
    table.entries[0].first = 3;
    const TReadOutcome r = ReadTable(table, {uint8_t(high), uint8_t(low), 0x00, 0x05});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(table.count, count);
    EXPECT_EQ(r.position, 2);
    EXPECT_EQ(table.entries[0].first, 3);
  }
}

TEST(OldPairTable, PairsPastTheCapacityAreReadPast) {
  const int n = TOldPairTable::kCapacity + 3;
  std::vector<uint8_t> bytes{uint8_t(n >> 8), uint8_t(n)};
  for (int i = 0; i < n; ++i) {
    for (int v : {i, i + 1000}) {
      bytes.push_back(uint8_t(v >> 8));
      bytes.push_back(uint8_t(v));
    }
  }
  TOldPairTable table;
  const TReadOutcome r = ReadTable(table, bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(table.count, n);
  EXPECT_EQ(r.position, 2 + 4 * n);
  EXPECT_EQ(table.entries.back().first, TOldPairTable::kCapacity - 1);
  EXPECT_EQ(table.entries.back().second, TOldPairTable::kCapacity - 1 + 1000);
}

TEST(OldPairTable, PairsPassingTheEndOfTheDataFail) {
  TOldPairTable table;
  const TReadOutcome r = ReadTable(table, {0x00, 0x02, 0x00, 0x05, 0x00, 0x07, 0x00, 0x09});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.overrun);
  // The first pair is complete in the data, yet it is not stored either.
  EXPECT_EQ(table.entries[0].first, 0);
  TOldPairTable empty;
  EXPECT_FALSE(ReadTable(empty, {0x00}).ok);
}
