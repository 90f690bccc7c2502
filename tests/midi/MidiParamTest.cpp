/*
 * Checks the parameters that turn typed text or a list choice into a value and back into text. The
 * usual path is to construct one with a start value, call Parse or SelectEntry, and read GetValue
 * and Format; input that is refused leaves the value as it was. The MidiGridSettings objects are
 * never passed on, yet they change how numbers and times are shown, so they work through shared
 * state and only while they are in scope.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiGridSettings.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"

namespace {

TEST(MidiParam, NumbersParseLikeStrtolAndStopAtTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    bool parses;
    int32_t value;
  };
  // Each parameter starts at 7, so a 7 afterwards shows that refused text changed nothing. Empty
  // text is accepted and gives 0.
  const Case cases[] = {{"0", true, 0},   {"0x", false, 7}, {"12abc", true, 12}, {"-5", true, -5},
                        {" 9", true, 9},  {"abc", false, 7}, {"", true, 0},      {"0 ", true, 0}};
  for (const Case& c : cases) {
    CMidiNumericParam param(7, nullptr, 5, "");
    EXPECT_EQ(param.Parse(c.text), c.parses) << c.text;
    EXPECT_EQ(param.GetValue(), c.value) << c.text;
  }
  CMidiNumericParam param(7, nullptr, 5, "");
  EXPECT_TRUE(param.Validate("12abc"));
  EXPECT_FALSE(param.Validate("0x"));
  EXPECT_EQ(param.GetAllowedChars(), "+-0123456789");
  // With 12 as the last argument, a and b are allowed too, as the digits for ten and eleven.
  EXPECT_EQ(CMidiNumericParam(0, nullptr, 5, "", 12).GetAllowedChars(), "+-0123456789aAbB");
}

TEST(MidiParam, BoundNumbersShowPercentagesWhenTheirOptionAsksForThem) {
  MidiGridSettings percent(0, 0);
  // 64 of 127 is 50.4 percent, shown as 50. Typed text is read as a percentage too, so 100 gives
  // 127, and 150 is held at the upper bound.
  CMidiNumericBoundParam velocity(64, 0, 127, nullptr, 5, "", 10, 1283);
  EXPECT_EQ(velocity.Format(), "50 %");
  EXPECT_TRUE(velocity.Parse("100"));
  EXPECT_EQ(velocity.GetValue(), 127);
  EXPECT_TRUE(velocity.Parse("150"));
  EXPECT_EQ(velocity.GetValue(), 127);
  EXPECT_TRUE(velocity.Parse("0"));
  EXPECT_EQ(velocity.GetValue(), 0);

  // Without the last two arguments text is a plain number: 150 is again limited to 127, but "x" is
  // refused and the value stays.
  CMidiNumericBoundParam plain(64, 0, 127, nullptr, 5, "");
  EXPECT_EQ(plain.Format(), "64");
  EXPECT_TRUE(plain.Parse("150"));
  EXPECT_EQ(plain.GetValue(), 127);
  EXPECT_FALSE(plain.Parse("x"));
  EXPECT_EQ(plain.GetValue(), 127);
  EXPECT_FALSE(plain.IsInRange(128));

  // A range of one value shows 0 % instead of dividing by nothing.
  EXPECT_EQ(CMidiNumericBoundParam(3, 3, 3, nullptr, 5, "", 10, 1283).Format(), "0 %");
}

TEST(MidiParam, ListsMapTheirEntriesToValues) {
  CMidiKeySignatureParam key(-3, nullptr, 5);
  EXPECT_EQ(key.Format(), "3 b");
  // The 15 entries run from seven flats to seven sharps, so the index is the value plus 7: -3 is
  // entry 4, and entry 8 is one sharp.
  EXPECT_EQ(key.GetEntries().size(), 15u);
  EXPECT_EQ(key.GetEntries()[7], "C");
  EXPECT_EQ(key.GetSelectedEntry(), 4);
  ASSERT_TRUE(key.SelectEntry(8));
  EXPECT_EQ(key.GetValue(), 1);
  EXPECT_EQ(key.Format(), "1 #");
  key.SetValue(0);
  EXPECT_EQ(key.Format(), "C");

  // Entries are powers of two: 8 is entry 3 and entry 5 is 32. Index 7 is past the list and leaves
  // the value alone.
  CMidiMetrumDenominator denominator(8, nullptr, 6);
  EXPECT_EQ(denominator.GetSelectedEntry(), 3);
  ASSERT_TRUE(denominator.SelectEntry(5));
  EXPECT_EQ(denominator.GetValue(), 32);
  EXPECT_FALSE(denominator.SelectEntry(7));
  EXPECT_EQ(denominator.GetValue(), 32);

  // The list runs from the highest pitch down, so the index is 127 minus the pitch: 60 is entry
  // 67, and entry 127 is pitch 0.
  CMidiPitchParam pitch(60, nullptr, 4);
  EXPECT_EQ(pitch.GetEntries().front(), "G-10");
  EXPECT_EQ(pitch.GetEntries()[pitch.GetSelectedEntry()], "C-5");
  ASSERT_TRUE(pitch.SelectEntry(127));
  EXPECT_EQ(pitch.GetValue(), 0);

  CMidiMetrumNumerator numerator(6, nullptr, 5);
  // Numerators count from 1, so 6 is entry 5 and entry 2 is 3.
  EXPECT_EQ(numerator.GetSelectedEntry(), 5);
  ASSERT_TRUE(numerator.SelectEntry(2));
  EXPECT_EQ(numerator.GetValue(), 3);

  CMidiTonalityParam tonality(1, nullptr, 6);
  EXPECT_EQ(tonality.Format(), "minor");
  EXPECT_EQ(tonality.GetEntries(), (std::vector<std::string>{"major", "minor"}));
}

TEST(MidiParam, BytesAreUpperCaseHexadecimalPairs) {
  CMidiHexDataParam data({}, nullptr, 5, "");
  EXPECT_FALSE(data.Validate("f0 7E"));
  EXPECT_FALSE(data.Parse("f0 7E"));
  ASSERT_TRUE(data.Parse("F0 7E F7"));
  EXPECT_EQ(data.GetValue(), (std::vector<uint8_t>{0xF0, 0x7E, 0xF7}));
  // Each byte is followed by a space, the last one included.
  EXPECT_EQ(data.Format(), "F0 7E F7 ");
  EXPECT_TRUE(data.IsChanged());
  // Extra spaces are skipped, 1FF comes out as FF and a lone 3 as 03, whereas the four digits of
  // 1234 are refused and keep the former bytes.
  ASSERT_TRUE(data.Parse("  1FF  3 "));
  EXPECT_EQ(data.GetValue(), (std::vector<uint8_t>{0xFF, 0x03}));
  EXPECT_FALSE(data.Parse("1234"));
  EXPECT_EQ(data.GetValue(), (std::vector<uint8_t>{0xFF, 0x03}));
  ASSERT_TRUE(data.Parse(""));
  EXPECT_TRUE(data.GetValue().empty());
  // The value is empty again, as at the start, so it no longer counts as changed.
  EXPECT_FALSE(data.IsChanged());
}

TEST(MidiParam, StringsKeepAtMostTheirLength) {
  CMidiStringParam limited("", nullptr, 5, "", 4);
  ASSERT_TRUE(limited.Parse("abcde"));
  EXPECT_EQ(limited.GetValue(), "abcd");
  CMidiStringParam unlimited("", nullptr, 5, "");
  ASSERT_TRUE(unlimited.Parse("abcde"));
  EXPECT_EQ(unlimited.GetValue(), "abcde");
}

TEST(MidiParam, TimesReadBarBeatTickOrTicks) {
  MidiModel m({{4, 4}, {3, 4}, {4, 4}, {4, 4}});
  auto* note = new CMidiNote(m.root.NewObjectId(), 60, 90, 10, 300);
  m.part->GetSystem(1)->GetFirstMeasure()->InsertEvent(note);
  {
    // Kept in a block so that these settings end before the tick settings below begin.
    MidiGridSettings bars(0, 1);
    CMidiTimeParam time(note, 2);
    // The second bar starts at 480 and the note 10 ticks later, so 490. Bars and beats are shown
    // from 1, hence 2:1:0010.
    EXPECT_EQ(time.GetValue(), 490);
    EXPECT_EQ(time.Format(), "2:1:0010");
    ASSERT_TRUE(time.Validate("3:2:10"));
    ASSERT_TRUE(time.Parse("3:2:10"));
    // BarBeatTickToTick counts bars and beats from 0, so the typed 3:2:10 is asked for as 2, 1,
    // 10.
    EXPECT_EQ(time.GetValue(), m.root.BarBeatTickToTick(2, 1, 10));
    EXPECT_FALSE(time.Validate("0:1:0"));
    EXPECT_FALSE(time.Parse("0:1:0"));
    EXPECT_EQ(time.GetValue(), m.root.BarBeatTickToTick(2, 1, 10));
    EXPECT_EQ(time.GetAllowedChars(), "0123456789:");

    CMidiDurationParam duration(note, 3);
    EXPECT_EQ(duration.GetValue(), 300);
    // Durations count from 0 instead: 300 is two beats of 120 and 60 ticks. One bar gives 360
    // because the note stands in a 3/4 bar.
    EXPECT_EQ(duration.Format(), "0:2:0060");
    ASSERT_TRUE(duration.Parse("1:0:0"));
    EXPECT_EQ(duration.GetValue(), 360);
  }
  MidiGridSettings ticks(1, 1);
  CMidiTimeParam time(note, 2);
  EXPECT_EQ(time.Format(), "490");
  // A time before the start is accepted but held at 0.
  ASSERT_TRUE(time.Parse("-40"));
  EXPECT_EQ(time.GetValue(), 0);
  // Without an event there is no position to work from, so parsing fails and the text is empty.
  CMidiTimeParam nowhere(nullptr, 2);
  EXPECT_FALSE(nowhere.Parse("5"));
  EXPECT_EQ(nowhere.Format(), "");
}

}  // namespace
