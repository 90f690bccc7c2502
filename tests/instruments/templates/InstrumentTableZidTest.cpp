/*
 * Tests the binary form of the instrument table as it is stored in a score file. The block is a
 * count, the instrument bank and then the records, and it is built either by the table itself or
 * by hand, to imitate older, oversized or cut-off files. Marker values after a block show whether
 * reading stopped at its exact end. Names are cut to the length the table holds, counted in
 * characters and not in UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "instruments/templates/InstrumentTemplates.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "support/ReaderOver.h"
#include "support/ScratchUserFolders.h"

namespace {

std::vector<uint8_t> TemplatesBlockOf(const CInstrumentTemplates& t) {
  CZidWriter w;
  t.WriteToZid(w);
  return w.GetBytes();
}

// A text field of a file older than the encoding byte.
void WriteOldText(CZidWriter& w, const std::string& text) {
  w.WriteU16(static_cast<uint16_t>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

// One record as a file of the current version, or of one below 276, stores it.
void WriteRecord(CZidWriter& w, uint16_t flagsAndIndex, const std::string& name, bool old) {
  w.WriteU16(flagsAndIndex);
  if (old) {
    WriteOldText(w, name);
    WriteOldText(w, "Ab");
  } else {
    w.WriteStdString(name, kEncodingUtf8);
    w.WriteStdString("Ab", kEncodingUtf8);
  }
  w.WriteI16(40);
  // Older records have four more bytes between program and transpose. If the reader did not skip
  // them, the transpose and all that follows would be read from the wrong place.
  if (old) w.WriteU32(0xDEADBEEF);
  w.WriteI16(-2);
  w.WriteU32(0x123456);
}

class InstrumentTableZid : public ::testing::Test {
 protected:
  ScratchUserFolders m_folders;
};

}  // namespace

TEST_F(InstrumentTableZid, BlockRoundTripsByteForByte) {
  CInstrumentTemplates t;
  t.SetPercussion(68, true);
  t.SetInstrumentBank(3);
  t.SetName(5, "Flûte à bec");
  std::vector<uint8_t> first = TemplatesBlockOf(t);

  CInstrumentTemplates back;
  // The bank is set to a value the block does not hold, so it shows whether reading leaves it
  // alone.
  back.SetDrumBank(9);
  ReaderOver r(first, kZidCurrentVersion);
  ASSERT_TRUE(back.ReadFromZid(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(TemplatesBlockOf(back), first);
  EXPECT_EQ(back.GetCount(), 69);
  EXPECT_EQ(back.GetInstrumentBank(), 3);
  EXPECT_EQ(back.GetDrumBank(), 9);  // not part of the block
  EXPECT_EQ(back.GetRecord(68).percussion, 1);
  EXPECT_EQ(back.GetRecord(67).percussion, 0);
  EXPECT_EQ(back.GetName(5), "Flûte à bec");
  EXPECT_EQ(back.GetName(13), "Fingered Bass");
  EXPECT_EQ(back.GetRecord(9).transpose, -12);
}

TEST_F(InstrumentTableZid, OldFilesCarryAnExtraFieldAndLongNamesAreCut) {
  CZidWriter w;
  w.WriteU16(2);
  w.WriteI16(0);
  WriteRecord(w, 0x8000 | 0, "A name longer than twenty-five bytes \xE9", true);
  WriteRecord(w, 1, "Second", true);
  w.WriteU32(0xCAFEF00D);  // what follows the block

  CInstrumentTemplates t;
  // Version 275 is the last one below 276 and so selects the older record layout.
  ReaderOver r(w.GetBytes(), 275);
  ASSERT_TRUE(t.ReadFromZid(r));
  EXPECT_EQ(r.ReadU32(), 0xCAFEF00Du);
  ASSERT_EQ(t.GetCount(), 2);
  // The cut falls after 25 characters, which is the end of "twenty"; the byte \xE9 further on is
  // dropped with the rest.
  EXPECT_EQ(t.GetName(0), "A name longer than twenty");
  EXPECT_EQ(t.GetRecord(0).percussion, 1);
  EXPECT_EQ(t.GetRecord(1).program, 40);
  EXPECT_EQ(t.GetRecord(1).transpose, -2);
  EXPECT_EQ(t.GetRecord(1).color, 0x123456u);
}

TEST_F(InstrumentTableZid, CountAboveCapacityKeepsTheStreamInStep) {
  CZidWriter w;
  w.WriteU16(300);
  w.WriteI16(0);
  // Stored numbers that do not match the position are not trusted.
  for (int i = 0; i < 300; ++i) WriteRecord(w, static_cast<uint16_t>(0x7FFF - i), "R" + std::to_string(i), false);
  w.WriteU32(0xCAFEF00D);

  CInstrumentTemplates t;
  ReaderOver r(w.GetBytes(), kZidCurrentVersion);
  ASSERT_TRUE(t.ReadFromZid(r));
  // The table keeps 256 records, but the other 44 must still be read, or this value would come
  // from the middle of a record.
  EXPECT_EQ(r.ReadU32(), 0xCAFEF00Du);
  EXPECT_EQ(t.GetCount(), 256);
  EXPECT_EQ(t.GetName(255), "R255");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t.GetRecord(i).index, i);
}

TEST_F(InstrumentTableZid, TruncatedBlockIsReportedAndKeepsOnlyWholeRecords) {
  CInstrumentTemplates t;
  std::vector<uint8_t> block = TemplatesBlockOf(t);
  // The cuts fall inside the count, inside the bank, about halfway, and one byte before the end.
  for (size_t cut : {size_t{1}, size_t{3}, block.size() / 2, block.size() - 1}) {
    SCOPED_TRACE(cut);
    CInstrumentTemplates back;
    ReaderOver r(std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(cut)), kZidCurrentVersion);
    EXPECT_FALSE(back.ReadFromZid(r));
    EXPECT_TRUE(r.HasOverrun());
    // A new table already holds 69 built-in records, so a smaller count shows that the failed read
    // did not leave or claim a full table.
    EXPECT_LT(back.GetCount(), 69);
    EXPECT_GE(back.GetCount(), 0);
  }
}

TEST_F(InstrumentTableZid, NamesHoldTheirCharactersInTheWesternCodePage) {
  // Names hold 25 characters and abbreviations 11, however many bytes of
  // UTF-8 they take.
  const struct {
    const char* name;
    const char* shortName;
    const char* nameRead;
    const char* shortNameRead;
  } cases[] = {
      {"Clarinette ébène à clés é", "Clar. ébène", "Clarinette ébène à clés é", "Clar. ébène"},
      {"Clarinette ébène à clés éé", "Clar. ébènes", "Clarinette ébène à clés é", "Clar. ébène"},
      {"Balalaïka", "Бал", "Balalaïka", "???"},
  };
  for (const auto& c : cases) {
    CZidWriter w;
    w.WriteU16(1);
    w.WriteI16(0);
    w.WriteU16(0);
    w.WriteStdString(c.name, kEncodingUtf8);
    w.WriteStdString(c.shortName, kEncodingUtf8);
    w.WriteI16(71);
    w.WriteI16(0);
    w.WriteU32(0);
    CInstrumentTemplates t;
    ReaderOver r(w.GetBytes(), kZidCurrentVersion);
    ASSERT_TRUE(t.ReadFromZid(r));
    EXPECT_EQ(t.GetName(0), c.nameRead);
    EXPECT_EQ(t.GetInstrumentShortName(0), c.shortNameRead);
    // What was kept whole writes back byte for byte.
    if (std::string(c.name) == c.nameRead && std::string(c.shortName) == c.shortNameRead) {
      EXPECT_EQ(TemplatesBlockOf(t), w.GetBytes()) << c.name;
    }
  }
}
