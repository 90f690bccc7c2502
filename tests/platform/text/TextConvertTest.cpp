#include "platform/text/TextConvert.h"

#include <gtest/gtest.h>

TEST(TextConvert, WesternRoundTripsThroughUtf8) {
  std::string utf8;
  ConvertToUtf8("caf\xE9", kEncodingWestern, utf8);
  EXPECT_EQ(utf8, "caf\xC3\xA9");
  std::string back;
  ConvertFromUtf8(utf8, kEncodingWestern, back);
  EXPECT_EQ(back, "caf\xE9");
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
