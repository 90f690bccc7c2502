// The expressions file: language headers in any case, entries parted by a
// bar, short lines skipped, long lines cut without losing the lines after
// them, and the look-ups of the expression dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "formatting/expressions/ExpressionList.h"

namespace {

// Takes the place of the dialog's combo box: it keeps the names in the order they were appended
// and counts the clears, so a test can tell a refilled list from one that was merely added to.
struct TRecordingCombo : IExpressionCombo {
  void Clear() override {
    names.clear();
    ++clears;
  }
  void Append(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
  int clears = 0;
};

// Parses text held in memory, so the format can be tested without a file.
CExpressionList ListOf(const std::string& text) {
  CExpressionList list;
  list.ReadText(text);
  return list;
}

TEST(ExpressionList, HeadersInAnyCaseChooseTheLanguageOfTheEntriesBelow) {
  // Entries above the first header get language 0. An unknown header such as @klingon keeps the
  // language before it, so Ruhig stays with 1. Blanks and carriage returns around a line are
  // dropped, and the last line needs no line break.
  const CExpressionList list = ListOf(
      "Largo|Broadly\n"
      "@ItAlIaN\n"
      "Allegro|Quick, lively\n"
      "@GERMAN\r\n"
      "  Langsam|Slow  \r\n"
      "@klingon\n"
      "Ruhig|Calmly\n"
      "@french\n"
      "Vif|Lively\n"
      "@English\n"
      "Slowly|At a slow tempo");
  std::vector<std::tuple<int, std::string, std::string>> got;
  for (const TExpressionEntry& e : list.GetEntries()) got.emplace_back(e.language, e.name, e.definition);
  const std::vector<std::tuple<int, std::string, std::string>> expected = {
      {0, "Largo", "Broadly"}, {0, "Allegro", "Quick, lively"},  {1, "Langsam", "Slow"}, {1, "Ruhig", "Calmly"},
      {2, "Vif", "Lively"},    {3, "Slowly", "At a slow tempo"},
  };
  EXPECT_EQ(got, expected);
}

TEST(ExpressionList, ShortLinesAreSkippedAndALineWithoutABarIsAllDefinition) {
  // Trimming comes before the length check: " x|y " shrinks to three characters and is skipped
  // like abc, while " a | b " keeps five and is read.
  const CExpressionList list = ListOf("abc\n x|y \nA\n\n@it\nno bar at all\n a | b \n");
  ASSERT_EQ(list.GetEntries().size(), 2u);
  EXPECT_EQ(list.GetEntries().front().name, "");
  EXPECT_EQ(list.GetEntries().front().definition, "no bar at all");
  // Name and definition are not trimmed again.
  EXPECT_EQ(list.GetEntries().back().name, "a ");
  EXPECT_EQ(list.GetEntries().back().definition, " b");
}

TEST(ExpressionList, ALongLineIsCutAndTheLinesAfterItAreRead) {
  const std::string longLine = "Long|" + std::string(2000, 'x');
  const CExpressionList list = ListOf(longLine + "\nPresto|Very fast\n");
  ASSERT_EQ(list.GetEntries().size(), 2u);
  // The cut line keeps kMaxLine characters in all; "Long|" takes 5 of them and the definition gets
  // the rest.
  EXPECT_EQ(list.GetEntries().front().definition.size(), CExpressionList::kMaxLine - 5);
  EXPECT_EQ(list.GetEntries().back().name, "Presto");
}

TEST(ExpressionList, LookUpsIgnoreCaseAndFillTheComboByLanguage) {
  const CExpressionList list = ListOf("@italian\nAllegro|Quick, lively\nLento|Slow\n@german\nLangsam|Slow\n");
  EXPECT_EQ(list.FindDefinition("allegro"), "Quick, lively");
  // A prefix is no match; apart from case, the whole name has to agree.
  EXPECT_EQ(list.FindDefinition("Allegr"), "");
  EXPECT_EQ(list.FindLanguage("LANGSAM"), CExpressionList::kGerman);
  // An unknown name falls back to Italian, so this result alone does not prove that the name was
  // found.
  EXPECT_EQ(list.FindLanguage("unknown"), CExpressionList::kItalian);
  TRecordingCombo combo;
  combo.names = {"left over"};
  list.FillCombo(combo, CExpressionList::kItalian);
  EXPECT_EQ(combo.names, (std::vector<std::string>{"Allegro", "Lento"}));
  list.FillCombo(combo, CExpressionList::kEnglish);
  // A language without entries still clears the combo, so the Italian names do not linger.
  EXPECT_TRUE(combo.names.empty());
  EXPECT_EQ(combo.clears, 2);
}

TEST(ExpressionList, AMissingFileLeavesTheListEmptyAndTheInstalledOneHoldsEveryLanguage) {
  CExpressionList missing;
  EXPECT_FALSE(missing.Load((std::filesystem::temp_directory_path() / "no-such-expressions.dat").string()));
  EXPECT_TRUE(missing.GetEntries().empty());
  CExpressionList installed;
  ASSERT_TRUE(installed.Load(std::string(TEST_RESOURCE_DIR) + "/" + CExpressionList::kFileName));
  for (int language = 0; language < CExpressionList::kLanguageCount; ++language) {
    TRecordingCombo combo;
    installed.FillCombo(combo, language);
    // A lower bound, so the installed file can gain entries without breaking the test.
    EXPECT_GE(combo.names.size(), 5u) << language;
  }
  EXPECT_EQ(installed.FindDefinition("Allegro"), "Quick, lively");
}

}  // namespace
