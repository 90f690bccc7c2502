#include "platform/text/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

TEST(TextConvert, WesternRoundTripsThroughUtf8) {
  std::string utf8;
  ConvertToUtf8("caf\xE9", kEncodingWestern, utf8);
  EXPECT_EQ(utf8, "caf\xC3\xA9");
  std::string back;
  ConvertFromUtf8(utf8, kEncodingWestern, back);
  EXPECT_EQ(back, "caf\xE9");
}

// Every Western byte has a character: the five code page 1252 leaves
// unassigned are the C1 controls of the same number, so that any byte string
// taken as Western (a MIDI track name, an older file's name) survives UTF-8.
TEST(TextConvert, EveryWesternByteRoundTripsThroughUtf8) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  std::string utf8;
  ConvertToUtf8(all, kEncodingWestern, utf8);
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '?'), 1);  // the one in the source
  std::string back;
  ConvertFromUtf8(utf8, kEncodingWestern, back);
  EXPECT_EQ(back, all);
  const std::pair<std::string, std::string> unassigned[] = {
      {"\x81", "\xC2\x81"}, {"\x8D", "\xC2\x8D"}, {"\x8F", "\xC2\x8F"}, {"\x90", "\xC2\x90"}, {"\x9D", "\xC2\x9D"}};
  for (const auto& [western, expected] : unassigned) {
    ConvertToUtf8(western, kEncodingWestern, utf8);
    EXPECT_EQ(utf8, expected);
  }
  // Those controls mean nothing in Shift-JIS: there they stay unmapped.
  ConvertEncoding("\x9D", kEncodingWestern, back, kEncodingJapanese);
  EXPECT_EQ(back, "?");
}

TEST(TextConvert, ShiftJisRoundTripsThroughUtf8) {
  const std::string sjis = "\x93\xFA\x96\x7B";  // "Nihon" in two kanji
  std::string utf8;
  ConvertToUtf8(sjis, kEncodingJapanese, utf8);
  EXPECT_EQ(utf8, "\xE6\x97\xA5\xE6\x9C\xAC");
  std::string back;
  ConvertFromUtf8(utf8, kEncodingJapanese, back);
  EXPECT_EQ(back, sjis);
}

TEST(TextConvert, BetweenTwoCodePagesGoesThroughUtf8) {
  std::string result;
  ConvertEncoding("abc", kEncodingWestern, result, kEncodingJapanese);
  EXPECT_EQ(result, "abc");
  // A character the target cannot hold becomes '?'.
  ConvertEncoding("\x93\xFA", kEncodingJapanese, result, kEncodingWestern);
  EXPECT_EQ(result, "?");
}

TEST(TextConvert, UnknownCodeLeavesResultUntouched) {
  std::string result = "keep";
  ConvertToUtf8("abc", 7, result);
  EXPECT_EQ(result, "keep");
  ConvertFromUtf8("abc", 0, result);
  EXPECT_EQ(result, "keep");
  ConvertEncoding("abc", 9, result, 1);
  EXPECT_EQ(result, "keep");
  EXPECT_FALSE(ConvertCodePage("abc", 437, kCodePageUtf8, result));
  EXPECT_EQ(result, "keep");
}

TEST(TextConvert, InvalidUtf8BytesBecomeQuestionMarks) {
  std::string result;
  ConvertFromUtf8("a\xC3", kEncodingWestern, result);
  EXPECT_EQ(result, "a?");
}

TEST(TextConvert, Utf8PrefixNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA9z";
  EXPECT_EQ(Utf8PrefixLength(text, 2), 1u);
  EXPECT_EQ(Utf8PrefixLength(text, 3), 3u);
  EXPECT_EQ(Utf8PrefixLength(text, 10), 4u);
}
