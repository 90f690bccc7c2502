/*
 * Checks a growable byte array whose reads and writes share one cursor. Each test builds its own
 * buffers, empty, from given bytes or from a file path, so nothing passes between tests. Writes
 * leave the cursor after the last byte written, so a test that reads back its own output first
 * sets the offset to 0. A fixed-size read that finds too few bytes leaves the cursor alone, while
 * a variable-length read uses up what is there and reports the cut through its flag.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "import/buffer/MidiByteBuffer.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(MidiByteBuffer, VariableLengthQuantitiesWriteAndReadBack) {
  struct Case {
    int32_t value;
    Bytes bytes;
  };
  // Values on either side of a change in encoded length. Seven bits go in each byte, highest group
  // first, with the top bit set on all but the last: 128 is 1 * 128 + 0, so 0x81 0x00.
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {(1 << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
      {1 << 28, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {INT32_MAX, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    CMidiByteBuffer buffer;
    ASSERT_TRUE(buffer.WriteVarLen(c.value));
    EXPECT_EQ(buffer.GetBytes(), c.bytes) << c.value;
    buffer.SetOffset(0);
    bool complete = false;
    EXPECT_EQ(buffer.ReadVarLen(&complete), c.value);
    EXPECT_TRUE(complete);
    EXPECT_EQ(buffer.GetRemaining(), 0);
  }
  // A negative value keeps only its low seven bits in one byte.
  CMidiByteBuffer negative;
  ASSERT_TRUE(negative.WriteVarLen(-1));
  EXPECT_EQ(negative.GetBytes(), Bytes{0x7F});
}

TEST(MidiByteBuffer, AQuantityCutOffByTheEndStopsThereAndSaysSo) {
  // Both bytes promise another, so the end comes first; the groups read so far still count: 1 *
  // 128 + 0 = 128.
  CMidiByteBuffer cut(Bytes{0x81, 0x80});
  bool complete = true;
  EXPECT_EQ(cut.ReadVarLen(&complete), 128);
  EXPECT_FALSE(complete);
  EXPECT_EQ(cut.GetRemaining(), 0);

  // Six continuation bytes wrap instead of overflowing.
  CMidiByteBuffer longOne(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  complete = false;
  (void)longOne.ReadVarLen(&complete);  // the wrapped value is any; only where it stops matters
  EXPECT_TRUE(complete);
  EXPECT_EQ(longOne.GetRemaining(), 0);
}

TEST(MidiByteBuffer, SetLengthKeepsGrowsOrShrinksTheArray) {
  CMidiByteBuffer buffer;
  ASSERT_TRUE(buffer.SetLength(100));
  ASSERT_EQ(buffer.GetCapacity(), 100);
  const uint8_t* array = buffer.GetData();

  EXPECT_TRUE(buffer.SetLength(60));
  EXPECT_EQ(buffer.GetData(), array);
  EXPECT_EQ(buffer.GetLength(), 60);
  EXPECT_EQ(buffer.GetCapacity(), 100);

  buffer.SetLength(100);
  buffer.SetOffset(50);
  // Cutting 100 to 60 kept the array, but 40 gives up the spare room, and the cursor at 50 is
  // pulled back to the new end.
  EXPECT_TRUE(buffer.SetLength(40));
  EXPECT_EQ(buffer.GetCapacity(), 40);
  EXPECT_EQ(buffer.GetLength(), 40);
  EXPECT_EQ(buffer.GetOffset(), 40);

  CMidiByteBuffer growing;
  growing.SetLength(100);
  EXPECT_TRUE(growing.SetLength(150));
  EXPECT_EQ(growing.GetCapacity(), 200);
  EXPECT_EQ(growing.GetLength(), 150);

  // Zero and negative lengths both release the array; the second pass does so on an already empty
  // buffer.
  for (int32_t empty : {0, -5}) {
    EXPECT_TRUE(growing.SetLength(empty));
    EXPECT_EQ(growing.GetData(), nullptr);
    EXPECT_EQ(growing.GetLength(), 0);
    EXPECT_EQ(growing.GetCapacity(), 0);
  }
}

TEST(MidiByteBuffer, WritesGrowTheLengthOnlyPastTheEnd) {
  CMidiByteBuffer buffer(Bytes{1, 2, 3, 4});
  // From offset 3 the 7 replaces the 4, and only 8 and 9 lengthen the buffer, to 6 bytes.
  buffer.SetOffset(3);
  const uint8_t three[3] = {7, 8, 9};
  ASSERT_TRUE(buffer.Write(3, three));
  EXPECT_EQ(buffer.GetBytes(), (Bytes{1, 2, 3, 7, 8, 9}));
  ASSERT_TRUE(buffer.WriteU32BE(0x01020304));
  ASSERT_TRUE(buffer.WriteString(std::string("a\0b", 3)));
  EXPECT_EQ(buffer.GetBytes(), (Bytes{1, 2, 3, 7, 8, 9, 1, 2, 3, 4, 'a', 0, 'b'}));
}

TEST(MidiByteBuffer, ShortReadsLeaveTheCursorWhereItWas) {
  CMidiByteBuffer buffer(Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 1, 2, 3});
  uint32_t length = 0;
  EXPECT_FALSE(buffer.ReadChunkHeader(0x4D54726B, length));  // "MTrk"
  EXPECT_EQ(buffer.GetOffset(), 0);
  ASSERT_TRUE(buffer.ReadChunkHeader(0x4D546864, length));  // "MThd"
  EXPECT_EQ(length, 6u);

  // Three bytes remain after the eight of the header. The 0 could also be a real value, so the
  // unmoved offset is what shows the failure.
  EXPECT_EQ(buffer.ReadU32LE(), 0u);
  EXPECT_EQ(buffer.GetOffset(), 8);
  EXPECT_EQ(buffer.ReadString(4), "");
  uint8_t four[4];
  EXPECT_FALSE(buffer.Read(4, four));
  EXPECT_EQ(buffer.GetOffset(), 8);
  EXPECT_EQ(buffer.ReadString(3), "\x01\x02\x03");

  CMidiByteBuffer little(Bytes{0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(little.ReadU32LE(), 0x12345678u);
}

TEST(MidiByteBuffer, LoadsAWholeFileAndFailsOnAMissingOne) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "midi-byte-buffer-test.bin";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const uint8_t bytes[3] = {0xFF, 0x2F, 0x00};
    std::fwrite(bytes, 1, 3, file);
    std::fclose(file);
  }
  CMidiByteBuffer buffer(path.string());
  ASSERT_TRUE(buffer.LoadFile());
  EXPECT_EQ(buffer.GetBytes(), (Bytes{0xFF, 0x2F, 0x00}));
  EXPECT_EQ(buffer.GetOffset(), 0);
  std::filesystem::remove(path);

  CMidiByteBuffer missing(path.string());
  EXPECT_FALSE(missing.LoadFile());
}

}  // namespace
