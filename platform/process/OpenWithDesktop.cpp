#include "platform/process/OpenWithDesktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";

// The opener's exit is collected by a thread of its own, so that no zombie
// is left and the caller never waits for a browser to start.
void CollectWhenDone(pid_t child, OpenerEndNotice ended) {
  std::thread([child, ended = std::move(ended)] {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (!ended) return;
    if (done < 0) return;  // collected elsewhere: nothing is known of it
    ended(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
}

}  // namespace

bool OpenWithDesktop(const std::string& target) { return OpenWithDesktop(target, nullptr); }

bool OpenWithDesktop(const std::string& target, OpenerEndNotice ended) {
  if (target.empty()) return false;
  // "./-x" names the same file as "-x" and cannot be read as an option; a URL
  // never starts with '-'.
  const std::string argument = target.front() == '-' ? "./" + target : target;
  char* args[] = {const_cast<char*>(kOpener), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, kOpener, nullptr, nullptr, args, environ) != 0) return false;
  CollectWhenDone(child, std::move(ended));
  return true;
}
