/*
 * Turns the program's arguments into one line, and that line into a plan or into a form that no
 * longer depends on this start's folder. The switches are matched against the whole line, so "-r
 * x" counts as a file name. PlanStart opens and posts nothing itself; it only returns the plan.
 */
#include "app/application/StartupPlan.h"

#include <filesystem>
#include <system_error>

#include "editing/undo/CommandIds.h"

TStartPlan PlanStart(const std::string& commandLine, bool recoveryFileExists, bool showTaskWindow) {
  TStartPlan plan;
  const bool recognise = commandLine == "-r";
  const bool acquire = commandLine == "-s";
  if (recognise) plan.posted.push_back(cmd::kRecognition);
  else if (acquire) plan.posted.push_back(cmd::kScan);
  else plan.fileToOpen = commandLine;
  // The offer comes after a command from "-r" or "-s" and takes the place of the task window and
  // guide; fileToOpen stays set beside it.
  if (recoveryFileExists) {
    plan.posted.push_back(kMsgOfferRecovery);
  } else if (!recognise && !acquire) {
    if (showTaskWindow) plan.posted.push_back(cmd::kShowTaskWindow);
    plan.posted.push_back(cmd::kQuickReferenceGuide);
  }
  return plan;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    line += arg;
  }
  return line;
}

std::string CommandLineFromFolder(const std::string& commandLine, const std::string& folder) {
  if (commandLine.empty() || commandLine == "-r" || commandLine == "-s" || folder.empty()) return commandLine;
  // A launcher may quote the name as a whole.
  std::string name = commandLine;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty() || std::filesystem::path(name).is_absolute()) return commandLine;
  // With folder "/home/u", the name "../a.x" becomes "/home/a.x".
  return (std::filesystem::path(folder) / name).lexically_normal().string();
}

bool IsSameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  if (std::filesystem::exists(first, error) && std::filesystem::exists(second, error)) {
    // Compares the files themselves, so a link and its target match; an error falls through to
    // comparing names.
    const bool same = std::filesystem::equivalent(first, second, error);
    if (!error) return same;
  }
  return std::filesystem::path(first).lexically_normal() == std::filesystem::path(second).lexically_normal();
}
