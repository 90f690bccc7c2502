/*
 * Checks how system templates are read from text or a file, looked up by name and turned into a
 * system layout, and what a new score's settings start with. Most tests build their text with
 * TemplateText and load it through Read, which hands back the table and, if asked, the load
 * result. A layout is then built from a template's index and a paper kind. The last template test
 * lets the table load itself from the program folder, which the scratch folders supply.
 */
#include "app/application/SystemTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// One template line and its staves, in the file's format.
std::string TemplateText(const std::string& name, int staves, const std::string& code = "00abcd") {
  std::string text = name + " second 7 9 " + std::to_string(staves) + " 4 T -\n";
  for (int s = 0; s < staves; ++s) {
    text += "  300 101 " + std::to_string(s) + " 70000 210 " + code + " " + std::to_string(s + 10) + " -5\n";
  }
  return text;
}

CSystemTemplates Read(const std::string& text, TLoadResult* result = nullptr) {
  // Starts empty, so the templates counted afterwards come from the given text alone.
  CSystemTemplates table{CSystemTemplates::TEmpty{}};
  TLoadResult got = table.ReadText(text);
  if (result) *result = got;
  return table;
}

}  // namespace

TEST(SystemTemplates, ParseHexWordTakesTheLastFourDigits) {
  // A value needs exactly six characters: five or seven give 0. A character that is no hex digit
  // counts as 0, so 00G1 gives 1, and FFFF gives 65535, not -1.
  const std::pair<std::string, int32_t> cases[] = {
      {"xx1F2e", 7982}, {"xx00G1", 1}, {"zzFFFF", 65535}, {"1F2e5", 0}, {"xx1F2e5", 0}, {"", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(CSystemTemplates::ParseHexWord(text), value) << text;
}

TEST(SystemTemplates, ReadsTemplatesAndFindsThemByExactName) {
  TLoadResult result;
  CSystemTemplates table = Read("3\n" + TemplateText("Piano", 2) + TemplateText("Code", 1, "a1b2g3") +
                                    TemplateText("Four", 1, "1234"),
                                &result);
  ASSERT_TRUE(result.Ok()) << LoadResultMessage(result);
  ASSERT_EQ(table.GetCount(), 3);
  EXPECT_EQ(table.FindTemplateByName("Piano"), 0);
  EXPECT_EQ(table.FindTemplateByName("piano"), -1);
  EXPECT_EQ(table.FindTemplateByName("Four"), 2);
  const TSystemTemplate& piano = table.GetTemplate(0);
  EXPECT_EQ(piano.secondName, "second");
  EXPECT_EQ(piano.firstValue, 7);
  EXPECT_EQ(piano.firstValueA4, 9);
  EXPECT_EQ(piano.staffCount, 2);
  EXPECT_EQ(piano.fourthValue, 4);
  EXPECT_TRUE(piano.tablature);
  EXPECT_FALSE(piano.percussion);
  EXPECT_EQ(piano.staves[1].secondByte, 1);
  EXPECT_EQ(piano.staves[1].code, 0x00abcd);
  EXPECT_EQ(piano.staves[1].staffValueB, -5);
  // Six characters give 24 bits, a letter past f counting 0; four give 0.
  EXPECT_EQ(table.GetTemplate(1).staves[0].code, 0xa1b203);
  EXPECT_EQ(table.GetTemplate(2).staves[0].code, 0);
}

TEST(SystemTemplates, CountsAreLimited) {
  // All 25 templates are announced and present, yet reading stops at 20, the most a table holds.
  std::string many = "25\n";
  for (int i = 0; i < 25; ++i) many += TemplateText("t" + std::to_string(i), 1);
  EXPECT_EQ(Read(many).GetCount(), 20);

  // Staff counts the record cannot hold leave their template out; the next one
  // still reads.
  TLoadResult result;
  // The 33 staff lines of "big" must be read past to reach the next header. Templates left out
  // take no index, so "full" becomes 0 and "none", valid with no staves, becomes 1.
  CSystemTemplates table = Read("4\n" + TemplateText("big", 33) + TemplateText("neg", -1) +
                                    TemplateText("full", 32) + TemplateText("none", 0),
                                &result);
  ASSERT_TRUE(result.Ok()) << LoadResultMessage(result);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.FindTemplateByName("big"), -1);
  EXPECT_EQ(table.FindTemplateByName("neg"), -1);
  EXPECT_EQ(table.FindTemplateByName("full"), 0);
  EXPECT_EQ(table.GetTemplate(0).staves[31].secondByte, 31);
  EXPECT_EQ(table.FindTemplateByName("none"), 1);
}

TEST(SystemTemplates, DamagedTextKeepsWhatCameBeforeAndSaysWhere) {
  struct Case {
    std::string text;
    int count;
    bool ok;
    int64_t line;
  };
  const Case cases[] = {
      {"", 0, true, 0},
      {"  \n\t", 0, true, 0},
      {"x", 0, false, 1},
      {"2\n" + TemplateText("a", 1) + "b second 7 9 2 4 - -\n  1 2 3 4 5 000000 6", 1, false, 5},
      {"2\n" + TemplateText("a", 1) + "b second 7 nine 1 4 - -\n", 1, false, 4},
      {"1\n" + TemplateText("a", 1).substr(0, 20), 0, false, 2},
      {"1\na second 7 9 1 4 - -\n 1 2 3 99999999999 5 000000 6 7\n", 0, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TLoadResult result;
    CSystemTemplates table = Read(c.text, &result);
    EXPECT_EQ(result.Ok(), c.ok);
    EXPECT_EQ(table.GetCount(), c.count);
    if (!c.ok) {
      EXPECT_EQ(result.status, ELoadStatus::kCorrupted);
      EXPECT_EQ(result.line, c.line);
    }
    // A template that breaks off part way must not be found under its name.
    EXPECT_EQ(table.FindTemplateByName("b"), -1);
  }
}

TEST(SystemTemplates, LayoutFromATemplate) {
  const TSystemLayout fresh;
  EXPECT_EQ(fresh.staffCount, 1);
  EXPECT_EQ(fresh.thirdValue, 3);

  CSystemTemplates table = Read("1\n" + TemplateText("Two", 2));
  TSystemLayout letter, a4, legal;
  // The last argument is the paper kind. Only kPaperKindA4 picks the A4 values; 0 and 2 both take
  // the ordinary ones.
  ASSERT_TRUE(BuildSystemLayoutFromTemplate(letter, table, 0, 0));
  ASSERT_TRUE(BuildSystemLayoutFromTemplate(a4, table, 0, kPaperKindA4));
  ASSERT_TRUE(BuildSystemLayoutFromTemplate(legal, table, 0, 2));
  EXPECT_EQ(letter.staffCount, 2);
  EXPECT_EQ(letter.firstValue, 7);
  EXPECT_EQ(letter.thirdValue, 4);
  EXPECT_EQ(a4.firstValue, 9);
  // 300 in a byte field keeps its low 8 bits, 70000 in a 16-bit one its low 16.
  EXPECT_EQ(letter.staves[0].a, 44);
  // 70000 - 65536 leaves 4464.
  EXPECT_EQ(letter.staves[0].c, static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(a4.staves[0].a, 101);
  EXPECT_EQ(a4.staves[0].c, 210);
  EXPECT_EQ(letter.staves[1].b, 1);
  // The layout keeps the low 16 bits of the 24-bit code as a signed number, so 0xabcd is stored as
  // -21555.
  EXPECT_EQ(letter.staves[1].d, static_cast<int16_t>(0xabcd));
  EXPECT_EQ(letter.staves[1].e, 11);
  EXPECT_EQ(letter.staves[1].f, -5);
  // The template has two staves; the entries after them must hold the defaults and not be left
  // unset.
  for (int j = 2; j < TSystemLayout::kMaxStaves; ++j) {
    const TSystemLayoutStaff& s = letter.staves[static_cast<size_t>(j)];
    ASSERT_EQ(std::make_tuple(s.a, s.b, s.c, s.d, s.e, s.f), std::make_tuple(100, 0, 200, 0, 1, 0)) << j;
  }
  for (int j = 0; j < TSystemLayout::kMaxStaves; ++j) {
    const TSystemLayoutStaff& l = letter.staves[static_cast<size_t>(j)];
    const TSystemLayoutStaff& g = legal.staves[static_cast<size_t>(j)];
    ASSERT_EQ(std::make_tuple(l.a, l.b, l.c, l.d, l.e, l.f), std::make_tuple(g.a, g.b, g.c, g.d, g.e, g.f)) << j;
  }
  EXPECT_EQ(legal.firstValue, letter.firstValue);

  // An index outside the table leaves the layout as it was.
  for (int index : {-1, 1, 20}) {
    TSystemLayout untouched;
    EXPECT_FALSE(BuildSystemLayoutFromTemplate(untouched, table, index, 0));
    // The template would have written 2 and 4 here, so the starting 1 and 3 show that the refused
    // call changed nothing.
    EXPECT_EQ(untouched.staffCount, 1);
    EXPECT_EQ(untouched.thirdValue, 3);
  }
}

TEST(SystemTemplates, ShippedFileHasEveryKind) {
  CSystemTemplates table{CSystemTemplates::TEmpty{}};
  const std::string shipped = std::string(TEST_DATA_DIR) + "/../../resources/SysTempl.dat";
  const TLoadResult result = table.ReadFile(shipped);
  ASSERT_TRUE(result.Ok()) << FormatLoadResult(shipped, result);
  EXPECT_EQ(table.GetCount(), 18);
  const int drum = table.FindTemplateByName("IDR_ST_SYSTEM_DRUM");
  // The name lookup gives -1 when nothing matches, which must not reach GetTemplate as an index.
  ASSERT_GE(drum, 0);
  EXPECT_TRUE(table.GetTemplate(drum).percussion);
  const int orchestra = table.FindTemplateByName("IDR_ST_SYSTEM_ORCHESTRA");
  ASSERT_GE(orchestra, 0);
  EXPECT_EQ(table.GetTemplate(orchestra).staffCount, 16);
  EXPECT_EQ(table.FindTemplateByName("IDR_ST_SYSTEM_PIANO"), 1);
  EXPECT_EQ(table.GetTemplate(1).staffCount, 2);
}

TEST(SystemTemplates, ProgramReadsItsResourcesFile) {
  ScratchUserFolders scratch;
  const fs::path resources = scratch.Root() / "program" / "resources";
  fs::create_directories(resources);
  // The default constructor reads the program's own file; with the folder there but no file in it,
  // the table is simply empty.
  EXPECT_EQ(CSystemTemplates().GetCount(), 0);  // none there
  std::ofstream(resources / "SysTempl.dat") << "1\n" << TemplateText("Only", 1);
  CSystemTemplates table;
  EXPECT_EQ(table.GetCount(), 1);
  // The table object itself stays usable: it counts 0 and its names are no longer found.
  DestroySystemTemplateArray(table);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.FindTemplateByName("Only"), -1);
}

TEST(NewScoreInfo, StartsAsTheDialogAndResetsEveryStaff) {
  TNewScoreInfo info;
  EXPECT_EQ(info.title, "Untitled");
  EXPECT_EQ(info.part.insertClefs, 1);
  EXPECT_EQ(info.part.showTitle, 1);
  EXPECT_EQ(info.part.showComposer, 1);
  EXPECT_EQ(info.tempoBeatUnit, 4);
  EXPECT_EQ(info.tempoBeatsPerMinute, 120);
  // Puts a value other than the default into each array, so the loop below proves that the reset
  // writes them: 1 throughout the first array, 0 throughout the second.
  info.staffValuesA[63] = 7;
  info.staffValuesB[0] = 9;
  info.ResetStaffValues();
  for (int i = 0; i < TNewScoreInfo::kMaxStaves; ++i) {
    EXPECT_EQ(info.staffValuesA[static_cast<size_t>(i)], 1) << i;
    EXPECT_EQ(info.staffValuesB[static_cast<size_t>(i)], 0) << i;
  }
}
