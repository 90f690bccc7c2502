#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, FindsTextsById) {
  EXPECT_EQ(LoadString(63065), "Ossia (top)");
  EXPECT_EQ(LoadString(24580), "Default");
  EXPECT_TRUE(HasString(24581));
  EXPECT_FALSE(HasString(1));
  EXPECT_EQ(LoadString(1), "");
}

// The message pane shows a command's prompt, the line before its tool tip.
TEST(StringTable, APromptIsTheFirstLineOfACommandsString) {
  EXPECT_EQ(LoadString(32855), "Select symbols or area\nSelect (O)");
  struct TCase {
    long id;
    const char* prompt;
  };
  const TCase cases[] = {
      {32855, "Select symbols or area"},     // a prompt and a tool tip
      {44115, "Change chunk visibility"},    // a string of one line
      {1, ""},                               // no string
  };
  for (const TCase& c : cases) EXPECT_EQ(LoadPrompt(c.id), c.prompt) << c.id;
}
