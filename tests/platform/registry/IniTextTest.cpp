/*
 * Checks the text form of settings: parsing into ordered sections, looking values up, formatting
 * back with escapes, and the names that are allowed. Values may hold any bytes because they are
 * escaped, while names are not and so are restricted.
 */
#include <gtest/gtest.h>

#include "platform/registry/IniText.h"

TEST(IniText, ParsesSectionsAndIgnoresWhatIsNotAValue) {
  const std::string text =
      "stray=before any section\n"
      "; comment\r\n"
      "[Settings]\r\n"
      "92=5\r\n"
      "  # indented comment\n"
      "no equals sign here\n"
      "=no name\n"
      "name with = in value=a=b\n"
      "92=6\n"
      "\n"
      "[ControlBars\\DefaultToolBar]\n"
      "Palettes=  padded  \n"
      "[Settings]\n"
      "a0=x";
  TIniSections s = ParseIniText(text);
  // The second [Settings] heading continues the first section, so there are two sections and "a0"
  // becomes the third value of "Settings".
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].name, "Settings");
  ASSERT_EQ(s[0].values.size(), 3u);
  // A name met again keeps its place and takes the later value.
  EXPECT_EQ(s[0].values[0], (std::pair<std::string, std::string>("92", "6")));
  // The line is split at its first '='. The name loses its outer blanks, but the value keeps its
  // leading space and the later '='.
  EXPECT_EQ(s[0].values[1], (std::pair<std::string, std::string>("name with", " in value=a=b")));
  EXPECT_EQ(s[0].values[2], (std::pair<std::string, std::string>("a0", "x")));
  EXPECT_EQ(s[1].name, "ControlBars\\DefaultToolBar");
  EXPECT_EQ(*FindIniValue(s, "ControlBars\\DefaultToolBar", "Palettes"), "  padded  ");
  EXPECT_EQ(FindIniValue(s, "Settings", "missing"), nullptr);
}

TEST(IniText, ValuesSurviveFormatAndParse) {
  const std::string values[] = {
      "", " lead and trail ", "line\nbreak\r\n", "back\\slash", "\\n literally", "ends in \\",
      std::string("nul\0inside", 10), "[not a section]", "; not a comment", "caf\xC3\xA9",
  };
  TIniSections sections;
  int n = 0;
  for (const auto& v : values) SetIniValue(sections, "S", std::to_string(n++), v);
  TIniSections back = ParseIniText(FormatIniText(sections));
  // Names are the indexes "0", "1" and so on, so counting again from zero pairs each value with
  // its own entry.
  n = 0;
  for (const auto& v : values) {
    const std::string* got = FindIniValue(back, "S", std::to_string(n++));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, v);
  }
}

TEST(IniText, UnknownEscapesAreKeptAsWritten) {
  // "\P" and "\x" are no known escapes, so both characters stay; a lone backslash at the end stays
  // too.
  EXPECT_EQ(UnescapeIniValue("C:\\Program Files\\x"), "C:\\Program Files\\x");
  EXPECT_EQ(UnescapeIniValue("a\\"), "a\\");
}

TEST(IniText, NamesThatTheLineFormCannotHoldAreRefused) {
  EXPECT_TRUE(IsValidIniValueName("720"));
  EXPECT_TRUE(IsValidIniSectionName("ControlBars\\DefaultToolBar"));
  // A line break or '=' would split the line elsewhere, outer blanks would be trimmed on parsing,
  // and a leading '[', ';' or '#' would look like a heading or a comment.
  for (const char* bad : {"", "a=b", "a\nb", " a", "a ", "[a", ";a", "#a"})
    EXPECT_FALSE(IsValidIniValueName(bad)) << bad;
  for (const char* bad : {"", "a]b", "a\rb", " a"}) EXPECT_FALSE(IsValidIniSectionName(bad)) << bad;
}

// A large settings or names file: every name is found through the map, so
// 200,000 names in a few sections parse in linear time, keep their order, and
// a name met again keeps its place.
TEST(IniText, ManyNamesParseWholeAndInOrder) {
  constexpr int kNames = 200000;
  std::string text;
  text.reserve(kNames * 24);
  for (int s = 0; s < 4; ++s) {
    text += "[S" + std::to_string(s) + "]\n";
    for (int i = 0; i < kNames / 4; ++i) text += "name" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  }
  text += "[S0]\nname7=again\n";
  const TIniSections sections = ParseIniText(text);
  ASSERT_EQ(sections.size(), 4u);
  ASSERT_EQ(sections[3].values.size(), static_cast<size_t>(kNames / 4));
  // Each of the four sections gets 50,000 names, numbered from 0, so the last is "name49999".
  EXPECT_EQ(sections[3].values.back().first, "name" + std::to_string(kNames / 4 - 1));
  EXPECT_EQ(*FindIniValue(sections, "S0", "name7"), "again");
  EXPECT_EQ(sections[0].values[7].first, "name7");
  EXPECT_EQ(*FindIniValue(sections, "S2", "name49999"), "v49999");
  EXPECT_EQ(FindIniValue(sections, "S4", "name1"), nullptr);
}
