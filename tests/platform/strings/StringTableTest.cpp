#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, FindsTextsById) {
  EXPECT_EQ(LoadString(63065), "Ossia (top)");
  EXPECT_EQ(LoadString(24580), "Default");
  EXPECT_TRUE(HasString(24581));
  EXPECT_FALSE(HasString(1));
  EXPECT_EQ(LoadString(1), "");
}
