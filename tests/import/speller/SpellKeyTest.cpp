/*
 * Checks how SpellKey turns a key number, a key signature kind and a count of accidentals into a
 * step, an octave and an accidental. Two tables feed one parameterized test that compares the
 * three results with expected values. The later tests sweep ranges of keys and check properties
 * instead: SoundingKey turns a spelling back into a key number, which must equal the input, and
 * AlterationOf gives the direction in which the accidental moves the note. The tests share
 * constants and helpers but no state, so each runs alone.
 */
#include "import/speller/SpellKey.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

// Steps count up from C in the order of kNatural in SoundingKey, which a step indexes, so the two
// must keep the same order.
constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;
constexpr int kNone = kAccidentalNone, kFlat = kAccidentalFlat, kFlat2 = kAccidentalDoubleFlat,
              kSharp = kAccidentalSharp, kSharp2 = kAccidentalDoubleSharp;
constexpr int kNoKey = 0;

// Rows fill these fields by position: three inputs, then the three expected results. Reordering
// the integer fields would still compile and shift every row's meaning.
struct SpellCase {
  const char* what;
  int key, kind, count;
  int step, octave, accidental;
};

// GoogleTest finds this operator through the namespace of SpellCase and prints a failing row by
// its name. Without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const SpellCase& c) { return os << c.what; }

// The shift in semitones. The default covers a note without accidental, and also any value outside
// the enumeration.
int AlterationOf(int accidental) {
  switch (accidental) {
    case kAccidentalDoubleFlat: return -2;
    case kAccidentalFlat: return -1;
    case kAccidentalSharp: return 1;
    case kAccidentalDoubleSharp: return 2;
    default: return 0;
  }
}

// Octave 0 starts at key 0, so middle C is 5 * 12 + 0 = 60. The accidental is added after the
// octave and may cross its border: B sharp of octave 4 is 48 + 11 + 1 = 60. The step must be 0 to
// 6, as it indexes the table unchecked.
int SoundingKey(const TSpelledKey& s) {
  static constexpr int kNatural[] = {0, 2, 4, 5, 7, 9, 11};
  return s.octave * 12 + kNatural[s.step] + AlterationOf(s.accidental);
}

class SpellKeyCases : public ::testing::TestWithParam<SpellCase> {};

TEST_P(SpellKeyCases, SpellsStepOctaveAndAccidental) {
  const SpellCase& c = GetParam();
  const TSpelledKey s = SpellKey(c.key, c.kind, c.count);
  EXPECT_EQ(s.step, c.step);
  EXPECT_EQ(s.octave, c.octave);
  EXPECT_EQ(s.accidental, c.accidental);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpellKeyCases,
    ::testing::Values(
        // No key: black keys prefer flats except F sharp and G sharp.
        SpellCase{"C major: middle C", 60, kNoKey, 0, C, 5, kNone},
        SpellCase{"C major: 61 is D flat", 61, kNoKey, 0, D, 5, kFlat},
        SpellCase{"C major: 66 is F sharp", 66, kNoKey, 0, F, 5, kSharp},
        SpellCase{"C major: 68 is G sharp", 68, kNoKey, 0, G, 5, kSharp},
        SpellCase{"C major: 70 is B flat", 70, kNoKey, 0, B, 5, kFlat},
        // Sharp keys.
        SpellCase{"G major: 61 is C sharp", 61, kKeyKindSharps, 1, C, 5, kSharp},
        SpellCase{"G major: 68 is A flat", 68, kKeyKindSharps, 1, A, 5, kFlat},
        SpellCase{"D major: 70 is A sharp", 70, kKeyKindSharps, 2, A, 5, kSharp},
        SpellCase{"A major: 65 is E sharp", 65, kKeyKindSharps, 3, E, 5, kSharp},
        SpellCase{"F sharp major: 62 is C double sharp", 62, kKeyKindSharps, 6, C, 5, kSharp2},
        SpellCase{"C sharp major: 67 is F double sharp", 67, kKeyKindSharps, 7, F, 5, kSharp2},
        SpellCase{"C sharp major: 69 is G double sharp", 69, kKeyKindSharps, 7, G, 5, kSharp2},
        // Flat keys.
        SpellCase{"F major: 61 is C sharp", 61, kKeyKindFlats, 1, C, 5, kSharp},
        SpellCase{"B flat major: 66 is F sharp", 66, kKeyKindFlats, 2, F, 5, kSharp},
        SpellCase{"E flat major: 64 is F flat", 64, kKeyKindFlats, 3, F, 5, kFlat},
        SpellCase{"A flat major: 64 stays E", 64, kKeyKindFlats, 4, E, 5, kNone},
        SpellCase{"D flat major: 62 is E double flat", 62, kKeyKindFlats, 5, E, 5, kFlat2},
        SpellCase{"G flat major: 67 is A double flat", 67, kKeyKindFlats, 6, A, 5, kFlat2},
        SpellCase{"C flat major: 60 is D double flat", 60, kKeyKindFlats, 7, D, 5, kFlat2},
        // B sharp and C flat are written in the neighbouring octave.
        SpellCase{"E major: 60 is B sharp below", 60, kKeyKindSharps, 4, B, 4, kSharp},
        SpellCase{"B major: 60 stays C", 60, kKeyKindSharps, 5, C, 5, kNone},
        SpellCase{"C sharp major: 72 is B sharp below", 72, kKeyKindSharps, 7, B, 5, kSharp},
        SpellCase{"G flat major: 59 is C flat above", 59, kKeyKindFlats, 6, C, 5, kFlat},
        SpellCase{"E flat major: 59 stays B", 59, kKeyKindFlats, 3, B, 4, kNone},
        // Edge keys.
        SpellCase{"key 0, no key", 0, kNoKey, 0, C, 0, kNone},
        SpellCase{"key 0, 7 flats", 0, kKeyKindFlats, 7, D, 0, kFlat2},
        SpellCase{"key 0, 7 sharps: B sharp below octave 0", 0, kKeyKindSharps, 7, B, -1, kSharp},
        SpellCase{"key 11, 7 flats: C flat of octave 1", 11, kKeyKindFlats, 7, C, 1, kFlat},
        SpellCase{"key 127, no key", 127, kNoKey, 0, G, 10, kNone},
        SpellCase{"key 127, 7 sharps", 127, kKeyKindSharps, 7, F, 10, kSharp2},
        SpellCase{"key 127, 6 flats", 127, kKeyKindFlats, 6, A, 10, kFlat2},
        // A kind that is neither flats nor sharps reads as no key, whatever its count.
        SpellCase{"kind 0 with count 3", 70, kNoKey, 3, B, 5, kFlat},
        SpellCase{"kind 0x40 with count 7", 61, 0x40, 7, D, 5, kFlat}));

// Negative keys need an octave rounded downwards: -1 is B of octave -1, as -12 + 11 = -1, where
// C++ division would give octave 0. In seven flats -13 is C flat of the same octave, -12 + 0 - 1.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SpellKeyCases,
    ::testing::Values(
        // Counts beyond 7 spell as 7, below 0 as no key.
        SpellCase{"8 sharps as 7", 67, kKeyKindSharps, 8, F, 5, kSharp2},
        SpellCase{"INT_MAX sharps as 7", 67, kKeyKindSharps, INT_MAX, F, 5, kSharp2},
        SpellCase{"9 flats as 7", 60, kKeyKindFlats, 9, D, 5, kFlat2},
        SpellCase{"-1 flats as none", 60, kKeyKindFlats, -1, C, 5, kNone},
        SpellCase{"INT_MIN sharps as none", 66, kKeyKindSharps, INT_MIN, F, 5, kSharp},
        // Keys beyond the MIDI range keep their pitch class and octave.
        SpellCase{"key -1 is B below octave 0", -1, kNoKey, 0, B, -1, kNone},
        SpellCase{"key -12 is C of octave -1", -12, kNoKey, 0, C, -1, kNone},
        SpellCase{"key -13 in 7 flats is C flat of octave -1", -13, kKeyKindFlats, 7, C, -1, kFlat},
        SpellCase{"key 128 is G sharp of octave 10", 128, kNoKey, 0, G, 10, kSharp},
        SpellCase{"key 132 in 7 sharps is B sharp of octave 10", 132, kKeyKindSharps, 7, B, 10, kSharp}));

// The written note must sound the key it was spelled from, in every key.
TEST(SpellKey, EverySpellingSoundsItsKey) {
  for (int kind : {kNoKey, kKeyKindFlats, kKeyKindSharps}) {
    for (int count = 0; count <= 7; ++count) {
      // The range reaches two octaves beyond 0 to 127 on either side, so negative keys pass
      // through each signature too.
      for (int key = -24; key <= 151; ++key) {
        const TSpelledKey s = SpellKey(key, kind, count);
        // The step is asserted before SoundingKey uses it as an index, so a bad step ends the test
        // instead of reading outside the table.
        ASSERT_GE(s.step, 0);
        ASSERT_LE(s.step, 6);
        ASSERT_EQ(SoundingKey(s), key) << "key " << key << " kind " << kind << " count " << count;
      }
    }
  }
}

// In the extreme keys every spelling leans to the key's side.
TEST(SpellKey, SevenSharpsNeverFlatSevenFlatsNeverSharp) {
  for (int key = 0; key < 12; ++key) {
    // The bounds let naturals pass in both signatures and rule out only the accidentals of the
    // other side.
    EXPECT_LT(AlterationOf(SpellKey(key, kKeyKindFlats, 7).accidental), 1) << key;
    EXPECT_GT(AlterationOf(SpellKey(key, kKeyKindSharps, 7).accidental), -1) << key;
  }
}

TEST(SpellKey, ExtremeKeysStayDefined) {
  for (int kind : {kNoKey, kKeyKindFlats, kKeyKindSharps}) {
    // SoundingKey can't serve for the lowest key: the octave holding INT_MIN begins at -178956971
    // * 12 = -2147483652, which a 32-bit int can't hold. So the steps are checked for range and
    // the octaves for their sign.
    const TSpelledKey low = SpellKey(INT_MIN, kind, 7);
    const TSpelledKey high = SpellKey(INT_MAX, kind, 7);
    EXPECT_GE(low.step, 0);
    EXPECT_LE(low.step, 6);
    EXPECT_GE(high.step, 0);
    EXPECT_LE(high.step, 6);
    EXPECT_LT(low.octave, 0);
    EXPECT_GT(high.octave, 0);
  }
}

}  // namespace
