/*
 * Checks the code given for a character: 'Z' is 'z' plus 0x100, and 0xFFFF means no key.
 */
#include "platform/keyboard/KeyCodes.h"

#include <gtest/gtest.h>

TEST(KeyCodeOfCharacter, GivesTheKeyThatTypesIt) {
  EXPECT_EQ(KeyCodeOfCharacter('z'), 0x5A);
  EXPECT_EQ(KeyCodeOfCharacter('Z'), 0x15A);
  EXPECT_EQ(KeyCodeOfCharacter('7'), 0x37);
  EXPECT_EQ(KeyCodeOfCharacter(','), 0xBC);
  EXPECT_EQ(KeyCodeOfCharacter('\x01'), 0xFFFF);
}
