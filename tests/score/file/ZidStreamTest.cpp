/*
 * Pins down the byte format that CZidWriter produces and CZidReader takes apart, first in memory
 * and then through files. Most tests compare the written bytes with a literal list, then read them
 * back through ReaderOver, whose second argument is the format version that decides how text is
 * stored. A read that would pass the end yields an empty or zero result and sets the overrun flag,
 * which the tests query separately. The last tests cover saving, both from one buffer and streamed
 * while writing, where the old file must survive until the save is complete.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "support/ReaderOver.h"

namespace {

std::vector<uint8_t> WrittenBytes(const CZidWriter& w) { return w.GetBytes(); }

}  // namespace

TEST(ZidStream, NumbersAreBigEndian) {
  CZidWriter w;
  w.WriteU8(0xAB);
  w.WriteU16(0x1234);
  w.WriteU32(0xDEADBEEF);
  w.WriteI16(-2);
  EXPECT_EQ(WrittenBytes(w), (std::vector<uint8_t>{0xAB, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0xFF, 0xFE}));

  ReaderOver r(WrittenBytes(w), 585);
  EXPECT_EQ(r.ReadU8(), 0xAB);
  uint16_t v16 = 0;
  // The return value is the count of bytes read, not the number.
  EXPECT_EQ(r.ReadNumber(&v16, 2), 2);
  EXPECT_EQ(v16, 0x1234);
  EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
  EXPECT_EQ(r.ReadI16(), -2);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.HasOverrun());
}

TEST(ZidStream, ReadNumberFillsOnlyTheLowBytes) {
  ReaderOver r({0x12, 0x34}, 585);
  // Starting from all ones shows that the upper two bytes are left alone, so a caller reading a
  // short number into a wider variable must clear it first.
  uint32_t dest = 0xFFFFFFFF;
  r.ReadNumber(&dest, 2);
  EXPECT_EQ(dest, 0xFFFF1234u);
}

TEST(ZidStream, TextFieldFormsByVersion) {
  CZidWriter w;
  w.WriteStdString("\xE9", kEncodingWestern);
  // Stored as UTF-8 with code 3 whatever the caller's encoding.
  EXPECT_EQ(WrittenBytes(w), (std::vector<uint8_t>{0x03, 0x00, 0x02, 0xC3, 0xA9}));
  ReaderOver r(WrittenBytes(w), 583);
  EXPECT_EQ(r.ReadStdString(kEncodingWestern), "\xE9");

  CZidWriter empty;
  // Empty text still takes three bytes, the encoding code and a zero length, so the fields after
  // it stay in step.
  empty.WriteStdString("", kEncodingUtf8);
  EXPECT_EQ(WrittenBytes(empty), (std::vector<uint8_t>{0x03, 0x00, 0x00}));

  // Before 583 there is no encoding byte and the text is code page 1252.
  ReaderOver old({0x00, 0x02, 'h', 0xE9, 0x00, 0x01, 'x'}, 582);
  // The argument names the encoding the caller wants back, so the stored byte 0xE9 comes out as
  // two UTF-8 bytes.
  EXPECT_EQ(old.ReadStdString(kEncodingUtf8), "h\xC3\xA9");
  EXPECT_EQ(old.ReadStdString(kEncodingWestern), "x");
  EXPECT_TRUE(old.AtEnd());
}

TEST(ZidStream, TextEndsAtFirstZeroByte) {
  ReaderOver r({0x03, 0x00, 0x04, 'a', 'b', 0x00, 'c', 0x01}, 585);
  EXPECT_EQ(r.ReadStdString(kEncodingUtf8), "ab");
  // The zero byte shortens the result but not the distance moved: all 4 stored bytes are passed,
  // and the next read gets the byte after 'c'.
  EXPECT_EQ(r.ReadU8(), 0x01);
}

TEST(ZidStream, FixedBufferStringIsAlwaysTerminated) {
  ReaderOver r({0x03, 0x00, 0x05, 'a', 'b', 'c', 'd', 'e', 0x07}, 585);
  // Room for three characters and the terminator, against five stored.
  char buf[4];
  r.ReadString(buf, sizeof(buf), kEncodingUtf8);
  EXPECT_STREQ(buf, "abc");
  // The whole stored text was skipped.
  EXPECT_EQ(r.ReadU8(), 0x07);
}

TEST(ZidStream, ShiftJisTextRoundTrips) {
  const std::string sjis = "\x93\xFA\x96\x7B";
  CZidWriter w;
  // The file holds UTF-8, so this passes through two conversions that must undo each other.
  w.WriteStdString(sjis, kEncodingJapanese);
  ReaderOver r(WrittenBytes(w), 585);
  EXPECT_EQ(r.ReadStdString(kEncodingJapanese), sjis);
}

TEST(ZidStream, LongTextIsCutAtACharacterBoundary) {
  // The length field has two bytes and ends at 65535. With the two-byte character the text is
  // 65536 long; cutting at the limit would keep half of that character, so it is dropped whole and
  // 65534 bytes remain.
  std::string text(65534, 'a');
  text += "\xC3\xA9";  // the last character would straddle the limit
  CZidWriter w;
  w.WriteStdString(text, kEncodingUtf8);
  ReaderOver r(WrittenBytes(w), 585);
  std::string back = r.ReadStdString(kEncodingUtf8);
  EXPECT_EQ(back.size(), 65534u);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.HasOverrun());
}

TEST(ZidStream, RecordsAndVectors) {
  CZidWriter w;
  w.BeginRecord(0x73636F72, 7);
  EXPECT_EQ(w.EndRecord(), 4);
  // The stored length 10 is the header alone: four tag bytes, two of length and four of id.
  EXPECT_EQ(WrittenBytes(w), (std::vector<uint8_t>{'s', 'c', 'o', 'r', 0, 10, 0, 0, 0, 7}));
  // No record is open any more, which is answered with -1.
  EXPECT_EQ(w.EndRecord(), -1);

  CZidWriter v;
  v.WriteIdVector({1, 0x01020304});
  uint8_t block[] = {9, 8};
  v.WriteBlock(block, 2);
  ReaderOver r(WrittenBytes(v), 585);
  std::vector<uint32_t> ids;
  EXPECT_EQ(r.ReadIdVector(ids), 2);
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 0x01020304}));
  std::vector<uint8_t> bytes;
  // A block and a byte vector share one stored form, a two-byte length followed by the bytes.
  r.ReadByteVector(bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8}));
}

// The first record too long for its length field is named, whatever
// records come after it, until the writer forgets it.
TEST(ZidStream, TheFirstOverlongRecordIsNamed) {
  CZidWriter w;
  w.BeginRecord(0x73746166, 41);  // 'staf'
  // Ten bytes short of the maximum, because the header counts too; the record then has exactly the
  // permitted length and is not reported.
  const std::vector<uint8_t> filler(CZidWriter::kMaxRecordLength - 10, 0);
  w.WriteBytes(filler.data(), filler.size());
  EXPECT_EQ(w.GetOpenRecordLength(), CZidWriter::kMaxRecordLength);
  (void)w.EndRecord();
  EXPECT_FALSE(w.HasOverlongRecord());
  for (const uint32_t id : {42u, 43u}) {
    w.BeginRecord(0x70617274, id);  // 'part'
    w.WriteBytes(filler.data(), filler.size());
    // One byte over the limit. Records 42 and 43 are equally long, so the id tells which of them
    // was kept.
    w.WriteU8(0);
    (void)w.EndRecord();
  }
  ASSERT_TRUE(w.HasOverlongRecord());
  EXPECT_EQ(w.GetOverlongRecord().tag, 0x70617274u);
  EXPECT_EQ(w.GetOverlongRecord().id, 42u);
  EXPECT_EQ(w.GetOverlongRecord().length, CZidWriter::kMaxRecordLength + 1);
  w.ForgetOverlongRecord();
  EXPECT_FALSE(w.HasOverlongRecord());
  EXPECT_EQ(w.GetOverlongRecord().length, 0u);
}

TEST(ZidStream, WriterDoublesWhenTheLastByteIsReached) {
  // A file's writer starts at its streaming size, one in memory smaller.
  EXPECT_EQ(CZidWriter("score.zid").GetCapacity(), CZidWriter::kInitialCapacity);
  CZidWriter w;
  const size_t start = w.GetCapacity();
  EXPECT_LT(start, CZidWriter::kInitialCapacity);
  // Leaves one byte free. The next byte makes the length equal to the capacity, and the buffer
  // doubles at that moment rather than on the write after it.
  std::vector<uint8_t> fill(start - 1, 1);
  w.WriteBytes(fill.data(), fill.size());
  EXPECT_EQ(w.GetCapacity(), start);
  w.WriteU8(2);
  EXPECT_EQ(w.GetCapacity(), 2 * start);
  EXPECT_EQ(w.GetLength(), start);
  // A large append grows as often as needed.
  std::vector<uint8_t> big(500000, 3);
  w.WriteBytes(big.data(), big.size());
  EXPECT_GE(w.GetCapacity(), w.GetLength());
  EXPECT_EQ(w.GetData()[w.GetLength() - 1], 3);
}

TEST(ZidStream, ReaderFromWriterReadsAsCurrentVersion) {
  CZidWriter w;
  w.WriteBytes("ZIDF", 4);
  // The version in the bytes is ignored: a reader set up from a writer reports 585 and stands at
  // position 0, with these header bytes still unread.
  w.WriteU16(512);
  CZidReader r("ignored");
  r.InitFromWriter(w);
  EXPECT_EQ(r.GetMagic(), kZidMagic);
  EXPECT_EQ(r.GetVersion(), 585);
  EXPECT_EQ(r.GetFileName(), "");
  EXPECT_EQ(r.GetLength(), 6);
  EXPECT_EQ(r.GetPosition(), 0);
}

TEST(ZidStream, ReadsPastTheEndAreRefused) {
  ReaderOver r({0x01, 0x02, 0x03}, 585);
  // Three bytes cannot fill a 32-bit number, so the result is 0 instead of a partial value, and
  // the reader moves to the end.
  EXPECT_EQ(r.ReadU32(), 0u);
  EXPECT_TRUE(r.HasOverrun());
  EXPECT_TRUE(r.AtEnd());

  // A text, block or id vector whose length runs past the end reads nothing.
  for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{0x03, 0x00, 0x09, 'a'},
                                     std::vector<uint8_t>{0x00, 0x09, 'a'}}) {
    ReaderOver t(bytes, 585);
    // The first byte tells the two samples apart: 3 is the encoding code of a text, 0 the high
    // byte of a block's length.
    if (bytes[0] == 0x03) {
      EXPECT_EQ(t.ReadStdString(kEncodingUtf8), "");
    } else {
      EXPECT_TRUE(t.ReadBlock().empty());
    }
    EXPECT_TRUE(t.HasOverrun());
  }
  // A count of 65535 ids would need 262140 bytes. The one id that is present is not handed out
  // either.
  ReaderOver ids({0xFF, 0xFF, 0, 0, 0, 1}, 585);
  std::vector<uint32_t> v;
  EXPECT_EQ(ids.ReadIdVector(v), 0);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(ids.HasOverrun());
}

TEST(ZidStream, FilesSaveAndLoadWhole) {
  auto dir = std::filesystem::temp_directory_path() / "zidstream_test";
  std::filesystem::create_directories(dir);
  auto path = (dir / "a.zid").string();
  {
    // The inner scope closes the stream, so the old content is on disk before the writer replaces
    // it.
    std::ofstream old(path, std::ios::binary);
    old << "old content";
  }
  CZidWriter w(path);
  w.WriteBytes("ZID ", 4);
  w.WriteU16(585);
  ASSERT_TRUE(w.SaveFile());
  CZidReader r(path);
  ASSERT_TRUE(r.LoadFile().Ok());
  r.ReadHeader();
  EXPECT_EQ(r.GetMagic(), kZidMagic);
  EXPECT_EQ(r.GetVersion(), 585);

  // A save that cannot be written fails and leaves nothing behind.
  CZidWriter bad((dir / "missing-folder" / "b.zid").string());
  EXPECT_FALSE(bad.SaveFile());
  CZidReader missing((dir / "nope.zid").string());
  EXPECT_EQ(missing.LoadFile().status, ELoadStatus::kCannotOpen);
  std::filesystem::remove_all(dir);
}

TEST(ZidStream, AStreamedSaveWritesTheBytesOfOneInMemory) {
  // The process id keeps parallel runs out of each other's folder, which matters because the files
  // in it are counted at the end.
  const auto dir = std::filesystem::temp_directory_path() / ("zidstream_streamed_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.zid").string();
  {
    std::ofstream old(path, std::ios::binary);
    old << "old content";
  }
  // Records of every size up to a long one, over several buffers' worth.
  const auto writeAll = [](CZidWriter& w) {
    w.WriteBytes("ZID ", 4);
    w.WriteU16(585);
    std::vector<uint8_t> fill(70000, 7);
    for (uint32_t i = 0; i < 400; ++i) {
      w.BeginRecord(1000 + i, i);
      w.WriteBlock(fill.data(), i * 97 % 2000);
      // Eight of the 400 records get this long part. With a block under 2000 bytes and the header
      // they stay near 62000 bytes, within a two-byte length.
      if (i % 50 == 3) w.WriteBytes(fill.data(), 60000);
      w.WriteU32(i);
      w.EndRecord();
    }
  };
  CZidWriter inMemory;
  writeAll(inMemory);
  CZidWriter streamed(path);
  // Streaming is switched on before the first byte is written.
  ASSERT_TRUE(streamed.StreamToFile());
  writeAll(streamed);
  // The streamed writer keeps a smaller buffer, yet its length still counts all bytes written so
  // far.
  EXPECT_LT(streamed.GetCapacity(), inMemory.GetCapacity());
  EXPECT_EQ(streamed.GetLength(), inMemory.GetLength());
  // Until it is complete the old file stays.
  std::ifstream before(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old content");
  ASSERT_TRUE(streamed.SaveFile());
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(saved, inMemory.GetBytes());

  // A streamed save given up before its end leaves the old file and no other.
  {
    // The scope ends the writer without SaveFile, so its destructor has run before the folder is
    // looked at.
    CZidWriter abandoned(path);
    ASSERT_TRUE(abandoned.StreamToFile());
    writeAll(abandoned);
  }
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(again), {}), saved);
  // A leftover temporary file beside a.zid would make this 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  EXPECT_FALSE(CZidWriter((dir / "missing-folder" / "b.zid").string()).StreamToFile());
  std::filesystem::remove_all(dir);
}
