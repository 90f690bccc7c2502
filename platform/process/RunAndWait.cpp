#include "platform/process/RunAndWait.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

// A waitpid that is not cut short by a signal.
pid_t WaitFor(pid_t which, int& status) {
  pid_t done;
  do {
    done = ::waitpid(which, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done;
}

}  // namespace

void WaitForChildProcesses(pid_t processGroup) {
  if (processGroup <= 0) return;
  int status = 0;
  while (WaitFor(-processGroup, status) > 0) {
  }
}

bool RunAndWait(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  // Orphans of the program (an installer that starts a second stage and exits,
  // say) are given to this process instead of init, so they can be waited for.
  (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  // A known flag and group 0 are always accepted.
  (void)posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  (void)posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  const int started = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) return false;

  int status = 0;
  if (WaitFor(child, status) != child) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The child led its own group: what it left running shares the group id.
  WaitForChildProcesses(child);
  return true;
}
