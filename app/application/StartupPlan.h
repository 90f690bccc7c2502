#pragma once
// What the start of the program does after its window exists, decided from
// the command line, a pending recovery file and the task-window option: a
// file to open, then the commands and messages posted to the main window in
// their order.

#include <cstdint>
#include <string>
#include <vector>

// The recovery offer (a message of the program's own range, not a command).
inline constexpr uint32_t kMsgOfferRecovery = 2053;

struct TStartPlan {
  // Empty when nothing is opened.
  std::string fileToOpen;
  // In the order they are posted.
  std::vector<uint32_t> posted;
};

// commandLine: the arguments after the program's name joined with single
// spaces, compared as a whole: exactly "-r" recognises, exactly "-s"
// acquires, anything else names the file to open.
TStartPlan PlanStart(const std::string& commandLine, bool recoveryFileExists, bool showTaskWindow);

// The program's arguments as one command line.
std::string JoinCommandLine(const std::vector<std::string>& args);

// The command line as a running program is handed it: a file named
// relative to this start's folder (folder) is named from the root, without
// the quotes a launcher may put around it, since the running program has a
// folder of its own; "-r", "-s", an empty line and a name from the root
// stay as they are.
std::string CommandLineFromFolder(const std::string& commandLine, const std::string& folder);

// Whether two names, each from the root, name the same file: the same
// file on disk when both exist, else the same name once "." and ".." are
// resolved.
bool IsSameFile(const std::string& first, const std::string& second);
