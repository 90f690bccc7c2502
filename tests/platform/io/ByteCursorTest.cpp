/*
 * Checks a reader over a byte vector and the messages made from load results. The cursor tests
 * share seven bytes, read them in either byte order and follow three things together: the
 * position, the limit and the first recorded error. That error stays put until ClearError, so the
 * tests clear it before expecting a new offset. The last test turns a status, a number and a place
 * into one line of text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/io/ByteCursor.h"
#include "platform/io/LoadResult.h"

namespace {

const std::vector<uint8_t> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};

TEST(ByteCursor, NumbersReadInTheCursorsByteOrder) {
  CByteCursor big(kBytes, EByteOrder::kBigEndian);
  EXPECT_EQ(big.ReadU16(), 0x1234);
  EXPECT_EQ(big.ReadU32(), 0x56789ABCu);
  EXPECT_EQ(big.ReadU8(), 0xDE);
  EXPECT_TRUE(big.AtEnd());
  CByteCursor little(kBytes, EByteOrder::kLittleEndian);
  EXPECT_EQ(little.ReadU32(), 0x78563412u);
  // Bytes 9A BC make 0xBC9A, which is negative as a signed 16-bit value.
  EXPECT_EQ(little.ReadI16(), static_cast<int16_t>(0xBC9A));
  EXPECT_EQ(little.ReadUnsigned(1), 0xDEu);
  EXPECT_FALSE(big.HasError());
  EXPECT_FALSE(little.HasError());
}

// Each read that wants more than remains reads nothing, stops at the limit
// and keeps the offset where the first such read began.
TEST(ByteCursor, TheFirstShortReadsOffsetStays) {
  struct Case {
    const char* what;
    size_t before;  // bytes read first
    size_t want;
    size_t errorAt;
  } cases[] = {
      {"four bytes from byte 4", 4, 4, 4},
      {"six bytes from byte 2", 2, 6, 2},
      {"nothing left", 7, 1, 7},
  };
  for (const Case& c : cases) {
    CByteCursor cursor(kBytes, EByteOrder::kBigEndian);
    ASSERT_TRUE(cursor.Skip(c.before)) << c.what;
    std::vector<uint8_t> into(c.want, 0xEE);
    EXPECT_FALSE(cursor.ReadBytes(into.data(), into.size())) << c.what;
    // The 0xEE filling is overwritten: a failed read clears the caller's buffer.
    EXPECT_EQ(into, std::vector<uint8_t>(c.want, 0)) << c.what;
    EXPECT_TRUE(cursor.HasError()) << c.what;
    EXPECT_EQ(cursor.ErrorOffset(), c.errorAt) << c.what;
    EXPECT_EQ(cursor.Tell(), kBytes.size()) << c.what;
    // A later failure does not move the first one.
    EXPECT_EQ(cursor.ReadU32(), 0u) << c.what;
    cursor.SetError(1);
    EXPECT_EQ(cursor.ErrorOffset(), c.errorAt) << c.what;
  }
  CByteCursor cursor(kBytes, EByteOrder::kBigEndian);
  // Seven bytes remain, but five are too many for one number; this failure leaves the position
  // alone, unlike a short read.
  EXPECT_EQ(cursor.ReadUnsigned(5), 0u);
  EXPECT_TRUE(cursor.HasError());
  EXPECT_EQ(cursor.Tell(), 0u);
  cursor.ClearError();
  // The error holds the wanted offset 8, while the position stops at the end, 7.
  EXPECT_FALSE(cursor.Seek(8));
  EXPECT_EQ(cursor.ErrorOffset(), 8u);
  EXPECT_EQ(cursor.Tell(), kBytes.size());
}

TEST(ByteCursor, ALimitEndsTheReadsOfARecord) {
  CByteCursor cursor(kBytes, EByteOrder::kBigEndian);
  cursor.SetLimit(3);
  EXPECT_EQ(cursor.Remaining(), 3u);
  EXPECT_EQ(cursor.Peek(2).size(), 2u);
  EXPECT_EQ(cursor.Tell(), 0u);
  EXPECT_EQ(cursor.ReadU16(), 0x1234);
  // After two bytes one remains below the limit of 3, so Take(2) fails at offset 2 and moves to 3.
  EXPECT_TRUE(cursor.Take(2).empty());
  EXPECT_EQ(cursor.ErrorOffset(), 2u);
  EXPECT_EQ(cursor.Tell(), 3u);
  // Past the limit by a move of the caller's: nothing remains, no wrap.
  cursor.ClearError();
  cursor.Reposition(5);
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_EQ(cursor.ReadU8(), 0);
  EXPECT_EQ(cursor.ErrorOffset(), 5u);
  cursor.ClearLimit();
  cursor.ClearError();
  cursor.Reposition(5);
  EXPECT_EQ(cursor.ReadU16(), 0xBCDE);
  EXPECT_FALSE(cursor.HasError());
}

TEST(ByteCursor, ARebindKeepsThePositionWithinTheNewBytes) {
  std::vector<uint8_t> bytes = kBytes;
  CByteCursor cursor(bytes, EByteOrder::kLittleEndian);
  ASSERT_TRUE(cursor.Skip(6));
  bytes.resize(4);
  cursor.Rebind(bytes);
  // Offset 6 lies past the four bytes left, so the position is drawn back to 4.
  EXPECT_EQ(cursor.Tell(), 4u);
  EXPECT_TRUE(cursor.AtEnd());
  cursor.Reposition(2);
  EXPECT_EQ(cursor.ReadU16(), 0x7856);
}

TEST(LoadResult, TheMessageSaysWhereInTheFile) {
  // The status is the same here and in the next check; the number, 9153 or 9161, picks the text.
  EXPECT_EQ(FormatLoadResult("a.xml", TLoadResult::AtLine(ELoadStatus::kCorrupted, 9153, 4, 12, "mismatched tag")),
            "a.xml:4:12: The file is not well-formed XML: mismatched tag");
  EXPECT_EQ(FormatLoadResult("a.bmp", TLoadResult::AtByte(ELoadStatus::kCorrupted, 9161, 1078)),
            "a.bmp: byte 1078: The bitmap file is damaged");
  EXPECT_EQ(FormatLoadResult("a.zid", TLoadResult::CannotOpen(ENOENT)),
            "a.zid: The file cannot be opened: No such file or directory");
  // A text without a place for the detail, and a detail without a text.
  EXPECT_EQ(LoadResultMessage(TLoadResult::Failed(ELoadStatus::kCorrupted, 9161, "ignored")),
            "The bitmap file is damaged");
  // Number 0 has no text of its own, so the detail stands alone.
  EXPECT_EQ(LoadResultMessage(TLoadResult::Failed(ELoadStatus::kCorrupted, 0, "why")), "why");
  EXPECT_TRUE(TLoadResult::Loaded());
  EXPECT_FALSE(TLoadResult::CannotRead(EIO));
}

}  // namespace
