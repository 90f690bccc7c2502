/*
 * Tests the instrument table and its text file, instemp.def: the built-in defaults, the exact
 * layout written, tolerant reading, editing and merging. Constructing a table loads the user's
 * file if there is one, and falls back to 69 built-in records if that file is absent or bad. Many
 * tests therefore write the file first and construct the table afterwards. The text form also
 * serves as a snapshot for comparing whole tables, but it does not carry the percussion flag.
 */
#include "instruments/templates/InstrumentTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "instruments/templates/DefaultTemplates.h"
#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

class InstrumentTemplatesTest : public ::testing::Test {
 protected:
  // Binary mode keeps the line ends as given, which matters to the tests that compare the file's
  // bytes.
  void WriteUserFile(const std::string& text) {
    ASSERT_TRUE(CreateFolderPath(GetUserDataFolder()));
    std::ofstream(GetUserDataPath("instemp.def"), std::ios::binary) << text;
  }
  std::string ReadUserFile() {
    std::ifstream in(GetUserDataPath("instemp.def"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  ScratchUserFolders m_folders;
};

// A record line as the file holds it: name and "Ab", program 10, transpose -2,
// colour 255.
std::string RecordLine(int index, const std::string& name) {
  // The file spells the end of a name as a backslash and a zero, then pads with dots, so name and
  // dots make 25 together: "One" gets 22 dots. A longer name must not be passed, because the
  // unsigned subtraction would wrap round.
  std::string quoted = "\"" + name + "\\0" + std::string(25 - name.size(), '.') + "\"";
  char line[200];
  std::snprintf(line, sizeof line, "        %3d, %s, \"Ab\\0.........\",  10,  -2, 0, 255, \"\\000\", \"\\000\", 0,\n",
                index, quoted.c_str());
  return line;
}

// The count, both banks and two names, one of them the last record's, are enough to tell the
// built-in table from the ones the tests write.
void ExpectBuiltIn(const CInstrumentTemplates& t) {
  EXPECT_EQ(t.GetCount(), 69);
  EXPECT_EQ(t.GetInstrumentBank(), 0);
  EXPECT_EQ(t.GetDrumBank(), 7);
  EXPECT_EQ(t.GetName(9), "Nylon Guitar");
  EXPECT_EQ(t.GetName(68), "Drum");
}

}  // namespace

TEST_F(InstrumentTemplatesTest, WithoutUserFileTheBuiltInTableIsUsed) {
  CInstrumentTemplates t;
  ExpectBuiltIn(t);
  struct Row {
    int index;
    const char* name;
    const char* shortName;
    int program;
    int transpose;
    uint32_t color;
  };
  const Row rows[] = {
      {0, "PianoR", "PiaR", 0, 0, 0},
      {1, "PianoL", "PiaL", 0, 0, 0},
      {9, "Nylon Guitar", "GuitNyl", 24, -12, 96u << 16},
      {13, "Fingered Bass", "BassFng", 33, 0, 224u << 16},
      {21, "Flute", "Flu", 73, 0, 96u << 8},
      {26, "Sop. Clarinet (Eb)", "SopCla", 71, 15, 213u << 8},
      {48, "Cntra Bass Tuba", "CntTub", 58, -24, 255 + (170u << 8) + (170u << 16)},
      {66, "Womens Voices", "Wmn", 53, 0, 0},
      {67, "Mens Voices", "Men", 52, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    const TInstrumentTemplate& r = t.GetRecord(row.index);
    EXPECT_EQ(r.index, row.index);
    EXPECT_EQ(t.GetName(row.index), row.name);
    EXPECT_EQ(t.GetInstrumentShortName(row.index), row.shortName);
    EXPECT_EQ(r.program, row.program);
    EXPECT_EQ(r.transpose, row.transpose);
    EXPECT_EQ(r.color, row.color);
  }
  // Even the record named "Drum" starts without the percussion flag; tests that need the flag set
  // it themselves.
  for (int i = 0; i < t.GetCount(); ++i) EXPECT_EQ(t.GetRecord(i).percussion, 0) << i;
  EXPECT_EQ(t.GetProgramName(9), "Nylon Guitar");
}

TEST_F(InstrumentTemplatesTest, WrittenTextHasTheFileLayout) {
  CInstrumentTemplates t;
  std::string text = t.FormatText();
  // The header holds the record count, the instrument bank and the drum bank.
  EXPECT_EQ(text.substr(0, 11), "69, 0, 7,\r\n");
  EXPECT_NE(text.find("         16, \"Sop Sax (Bb)\\0.............\", \"SopSax\\0.....\",  64,  -2, 0,  96, "
                      "\"\\000\", \"\\000\", 0,\r\n"),
            std::string::npos);
  // The built-in text is exactly what the writer makes of the built-in table.
  std::string withoutCr;
  for (char c : text) {
    if (c != '\r') withoutCr += c;
  }
  EXPECT_EQ(withoutCr, kBuiltInTemplatesText);
}

TEST_F(InstrumentTemplatesTest, SavedTableReadsBack) {
  CInstrumentTemplates t;
  // The name has 30 characters and is cut to 25, which leaves the blank after "thirty" as its last
  // one. With the field full, no dots follow the end mark in the file.
  t.SetName(2, "A name of exactly thirty chars");
  t.SetShortName(3, "Vln");
  t.SetProgram(4, 127);
  t.SetTranspose(4, -24);
  t.SetColor(4, 0x00ABCDEF);
  ASSERT_EQ(t.AddRecord(), 69);
  t.SetName(69, "Extra");
  ASSERT_TRUE(SaveUserInstrumentTemplates(t));

  std::string file = ReadUserFile();
  EXPECT_NE(file.find("\"A name of exactly thirty \\0\""), std::string::npos);
  EXPECT_NE(file.find("\"Vln\\0........\""), std::string::npos);

  // Construction alone reads the saved file, so a count of 70 already shows that it was accepted.
  CInstrumentTemplates back;
  ASSERT_EQ(back.GetCount(), 70);
  EXPECT_EQ(back.GetName(2), "A name of exactly thirty ");
  EXPECT_EQ(back.GetInstrumentShortName(3), "Vln");
  EXPECT_EQ(back.GetRecord(4).program, 127);
  EXPECT_EQ(back.GetRecord(4).transpose, -24);
  EXPECT_EQ(back.GetRecord(4).color, 0x00ABCDEFu);
  EXPECT_EQ(back.GetName(69), "Extra");
  for (int i = 0; i < 70; ++i) {
    // The original is cut in the same way as the one read back, so the shortening happens when a
    // name is set and not when it is written.
    EXPECT_EQ(back.GetName(i), t.GetName(i));
    EXPECT_EQ(back.GetInstrumentShortName(i), t.GetInstrumentShortName(i));
  }
}

TEST_F(InstrumentTemplatesTest, ParsingKeepsPercussionOfExistingRecordsOnly) {
  CInstrumentTemplates t;
  t.SetPercussion(68, true);
  CInstrumentTemplates bigger = t;
  bigger.AddRecord();
  bigger.SetPercussion(69, true);
  // The text lists 70 records, but the flag set on record 69 is lost here.
  std::string text = bigger.FormatText();

  ASSERT_TRUE(t.ParseText(text));
  EXPECT_EQ(t.GetCount(), 70);
  EXPECT_EQ(t.GetRecord(68).percussion, 1);  // the file does not carry the flag
  // Record 69 is new to this table, so it starts with the flag clear, whereas record 68 keeps the
  // flag it had before parsing.
  EXPECT_EQ(t.GetRecord(69).percussion, 0);

  // A shorter file drops the records beyond its count.
  CInstrumentTemplates shorter = t;
  ASSERT_TRUE(shorter.ParseText("2, 1, 8,\n" + RecordLine(0, "One") + RecordLine(1, "Two")));
  EXPECT_EQ(shorter.GetCount(), 2);
  EXPECT_EQ(shorter.GetName(1), "Two");
  EXPECT_EQ(shorter.GetInstrumentShortName(1), "Ab");
  EXPECT_EQ(shorter.GetRecord(1).program, 10);
  EXPECT_EQ(shorter.GetRecord(1).transpose, -2);
  EXPECT_EQ(shorter.GetRecord(1).color, 255u);
  EXPECT_EQ(shorter.GetInstrumentBank(), 1);
  EXPECT_EQ(shorter.GetDrumBank(), 8);
}

TEST_F(InstrumentTemplatesTest, AnyLineEndIsAccepted) {
  std::string lf = "2, 0, 7,\n" + RecordLine(0, "One") + RecordLine(1, "Two");
  for (const char* end : {"\r\n", "\r"}) {
    std::string text;
    // Replaces each line feed by the ending under test; the lone carriage return has to count as a
    // line end too.
    for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
    CInstrumentTemplates t;
    ASSERT_TRUE(t.ParseText(text));
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.GetName(1), "Two");
  }
}

TEST_F(InstrumentTemplatesTest, BadUserFilesGiveTheBuiltInTableAndStayUntouched) {
  std::string many = "300, 0, 7,\n";
  for (int i = 0; i < 300; ++i) many += RecordLine(i, "X");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"zero count", "0, 0, 7,\n"},
      {"negative count", "-3, 0, 7,\n" + RecordLine(0, "One")},
      {"header without commas", "2\n" + RecordLine(0, "One") + RecordLine(1, "Two")},
      {"index twice", "3, 0, 7,\n" + RecordLine(0, "A") + RecordLine(0, "B") + RecordLine(2, "C")},
      {"fewer lines than counted", "3, 0, 7,\n" + RecordLine(0, "A")},
      {"line without quotes", "1, 0, 7,\n         0, 1, 2, 3,\n"},
      {"line cut short", "1, 0, 7,\n         0, \"Name\\0..."},
      {"more records than the table holds", many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteUserFile(c.text);
    // The constructor meets the bad file, falls back to the built-in table and must not write that
    // over the user's text.
    CInstrumentTemplates t;
    ExpectBuiltIn(t);
    EXPECT_EQ(ReadUserFile(), c.text);
  }
}

TEST_F(InstrumentTemplatesTest, FailedParseOverABiggerTableLeavesTheBuiltInCount) {
  // Records added by a failed parse beyond the built-in ones are dropped.
  std::string text = "80, 0, 7,\n";
  // The header promises 80 records and 75 follow, so parsing gets past the 69 built-in ones before
  // it fails. A fallback that only refilled the first 69 would leave the count too high.
  for (int i = 0; i < 75; ++i) text += RecordLine(i, "X");
  WriteUserFile(text);
  CInstrumentTemplates t;
  ExpectBuiltIn(t);
}

TEST_F(InstrumentTemplatesTest, AddRecordStopsAtTheCapacity) {
  CInstrumentTemplates t;
  while (t.GetCount() < 255) t.AddRecord();
  t.SetColor(254, 7);
  // Indexes run from 0 to 255, so this is the last record that fits, and it starts with the name
  // "Piano" in both fields.
  EXPECT_EQ(t.AddRecord(), 255);
  EXPECT_EQ(t.GetName(255), "Piano");
  EXPECT_EQ(t.GetInstrumentShortName(255), "Piano");
  EXPECT_EQ(t.GetRecord(255).index, 255);
  CInstrumentTemplates full = t;
  EXPECT_EQ(t.AddRecord(), -1);
  EXPECT_EQ(t.GetCount(), 256);
  // A refused record must leave no trace, so the whole table is compared as text with the copy
  // made before the call.
  EXPECT_EQ(t.FormatText(), full.FormatText());
}

TEST_F(InstrumentTemplatesTest, MergeFindsIdenticalRecordsAndAppendsTheOthers) {
  CInstrumentTemplates target;
  CInstrumentTemplates source;
  ASSERT_TRUE(source.ParseText("3, 0, 7,\n" + RecordLine(0, "One") + RecordLine(1, "Two") + RecordLine(2, "Three")));
  // Source record 0 is made equal to the built-in record 9 in name, abbreviation, program,
  // transpose and colour, so that the merge finds it instead of adding it.
  source.SetName(0, "Nylon Guitar");
  source.SetShortName(0, "GuitNyl");
  source.SetProgram(0, 24);
  source.SetTranspose(0, -12);
  source.SetColor(0, 96u << 16);
  source.SetPercussion(2, true);

  std::vector<int> indices;
  target.MergeFrom(source, indices);
  // Entry i is the place of source record i in the target: the first was found at 9, the other two
  // were appended after the 69 built-in ones.
  EXPECT_EQ(indices, (std::vector<int>{9, 69, 70}));
  EXPECT_EQ(target.GetCount(), 71);
  EXPECT_EQ(target.GetRecord(70).index, 70);
  EXPECT_EQ(target.GetRecord(70).percussion, 1);
  // Merging again finds everything.
  target.MergeFrom(source, indices);
  // Three entries and not six show that the list is filled anew by each merge.
  EXPECT_EQ(indices, (std::vector<int>{9, 69, 70}));
  EXPECT_EQ(target.GetCount(), 71);

  // Differing only in the case of a letter is another instrument.
  source.SetName(1, "two");
  EXPECT_EQ(target.FindIdentical(source, 1), -1);

  while (target.GetCount() < 256) target.AddRecord();
  // The table is full and the renamed record is not in it, so it can be neither found nor added.
  // Record 0 still gives 9, because finding needs no room.
  EXPECT_EQ(target.AddOrFind(source, 1), -1);
  EXPECT_EQ(target.AddOrFind(source, 0), 9);
  EXPECT_EQ(target.AddOrFind(source, 5), -1);  // no such source record
}

TEST_F(InstrumentTemplatesTest, FindByProgramAndName) {
  CInstrumentTemplates t;
  // Both the program and the exact name have to match; a wrong program or another case gives -1.
  EXPECT_EQ(t.FindByProgramAndName("Fingered Bass", 33), 13);
  EXPECT_EQ(t.FindByProgramAndName("Fingered Bass", 32), -1);
  EXPECT_EQ(t.FindByProgramAndName("fingered bass", 33), -1);
}

TEST_F(InstrumentTemplatesTest, OutsideIndexesGiveNothing) {
  CInstrumentTemplates t;
  EXPECT_EQ(t.GetName(-1), "");
  EXPECT_EQ(t.GetName(69), "");
  EXPECT_EQ(t.GetProgramName(300), "");
  // Setting a name just past the end does not extend the table; only AddRecord does that.
  t.SetName(69, "ignored");
  EXPECT_EQ(t.GetCount(), 69);
}

TEST_F(InstrumentTemplatesTest, TheUserFileIsInTheWesternCodePage) {
  // "Flûte" and "Flûte à bec" as that code page writes them.
  WriteUserFile("2, 0, 7,\n" + RecordLine(0, "Fl\xFBte") + RecordLine(1, "Fl\xFBte \xE0 bec"));
  CInstrumentTemplates t;
  ASSERT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetName(0), "Flûte");
  EXPECT_EQ(t.GetName(1), "Flûte à bec");
  // Saving has to turn the accents back into single bytes; as UTF-8 they would take two each.
  ASSERT_TRUE(t.WriteFile(GetUserDataPath("instemp.def")));
  const std::string written = ReadUserFile();
  EXPECT_NE(written.find("\"Fl\xFBte \xE0 bec\\0..............\""), std::string::npos);
}

// A template file that cannot be read (here a folder in its place) is a
// failed load, not an exception that would end the program: the built-in
// table is used.
TEST_F(InstrumentTemplatesTest, AnUnreadableUserFileGivesTheBuiltInTable) {
  fs::create_directories(GetUserDataPath("instemp.def"));
  std::optional<CInstrumentTemplates> t;
  // The optional lets the construction happen inside the check and keeps the table for the lines
  // after it.
  ASSERT_NO_THROW(t.emplace());
  ExpectBuiltIn(*t);
  EXPECT_NO_THROW(EXPECT_FALSE(LoadUserInstrumentTemplates(*t)));
  // The data folder itself is a second path that exists but cannot be read as a file.
  EXPECT_FALSE(t->LoadFile(GetUserDataFolder()));
}

// A file whose first records read but whose last one does not leaves the
// table as it was before the load, records, count and banks alike.
TEST_F(InstrumentTemplatesTest, AFileThatFailsPartWayLeavesTheTableAsItWas) {
  CInstrumentTemplates t;
  ExpectBuiltIn(t);
  const std::string before = t.FormatText();
  // LoadFile is called directly, so no fallback of the constructor can hide a table that was
  // changed halfway.
  EXPECT_FALSE(t.LoadFile(std::string(TEST_DATA_DIR) + "/instruments/instemp-fails-part-way.def"));
  EXPECT_EQ(t.FormatText(), before);
}
