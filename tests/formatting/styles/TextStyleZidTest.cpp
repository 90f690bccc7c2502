/*
 * Checks how a table of text styles is written to a ZID stream and read back. BlockOf turns a
 * table into bytes, and ReaderOver feeds those bytes, or a shortened or hand-written block, to
 * ReadFromZid. A successful read replaces the whole table, while a failed one must leave the
 * earlier styles in place.
 */
#include <gtest/gtest.h>

#include "formatting/styles/ETextStyleMgr.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "support/ReaderOver.h"

namespace {

std::vector<uint8_t> BlockOf(const CETextStyleMgr& mgr) {
  CZidWriter w;
  mgr.WriteToZid(w);
  return w.GetBytes();
}

// A style that sets every field.
tagETextStyle FullStyle() {
  tagETextStyle s;
  // The two accented letters are single bytes above 0x7F, so the name is not valid UTF-8 and would
  // show a conversion on the way.
  s.SetName("Caf\xE9 r\xF4le");  // code page 1252
  // The numbers run -1007, -2007 and so on, so a swapped field or a lost sign shows up.
  for (int n = 0; n < TFontRecord::kNumberCount; ++n) {
    s.lf.SetNumber(static_cast<TFontRecord::Number>(n), -1000 * (n + 1) - 7);
  }
  for (int b = 0; b < TFontRecord::kByteCount; ++b) s.lf.SetByte(static_cast<TFontRecord::Byte>(b), uint8_t(200 + b));
  s.lf.SetFaceNameBytes("Liberation Serif");
  s.crColor = 0x00C0FFEE;
  s.dwExtra = -123456;
  return s;
}

}  // namespace

TEST(TextStyleZid, BlockRoundTripsByteForByte) {
  CETextStyleMgr mgr;
  mgr.Add(FullStyle());
  std::vector<uint8_t> block = BlockOf(mgr);
  ASSERT_GE(block.size(), 4u);
  // The five standard styles plus the added one make 6, which fits in the lowest byte of the
  // count.
  EXPECT_EQ(block[3], 6);  // u32 count, big-endian

  CETextStyleMgr back;
  back.RemoveAll();
  ReaderOver r(block, kZidCurrentVersion);
  ASSERT_TRUE(back.ReadFromZid(r));
  EXPECT_TRUE(r.AtEnd());
  // Writing the table again and comparing the blocks also covers the five standard styles, which
  // the checks below don't look at.
  EXPECT_EQ(BlockOf(back), block);
  ASSERT_EQ(back.GetSize(), 6);
  const tagETextStyle& s = back.GetAt(5);
  tagETextStyle full = FullStyle();
  EXPECT_EQ(s.GetName(), full.GetName());
  EXPECT_EQ(s.lf, full.lf);
  EXPECT_EQ(s.crColor, full.crColor);
  EXPECT_EQ(s.dwExtra, full.dwExtra);
}

TEST(TextStyleZid, ReadingSetsExactlyTheStoredCount) {
  CETextStyleMgr two;
  // Shrinks the standard table to its first two styles; reading that block must then cut a table
  // of six down to two.
  ASSERT_TRUE(two.SetSize(2));
  CETextStyleMgr mgr;
  mgr.Add(FullStyle());
  ReaderOver r(BlockOf(two), kZidCurrentVersion);
  ASSERT_TRUE(mgr.ReadFromZid(r));
  EXPECT_EQ(mgr.GetSize(), 2);
  EXPECT_EQ(mgr.GetAt(1).GetName(), "Lyric");
}

TEST(TextStyleZid, LongNamesAreCutToTheirFields) {
  // Builds one style by hand in stream order: name, five numbers, eight bytes, face name, colour,
  // extra value. The writer is not asked to cut anything, so the limits of 63 and 31 characters
  // are the reader's work.
  CZidWriter w;
  w.WriteU32(1);
  w.WriteStdString(std::string(100, 'n'), 3);
  for (int i = 0; i < 5; ++i) w.WriteI32(i);
  for (int i = 0; i < 8; ++i) w.WriteU8(0);
  w.WriteStdString(std::string(40, 'f'), 3);
  w.WriteU32(0);
  w.WriteI32(0);
  CETextStyleMgr mgr;
  ReaderOver r(w.GetBytes(), kZidCurrentVersion);
  ASSERT_TRUE(mgr.ReadFromZid(r));
  EXPECT_EQ(mgr.GetAt(0).GetName(), std::string(63, 'n'));
  EXPECT_EQ(mgr.GetAt(0).lf.GetFaceNameBytes(), std::string(31, 'f'));
  // The numbers were written as 0 to 4, so a weight of 4 shows that it is the fifth and that the
  // overlong name did not shift the fields after it.
  EXPECT_EQ(mgr.GetAt(0).lf.GetNumber(TFontRecord::kWeight), 4);
}

TEST(TextStyleZid, DamagedBlockLeavesTheStylesAsTheyWere) {
  CETextStyleMgr full;
  full.Add(FullStyle());
  std::vector<uint8_t> block = BlockOf(full);
  std::vector<std::vector<uint8_t>> damaged = {
      {},
      {0x00, 0x00},
      std::vector<uint8_t>(block.begin(), block.end() - 1),
      std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(block.size() / 2)),
      // A count far beyond what the stream holds.
      {0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x01, 'x'},
  };
  for (size_t k = 0; k < damaged.size(); ++k) {
    SCOPED_TRACE(k);
    CETextStyleMgr mgr;
    ReaderOver r(damaged[k], kZidCurrentVersion);
    EXPECT_FALSE(mgr.ReadFromZid(r));
    EXPECT_TRUE(r.HasOverrun());
    // The undamaged block holds six styles, so a size of five shows that nothing read before the
    // overrun was kept.
    EXPECT_EQ(mgr.GetSize(), 5);
    EXPECT_EQ(mgr.GetAt(0).GetName(), "Default");
  }
}
