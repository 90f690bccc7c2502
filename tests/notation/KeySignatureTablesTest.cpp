/*
 * Checks the functions that turn a key, held as a kind and a count, into layout numbers and
 * command ids, with no document behind them. Most cases pass the previous key as well, since it
 * decides how many naturals come before the new accidentals, and the width counts those same
 * symbols. A null previous key means there is nothing to cancel. Counts too large for a real key
 * are passed in too, to pin down where each function stops.
 */
#include "notation/KeySignatureTables.h"

#include <gtest/gtest.h>

#include "notation/ClefKinds.h"

namespace {
const TKey kThreeSharps{kKeyKindSharps, 3};
const TKey kOneFlat{kKeyKindFlats, 1};
const TKey kTwoFlats{kKeyKindFlats, 2};
const TKey kFourFlats{kKeyKindFlats, 4};
}  // namespace

TEST(KeySignatureTables, NaturalsAndWidth) {
  EXPECT_EQ(KeyNaturalCount(nullptr, kThreeSharps), 0);
  // A change of kind cancels the whole old key, here 3 sharps. Within one kind only the surplus is
  // cancelled: 4 flats to 2 gives 2 naturals, and 2 to 4 gives none.
  EXPECT_EQ(KeyNaturalCount(&kThreeSharps, kOneFlat), 3);
  EXPECT_EQ(KeyNaturalCount(&kFourFlats, kTwoFlats), 2);
  EXPECT_EQ(KeyNaturalCount(&kTwoFlats, kFourFlats), 0);

  // A repeated key takes no room, unless naturals are not counted.
  EXPECT_EQ(KeyWidth(10, &kThreeSharps, kThreeSharps, true), 0);
  // With 10 per symbol the width is 10 for each accidental and natural plus a fixed 5: 3 * 10 + 5
  // = 35 here, and (3 naturals + 1 flat) * 10 + 5 = 45 below.
  EXPECT_EQ(KeyWidth(10, &kThreeSharps, kThreeSharps, false), 35);
  EXPECT_EQ(KeyWidth(10, &kThreeSharps, kOneFlat, true), 45);
  EXPECT_EQ(KeyWidth(10, &kThreeSharps, kOneFlat, false), 15);
  // An empty key with no predecessor is not a repeated key, so it keeps the fixed 5.
  EXPECT_EQ(KeyWidth(10, nullptr, TKey{}, true), 5);
}

TEST(KeySignatureTables, DrawingCancelsThePreviousKeyFirst) {
  // Three sharps, then one flat: three naturals where the sharps stood.
  TKeyDrawing drawing = PlanKeyDrawing(kClefTreble, &kThreeSharps, kOneFlat, true);
  EXPECT_EQ(drawing.naturals, (std::vector<int32_t>{8, 5, 9}));
  EXPECT_EQ(drawing.accidentalKind, kKeyKindFlats);
  EXPECT_EQ(drawing.accidentals, (std::vector<int32_t>{4}));

  // Four flats, then two: naturals where the third and fourth flats stood.
  drawing = PlanKeyDrawing(kClefBass, &kFourFlats, kTwoFlats, true);
  EXPECT_EQ(drawing.naturals, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(drawing.accidentals, (std::vector<int32_t>{2, 5}));

  drawing = PlanKeyDrawing(kClefTreble, &kThreeSharps, kOneFlat, false);
  EXPECT_TRUE(drawing.naturals.empty());

  // Octave clefs share their plain clef's rows; unpitched clefs draw nothing.
  EXPECT_EQ(PlanKeyDrawing(kClefBassOctaveDown, nullptr, kThreeSharps, true).accidentals,
            (std::vector<int32_t>{6, 3, 7}));
  EXPECT_EQ(PlanKeyDrawing(kClefAlto, nullptr, TKey{kKeyKindSharps, 7}, true).accidentals,
            (std::vector<int32_t>{7, 4, 8, 5, 9, 6, 3}));
  EXPECT_TRUE(PlanKeyDrawing(kClefTablature, &kThreeSharps, kOneFlat, true).naturals.empty());
  EXPECT_TRUE(PlanKeyDrawing(kClefPercussion, nullptr, kThreeSharps, true).accidentals.empty());

  // A damaged count draws no more than the seven accidentals that exist.
  EXPECT_EQ(PlanKeyDrawing(kClefTreble, nullptr, TKey{kKeyKindFlats, 200}, true).accidentals.size(), 7u);
  // The damaged count now sits in the previous key, so it is the naturals that must stop at seven.
  const TKey damaged{kKeyKindFlats, 200};
  EXPECT_EQ(PlanKeyDrawing(kClefTreble, &damaged, TKey{}, true).naturals.size(), 7u);
}

TEST(KeySignatureTables, AlterationsSignedKeysAndCommands) {
  TAlterationTable table{};
  FillKeyAlterations(kThreeSharps, table);
  for (int slot = 0; slot < kAlterationSlots; ++slot) {
    // Slots run through the seven steps from C upwards, octave after octave, so the key must reach
    // each octave alike.
    const int step = slot % 7;
    const int expected = (step == 3 || step == 0 || step == 4) ? 1 : 0;  // F, C, G
    ASSERT_EQ(table[static_cast<size_t>(slot)], expected) << slot;
  }
  TAlterationTable flats{};
  // A count of 99 lowers each step once, not several times.
  FillKeyAlterations(TKey{kKeyKindFlats, 99}, flats);
  for (int8_t value : flats) ASSERT_EQ(value, -1);

  EXPECT_EQ(SignedKey(kThreeSharps), 3);
  EXPECT_EQ(SignedKey(kFourFlats), -4);
  EXPECT_EQ(SignedKey(TKey{0x40, 5}), 0);

  // Sharps give 16482 + count and flats 16489 + count, so 7 sharps end at 16489 and 1 flat follows
  // at 16490.
  EXPECT_EQ(KeyCommandId(TKey{}), 16482u);
  EXPECT_EQ(KeyCommandId(kThreeSharps), 16485u);
  EXPECT_EQ(KeyCommandId(TKey{kKeyKindSharps, 7}), 16489u);
  EXPECT_EQ(KeyCommandId(kOneFlat), 16490u);
  EXPECT_EQ(KeyCommandId(TKey{kKeyKindFlats, 7}), 16496u);
  // Kind 0 is numbered as sharps are. Eight flats would give 16497, past the last key command, and
  // fall back to the empty key's 16482.
  EXPECT_EQ(KeyCommandId(TKey{0, 2}), 16484u);
  EXPECT_EQ(KeyCommandId(TKey{kKeyKindFlats, 8}), 16482u);
}
