/*
 * Checks the conversions between stored symbol values and what a dialog shows for them: list
 * positions, example numbers and short texts. Most are tried in both directions, since a value
 * that is opened and stored again should come back the same. Values without a position of their
 * own fall back to a fixed one.
 */
#include "formatting/symbols/SymbolPropValues.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace {

// Multiples of 32 up to 128 give position byte / 32. Anything else opens at position 2, so a byte
// of 50 is stored back as 64.
TEST(SymbolPropValues, ArpeggioBytesOpenOnTheirStepAndOthersInTheMiddle) {
  const struct {
    int32_t byte, position, stored;
  } cases[] = {{0, 0, 0}, {32, 1, 32}, {64, 2, 64}, {96, 3, 96}, {128, 4, 128}, {50, 2, 64}, {255, 2, 64}, {-3, 2, 64}};
  for (const auto& c : cases) {
    const int32_t position = ArpeggioPositionOfByte(c.byte);
    EXPECT_EQ(position, c.position) << c.byte;
    EXPECT_EQ(ArpeggioByteOfPosition(position), c.stored) << c.byte;
  }
}

TEST(SymbolPropValues, TimeSignatureTexts) {
  EXPECT_EQ(TimeSignatureText(6, 8), "6/8");
  EXPECT_EQ(TimeSignatureText(4, 0), "C");
  EXPECT_EQ(TimeSignatureText(2, 0), "C|");
  // A refused text must leave the 3/4 set before the call. Denominators are powers of two from 1
  // to 128, signs are dropped, and denominator 0 stands for the C and C| symbols.
  const struct {
    const char* text;
    bool taken;
    int32_t numerator, denominator;
  } cases[] = {
      {" 6/8 ", true, 6, 8},  {"6/7", false, 3, 4}, {"/8", false, 3, 4},   {"c|", true, 2, 0},
      {"C|", true, 2, 0},     {"c", true, 4, 0},    {"C", true, 4, 0},     {"12/8", true, 12, 8},
      {"-5/-16", true, 5, 16}, {"0/4", false, 3, 4}, {"5", false, 3, 4},   {"", false, 3, 4},
      {"3/256", false, 3, 4}, {"7/1", true, 7, 1},  {"9/128", true, 9, 128}, {"x/4", false, 3, 4},
  };
  for (const auto& c : cases) {
    int32_t numerator = 3;
    int32_t denominator = 4;
    EXPECT_EQ(ParseTimeSignatureText(c.text, numerator, denominator), c.taken) << c.text;
    EXPECT_EQ(numerator, c.numerator) << c.text;
    EXPECT_EQ(denominator, c.denominator) << c.text;
  }
}

// The five numbers are the level times 4, 2, 1, 1/2 and 1/4, each rounded up to an even number of
// at least 2. Level 5 gives 20, 10, 5 to 6, 2.5 to 4 and 1.25 to 2.
TEST(SymbolPropValues, TrillExamplesOfALevel) {
  EXPECT_EQ(TrillExamples(5), (std::array<int32_t, 5>{20, 10, 6, 4, 2}));
  EXPECT_EQ(TrillExamples(1), (std::array<int32_t, 5>{4, 2, 2, 2, 2}));
  EXPECT_EQ(TrillExamples(32), (std::array<int32_t, 5>{128, 64, 32, 16, 8}));
  EXPECT_EQ(TrillExamples(9), (std::array<int32_t, 5>{36, 18, 10, 6, 4}));
}

// Index 7 has no accidentals; flats count down from it to 0 and sharps up to 14, so three flats
// give 4 and three sharps 10. No accidentals reads back as sharp, even if it was stored as flat.
TEST(SymbolPropValues, KeySignaturePositions) {
  EXPECT_EQ(KeySignatureIndex(3, kKeyFlat), 4);
  EXPECT_EQ(KeySignatureIndex(3, kKeySharp), 10);
  EXPECT_EQ(KeySignatureIndex(0, kKeyFlat), 7);
  EXPECT_EQ(KeySignatureIndex(7, kKeyFlat), 0);
  const struct {
    int32_t index, count, kind;
  } cases[] = {{7, 0, kKeySharp}, {4, 3, kKeyFlat}, {0, 7, kKeyFlat}, {14, 7, kKeySharp}, {8, 1, kKeySharp}};
  for (const auto& c : cases) {
    int32_t count = -1;
    int32_t kind = -1;
    KeySignatureOfIndex(c.index, count, kind);
    EXPECT_EQ(count, c.count) << c.index;
    EXPECT_EQ(kind, c.kind) << c.index;
  }
}

TEST(SymbolPropValues, OrnamentAccidentalsAndTupletNumbers) {
  for (const auto& [code, position] : {std::pair{0, 0}, {128, 1}, {32, 2}, {8, 3}}) {
    EXPECT_EQ(OrnamentAccidentalPosition(code), position);
    EXPECT_EQ(OrnamentAccidentalCode(position), code);
  }
  // 48 matches none of the four codes, so it falls back to position 0.
  EXPECT_EQ(OrnamentAccidentalPosition(48), 0);
  // Tuplet numbers below 1 are raised to 1.
  EXPECT_EQ(TupletNumber(0), 1);
  EXPECT_EQ(TupletNumber(-4), 1);
  EXPECT_EQ(TupletNumber(7), 7);
  EXPECT_EQ(TupletText(3, 2, true), "3");
  EXPECT_EQ(TupletText(3, 2, false), "3:2");
}

}  // namespace
