// The commands that drive the synthesiser, the sound card, PDF files and
// scanners, and the play check of a MIDI import, run in zidtool-devices, the same program linked with those
// libraries: zidtool hands them over whole, so that its other commands start
// without loading libraries they never use.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/cli/ZidToolCommands.h"
#include "platform/paths/Paths.h"

namespace zidtool {
namespace {

// Replaces this process with zidtool-devices running option and args; returns
// only when it cannot be started.
int RunInDeviceTool(const char* option, const std::vector<std::string>& args) {
  const std::string program = GetProgramFilePath("zidtool-devices");
  std::vector<char*> argv;
  argv.reserve(args.size() + 3);
  argv.push_back(const_cast<char*>(program.c_str()));
  argv.push_back(const_cast<char*>(option));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  std::fprintf(stderr, "zidtool: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return kExitFailed;
}

}  // namespace

int Play(const std::vector<std::string>& args) { return RunInDeviceTool("--play", args); }
int ConvertPdfFile(const std::vector<std::string>& args) { return RunInDeviceTool("--pdf-to-tiff", args); }
int ScanPage(const std::vector<std::string>& args) { return RunInDeviceTool("--scan", args); }
int PlayAsFiled(const std::vector<std::string>& args) { return RunInDeviceTool("--play-as-filed", args); }

}  // namespace zidtool
