// Rhythm pattern texts of beamed groups and their descriptions.

#include "score/model/RhythmPattern.h"

#include <gtest/gtest.h>

// A code is a letter and a digit: the value picks the letter counted from A, lower case for a
// rest, and the digit is the number of dots. So value 5 as a rest without dots gives e0, and value
// 9 with two dots gives I2.
TEST(RhythmPattern, CodesAndRestCounts) {
  std::string text;
  AppendRhythmCode(text, true, 5, 0);
  AppendRhythmCode(text, false, 4, 1);
  AppendRhythmCode(text, false, 9, 2);
  EXPECT_EQ(text, "e0D1I2");
  EXPECT_EQ(CountLeadingRests("e0E0"), 1);
  EXPECT_EQ(CountLeadingRests("E0e0"), 0);
  EXPECT_EQ(CountTrailingRests("E0e0"), 1);
  EXPECT_EQ(CountTrailingRests("e0e0"), 2);
  EXPECT_EQ(CountLeadingRests(""), 0);
  EXPECT_EQ(CountTrailingRests(""), 0);
}

// Equal values share one plural without a number, and notes come before rests wherever they stand
// in the text. A letter without its digit, as in "E", describes nothing.
TEST(RhythmPattern, DescriptionsListNotesThenRests) {
  struct Case {
    const char* text;
    const char* description;
  } cases[] = {
      {"", ""},
      {"E", ""},
      {"E0E0E0", "eighth notes"},
      {"D1E0", "quarter dotted note and eighth note"},
      {"e0E0E0", "eighth notes and eighth rest"},
      {"F0e0E0f0f0", "eighth note, sixteenth note, eighth rest and sixteenth rests"},
      {"A2a0", "double dotted note and double rest"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeRhythm(c.text), c.description) << c.text;
}

// Names exist for 2 to 15; the numbers just outside give an empty text.
TEST(RhythmPattern, TupletPluralNames) {
  EXPECT_EQ(TupletPluralName(2), "duplets");
  EXPECT_EQ(TupletPluralName(3), "triplets");
  EXPECT_EQ(TupletPluralName(15), "15-tuplets");
  EXPECT_EQ(TupletPluralName(1), "");
  EXPECT_EQ(TupletPluralName(16), "");
}
