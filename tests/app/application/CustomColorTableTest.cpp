/*
 * Checks the table of sixteen custom colours from its starting contents to the point where it is
 * full and has to give up an entry. The tests fill it through AddCustomColor, which answers 1 for
 * a colour already held and 0 for one it has to store, and read it back with GetCustomColors. The
 * table outlives a single test, so the fixture resets it before and after each one.
 */
#include "app/application/CustomColorTable.h"

#include <gtest/gtest.h>

namespace {

class CustomColorTableTest : public ::testing::Test {
 protected:
  CustomColorTableTest() { ResetCustomColors(); }
  ~CustomColorTableTest() override { ResetCustomColors(); }
};

}  // namespace

TEST_F(CustomColorTableTest, StartsWithSevenPaleTintsAndNineFreeEntries) {
  const TCustomColors& table = GetCustomColors();
  const TCustomColors expected = {0xF0FFFF,         0xFFF0F0,         0xFFF0FF,         0xF0FFF0,
                                  0xFFFFF0,         0xF0F0FF,         0xF0F0F0,         kFreeCustomColor,
                                  kFreeCustomColor, kFreeCustomColor, kFreeCustomColor, kFreeCustomColor,
                                  kFreeCustomColor, kFreeCustomColor, kFreeCustomColor, kFreeCustomColor};
  EXPECT_EQ(table, expected);
}

TEST_F(CustomColorTableTest, AColourAlreadyHeldChangesNothing) {
  // Held by value, so that a change made by the next call would show in the comparison.
  const TCustomColors before = GetCustomColors();
  EXPECT_EQ(AddCustomColor(0xFFF0F0), 1);
  EXPECT_EQ(GetCustomColors(), before);
  EXPECT_EQ(AddCustomColor(0x0000FF), 0);
  EXPECT_EQ(GetCustomColors()[7], 0x0000FFu);
  EXPECT_EQ(AddCustomColor(0x0000FF), 1);
  EXPECT_EQ(GetCustomColors()[8], kFreeCustomColor);
}

TEST_F(CustomColorTableTest, NewColoursFillFreeEntriesInOrderThenReplaceEntryZeroEachTime) {
  for (uint32_t c = 1; c <= 9; ++c) EXPECT_EQ(AddCustomColor(c), 0);
  // Colour c went into entry c + 6: 1 into entry 7, the first free one, and 9 into entry 15, the
  // last.
  for (size_t i = 7; i < 16; ++i) EXPECT_EQ(GetCustomColors()[i], i - 6) << i;

  EXPECT_EQ(AddCustomColor(0x123456), 0);
  EXPECT_EQ(GetCustomColors()[0], 0x123456u);
  EXPECT_EQ(GetCustomColors()[1], 0xFFF0F0u);
  EXPECT_EQ(AddCustomColor(0x654321), 0);
  EXPECT_EQ(GetCustomColors()[0], 0x654321u);
  EXPECT_EQ(GetCustomColors()[1], 0xFFF0F0u);
  // The colour replaced is no longer held: it comes back into entry 0.
  EXPECT_EQ(AddCustomColor(0x123456), 0);
  EXPECT_EQ(GetCustomColors()[0], 0x123456u);
}
