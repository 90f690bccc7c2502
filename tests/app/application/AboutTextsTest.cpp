// The texts behind the about box: the credit pages' scramble, which is its
// own inverse and leaves control characters and UTF-8 alone; the stored
// pages, which read as plain text once unscrambled; and the run statistics,
// filled from the settings into the string table's form, whatever places
// that form holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

#include "app/application/CreditsScramble.h"
#include "app/application/RunStatistics.h"
#include "app/application/Varentolio4App.h"
#include "platform/strings/StringTable.h"

namespace {

TEST(CreditsScramble, IsItsOwnInverseAndKeepsControlsAndMultiByteCharacters) {
  std::string every;
  for (int code = 1; code < 256; ++code) every += static_cast<char>(code);
  const std::string scrambled = ScrambleCreditsText(every);
  EXPECT_EQ(ScrambleCreditsText(scrambled), every);
  for (int code = 1; code < 256; ++code) {
    const int expected = code < 32 || code > 126 ? code : 158 - code;
    EXPECT_EQ(static_cast<unsigned char>(scrambled[static_cast<size_t>(code - 1)]), expected) << code;
  }
  // "é" keeps both of its bytes.
  EXPECT_EQ(ScrambleCreditsText("\xc3\xa9\n\t"), "\xc3\xa9\n\t");
  EXPECT_EQ(ScrambleCreditsText("Az ~"), "]$~ ");
}

TEST(CreditsScramble, TheStoredFormEscapesBackslashesAndLineBreaks) {
  // 'B' scrambles to a backslash.
  EXPECT_EQ(ScrambleForStringTable("B\r\n\tz"), "\\\\\\r\\n\t$");
}

TEST(CreditsScramble, TheFourStoredPagesReadAsPlainText) {
  for (long id = 1300; id <= 1303; ++id) {
    const std::string stored = LoadString(id);
    ASSERT_FALSE(stored.empty()) << id;
    const std::string page = ScrambleCreditsText(stored);
    // Words apart: the stored form has no blanks, the page many, and
    // letters and blanks make most of it.
    EXPECT_EQ(stored.find(' '), std::string::npos) << id << " is stored in plain text";
    EXPECT_GE(std::count(page.begin(), page.end(), ' '), 10) << id << ": " << page;
    const auto plain = std::count_if(page.begin(), page.end(),
                                     [](char c) { return c == ' ' || std::isalpha(static_cast<unsigned char>(c)); });
    EXPECT_GT(plain * 10, static_cast<long>(page.size()) * 8) << id << ": " << page;
    EXPECT_NE(page.find('\n'), std::string::npos) << id;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(page[0]))) << page;
    for (char c : page) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << id << ": " << page;
  }
}

TEST(RunStatistics, FillTheFormFromTheSettingsAndThisRunsSeconds) {
  CVarentolio4App app(nullptr);
  app.DeclareSettings();
  ASSERT_TRUE(app.SetSettingInt(146, 1001));
  ASSERT_TRUE(app.SetSettingDword(178, 10 * 3600 + 59 * 60 + 30));
  ASSERT_TRUE(app.SetSettingInt(144, 7));
  ASSERT_TRUE(app.SetSettingInt(145, 2));
  // 31.9 seconds into this run: 31 whole ones count.
  const TRunStatistics statistics = CollectRunStatistics(app, app.m_nStartTick + 31900);
  EXPECT_EQ(statistics.runningSeconds, 10u * 3600 + 60 * 60 + 1);
  TRunStatistics fixed = statistics;
  fixed.buildDate = "Mar  5 2026";
  EXPECT_EQ(FormatRunStatistics(LoadString(24), fixed),
            "\tApplication version:\t4.0\r\n\tInstance version:\t1001\r\n\tTotal running time:\t11:00:01\r\n"
            "\tRecognitions cnt:\t7\r\n\tMIDI Convs cnt:\t2\r\n\tCompilation date:\tMar  5 2026");
}

TEST(RunStatistics, AFormWithOtherPlacesLeavesThemEmpty) {
  TRunStatistics statistics;
  statistics.version = "4.0";
  statistics.starts = 3;
  statistics.runningSeconds = 65;
  statistics.buildDate = "Jan  1 2026";
  const struct {
    const char* form;
    const char* expected;
  } cases[] = {
      {"%d %s", " "},  // values of another kind: empty
      {"%s %d %5d|%-3d|%n%x", "4.0 3     0|1  |"},
      {"%99999999999999999999d", ""},
      {"100%% %s %d %d:%02d:%02d %d %d %s %s %d", "100% 4.0 3 0:01:05 0 0 Jan  1 2026  "},
      {"%", ""},
      {"%0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRunStatistics(c.form, statistics), c.expected) << c.form;
}

TEST(RunStatistics, TheBuildDateHasTheCompilersForm) {
  EXPECT_TRUE(std::regex_match(GetBuildDate(), std::regex("[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}"))) << GetBuildDate();
}

}  // namespace
