// A target started by hand, without an -artifact_prefix of the caller's,
// writes what it finds into the build's findings folder, never into the
// folder it was started from.

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    if (std::strncmp(arg, "-artifact_prefix=", 17) == 0 || std::strncmp(arg, "-exact_artifact_path=", 21) == 0) {
      return 0;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(FUZZ_FINDINGS_DIR, error);
  const std::string target = *argc > 0 ? std::filesystem::path((*argv)[0]).filename().string() : "fuzz";
  // The arguments live as long as the process: the fuzzer keeps the list.
  static std::string prefix = std::string("-artifact_prefix=") + FUZZ_FINDINGS_DIR + "/" + target + "-";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), prefix.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}
