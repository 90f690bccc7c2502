#pragma once
// Running another program and waiting until it, and what it started, is done.

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (searched on PATH when it holds no '/') with the given
// arguments, no shell between, in a process group of its own, and waits for it.
// False when it cannot be started, the wait fails, or it does not exit with
// code 0; on a failure the processes it left are not waited for. Otherwise
// waits for every process of its group that it left running (this process is
// made a child subreaper so that they come back to it) and answers true.
[[nodiscard]] bool RunAndWait(const std::vector<std::string>& argv);

// Waits, without a time limit, for every child of this process that belongs to
// the process group; returns at once when there is none.
void WaitForChildProcesses(pid_t processGroup);
