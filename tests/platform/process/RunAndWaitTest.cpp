#include "platform/process/RunAndWait.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

// The child starts a grandchild that outlives it; the grandchild leaves a mark
// only after the child has gone.
TEST(RunAndWait, WaitsForTheProcessesTheChildLeftWhenItSucceeds) {
  ScratchUserFolders scratch;
  const fs::path mark = scratch.Root() / "left behind ü";
  ASSERT_TRUE(RunAndWait({"/bin/sh", "-c", "(sleep 0.5; : > \"$1\") & exit 0", "sh", mark.string()}));
  EXPECT_TRUE(fs::exists(mark));
}

TEST(RunAndWait, AFailingChildAnswersFalseWithoutWaiting) {
  ScratchUserFolders scratch;
  const fs::path mark = scratch.Root() / "late";
  const fs::path go = scratch.Root() / "go";
  // The grandchild waits for a file that only appears after RunAndWait has
  // answered, so a wait for it would never end.
  const std::string script = "(while [ ! -e \"$2\" ]; do sleep 0.05; done; : > \"$1\") & exit 1";
  EXPECT_FALSE(RunAndWait({"/bin/sh", "-c", script, "sh", mark.string(), go.string()}));
  EXPECT_FALSE(fs::exists(mark));
  EXPECT_TRUE(RunAndWait({"touch", go.string()}));
  // The grandchild came back to this process when the child ended: collect it.
  int status = 0;
  while (::waitpid(-1, &status, 0) > 0) {
  }
  EXPECT_TRUE(fs::exists(mark));
}

TEST(RunAndWait, PassesArgumentsWithoutAShell) {
  ScratchUserFolders scratch;
  const fs::path file = scratch.Root() / "a folder with spaces" / "Tëst $HOME;`x`.zid";
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(RunAndWait({"touch", file.string()}));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(RunAndWait({"/no/such/program"}));
  EXPECT_FALSE(RunAndWait({}));
  EXPECT_FALSE(RunAndWait({"/bin/sh", "-c", "kill -9 $$"}));
}
