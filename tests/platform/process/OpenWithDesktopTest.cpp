/*
 * Checks that a target reaches the desktop's opener unchanged as a single argument, using a
 * recording opener in a scratch folder.
 */
#include "platform/process/OpenWithDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/RecordingOpener.h"
#include "support/ScratchUserFolders.h"

TEST(OpenWithDesktop, HandsTheTargetOverAsOneArgumentWithoutAShell) {
  // Spaces, "$(id)" and ";" must arrive literally. "-help" gains "./" so that the opener cannot
  // take it for an option.
  const struct {
    std::string target;
    std::string expected;
  } cases[] = {
      {"https://example.org/a b?x=1&y=$(id)", "https://example.org/a b?x=1&y=$(id)\nEND\n"},
      {"mailto:someone@example.org;rm -rf ~", "mailto:someone@example.org;rm -rf ~\nEND\n"},
      {"-help", "./-help\nEND\n"},
  };
  for (const auto& c : cases) {
    ScratchUserFolders scratch;
    RecordingOpener opener(scratch.Root());
    ASSERT_TRUE(OpenWithDesktop(c.target)) << c.target;
    EXPECT_EQ(opener.Wait(), c.expected) << c.target;
  }
}

TEST(OpenWithDesktop, AnEmptyTargetOrAMissingOpenerStartsNothing) {
  EXPECT_FALSE(OpenWithDesktop(""));
  ScratchUserFolders scratch;
  const char* path = std::getenv("PATH");
  const std::string oldPath = path ? path : "";
  ::setenv("PATH", scratch.Root().string().c_str(), 1);
  // PATH now names only the empty scratch folder, so no opener can be found there.
  EXPECT_FALSE(OpenWithDesktop("https://example.org/"));
  ::setenv("PATH", oldPath.c_str(), 1);
}
