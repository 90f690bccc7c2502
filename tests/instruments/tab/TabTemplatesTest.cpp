/*
 * Covers tab tuning templates: parsing their text lines, matching a tuning to a template, and
 * saving to the user's file beside a built-in one. A line holds a one-word name, a string count
 * and that many keys. Loading reads the built-in file and the user's, and a user entry replaces a
 * built-in entry of the same key. Saving writes only the entries not marked built in, so the
 * program's own file keeps its text.
 */
#include "instruments/tab/TabTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace {

namespace fs = std::filesystem;

void WriteTabFileText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadTabFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TabTemplatesTest : public ::testing::Test {
 protected:
  ScratchUserFolders m_folders;
};

TEST_F(TabTemplatesTest, DefaultTuningMatchesOnlyTheSixStringStandard) {
  TTabTemplateMap map;
  // Each near miss tests one part of the match: Almost differs only in its last key, 50 instead of
  // 52, and Seven begins with the same six keys but has a seventh string.
  ParseTabTemplates(map,
                    "Almost 6 76 71 67 62 57 50\r\n"
                    "Seven 7 76 71 67 62 57 52 47\r\n"
                    "Standard 6 76 71 67 62 57 52\r\n",
                    1);
  const TTabTuning tuning;
  EXPECT_EQ(tuning.count, 6);
  EXPECT_EQ(tuning.keys[6], 64);
  // A tuning has room for 20 strings, and those past the default six start at key 64.
  EXPECT_EQ(tuning.keys[19], 64);
  EXPECT_EQ(FindTabTemplateName(map, tuning), "Standard");
  map.erase("Standard");
  EXPECT_EQ(FindTabTemplateName(map, tuning), "");
}

TEST_F(TabTemplatesTest, SavedNameIsOneWordAndMatchesByItsSpacedKey) {
  TTabTemplateMap map;
  LoadTabTemplates(map);
  TTabTuning bass;
  bass.count = 4;
  const int32_t keys[] = {43, 38, 33, 28};
  // Only the first four keys are replaced; the count of 4 keeps the remaining defaults out of the
  // template.
  std::copy(std::begin(keys), std::end(keys), bass.keys);
  map["My Bass"] = MakeTabTemplate("My Bass", bass);
  ASSERT_TRUE(WriteTabTemplates(map));
  // Fields are separated by blanks, so a blank inside a name would end it early. The underscore
  // keeps it one word, and loading turns it back into a blank for the key.
  EXPECT_EQ(ReadTabFileText(GetUserDataPath(kTabTemplatesFile)), "My_Bass 4 43 38 33 28\r\n");

  TTabTemplateMap again;
  LoadTabTemplates(again);
  ASSERT_EQ(again.count("My Bass"), 1u);
  EXPECT_EQ(again["My Bass"].name, "My_Bass");
  EXPECT_EQ(FindTabTemplateName(again, bass), "My Bass");
}

TEST_F(TabTemplatesTest, BuiltInNameSavedByTheUserGoesOnlyToTheUserFileAndWins) {
  const std::string builtIn = "Drop_D 6 76 71 67 62 57 50\r\nStandard 6 76 71 67 62 57 52\r\n";
  WriteTabFileText(GetProgramFilePath(kTabTemplatesFile), builtIn);
  TTabTemplateMap map;
  LoadTabTemplates(map);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map["Drop D"].builtIn, 1);

  TTabTuning lower;
  // Lowers the sixth string from the default 52 to 48, so the user's version can be told from the
  // built-in one, which has 50.
  lower.keys[5] = 48;
  map["Drop D"] = MakeTabTemplate("Drop D", lower);
  ASSERT_TRUE(WriteTabTemplates(map));
  // Standard is still marked built in and is left out of the user's file; Drop D lost the mark
  // when it was replaced.
  EXPECT_EQ(ReadTabFileText(GetUserDataPath(kTabTemplatesFile)), "Drop_D 6 76 71 67 62 57 48\r\n");
  EXPECT_EQ(ReadTabFileText(GetProgramFilePath(kTabTemplatesFile)), builtIn);

  TTabTemplateMap loaded;
  LoadTabTemplates(loaded);
  EXPECT_EQ(loaded["Drop D"].builtIn, 0);
  // The last key, 48, shows that the user's entry won over the built-in 50, while the untouched
  // Standard keeps its mark.
  EXPECT_EQ(loaded["Drop D"].keys.back(), 48);
  EXPECT_EQ(loaded["Standard"].builtIn, 1);
}

TEST_F(TabTemplatesTest, DamagedTemplatesStopTheReadingAndKeepThoseBefore) {
  struct Case {
    const char* text;
    std::size_t kept;
  };
  // Reading ends at the first bad template instead of skipping it: in the second case C is well
  // formed but comes after B, so only A is kept. The line with 20 keys is the largest that is
  // accepted.
  const Case cases[] = {
      {"A 4 40 45 50 55\r\nB 21 1 2 3\r\n", 1},          // count above 20
      {"A 4 40 45 50 55\r\nB 0\r\nC 1 40\r\n", 1},       // count below 1
      {"A 4 40 45 50 55\r\nB 6 40 45 50", 1},            // fewer keys than the count
      {"A 4 40 45 50 55\r\nB 2 40 128\r\n", 1},          // a key outside 0..127
      {"A 4 40 45 50 55\r\nB x 40\r\n", 1},              // no count
      {"A 99999999999999999999 1\r\n", 0},               // a count that overflows
      {"A 20 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\r\n", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    TTabTemplateMap map;
    ParseTabTemplates(map, c.text, 0);
    EXPECT_EQ(map.size(), c.kept) << c.text;
    for (const auto& [key, entry] : map) {
      // A kept template has exactly as many keys as its count says, so a half-read one never
      // enters the map.
      EXPECT_EQ(static_cast<int32_t>(entry.keys.size()), entry.count);
    }
  }
}

TEST_F(TabTemplatesTest, StringCountsAreKeptWithinTheTuning) {
  EXPECT_EQ(ClampStringCount(0), 1);
  EXPECT_EQ(ClampStringCount(-5), 1);
  EXPECT_EQ(ClampStringCount(21), 20);
  EXPECT_EQ(ClampStringCount(7), 7);

  TTabTuning tuning;
  // The braces give the name, the count, the keys and the built-in mark.
  TTabTemplate four{"Four", 4, {43, 38, 33, 28}, 0};
  ApplyTabTemplate(four, tuning);
  EXPECT_EQ(tuning.count, 4);
  EXPECT_EQ(tuning.keys[3], 28);
  // The strings past the count keep their keys.
  EXPECT_EQ(tuning.keys[4], 57);
  EXPECT_EQ(tuning.keys[5], 52);
}

TEST_F(TabTemplatesTest, UnwritableUserFileKeepsTheOldOne) {
  TTabTemplateMap map;
  map["A"] = MakeTabTemplate("A", TTabTuning());
  ASSERT_TRUE(WriteTabTemplates(map));
  const std::string path = GetUserDataPath(kTabTemplatesFile);
  // Read-only permission makes the second save fail; the file must then still hold A alone, with
  // no part of B.
  fs::permissions(path, fs::perms::owner_read);
  map["B"] = MakeTabTemplate("B", TTabTuning());
  EXPECT_FALSE(WriteTabTemplates(map));
  EXPECT_EQ(ReadTabFileText(path), "A 6 76 71 67 62 57 52\r\n");
}

}  // namespace
