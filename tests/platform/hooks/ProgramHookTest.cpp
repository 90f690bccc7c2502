/*
 * Checks that a CHookInstaller sets a hook's value for its own scope and puts the former value
 * back at the end, whether nested or left by an early return.
 */
#include "platform/hooks/ProgramHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(ProgramHook, InstallersPutBackWhatTheyReplacedInReverseOrder) {
  CProgramHook<std::string> hook(std::string("program"));
  {
    CHookInstaller outer(hook, "outer");
    EXPECT_EQ(hook.Get(), "outer");
    {
      CHookInstaller inner(hook, "inner");
      EXPECT_EQ(hook.Get(), "inner");
    }
    EXPECT_EQ(hook.Get(), "outer");
  }
  EXPECT_EQ(hook.Get(), "program");
  // Exchange hands back the old value and, unlike an installer, leaves the new one in place.
  EXPECT_EQ(hook.Exchange("installed"), "program");
  EXPECT_EQ(hook.Get(), "installed");
}

TEST(ProgramHook, AnInstallerLeftEarlyStillRestores) {
  CProgramHook<std::function<int()>> hook;
  EXPECT_FALSE(hook.Get());
  // A test whose assertion fails leaves its body at once, as this does.
  const auto leaveEarly = [&hook] {
    CHookInstaller installed(hook, [] { return 7; });
    if (hook.Get()() == 7) return;
    ADD_FAILURE() << "not installed";
  };
  leaveEarly();
  EXPECT_FALSE(hook.Get());
}

}  // namespace
