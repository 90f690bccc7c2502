#include "app/application/StartupPlan.h"

#include "editing/undo/CommandIds.h"

TStartPlan PlanStart(const std::string& commandLine, bool recoveryFileExists, bool showTaskWindow) {
  TStartPlan plan;
  const bool recognise = commandLine == "-r";
  const bool acquire = commandLine == "-s";
  if (recognise) plan.posted.push_back(cmd::kRecognition);
  else if (acquire) plan.posted.push_back(cmd::kScan);
  else plan.fileToOpen = commandLine;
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
