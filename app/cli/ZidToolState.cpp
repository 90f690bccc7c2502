// zidtool --page-state: a page's state saved once the named stage ran, in a
// small file that tests start the later stages from; or such a file read
// (where a damaged one fails is told), and the stages after its own run on
// it with their times and what the localiser page then held.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/SavedPageJob.h"

namespace zidtool {

namespace {

// Writes page states to files and runs recognition on from them. Saving analyses page 1 of the
// input up to the named stage and stores the result as bytes. Running turns such bytes back into a
// state, builds a job from it and resumes the recogniser, with the symbol sequence swapped for a
// function that only describes the localiser page. The number of arguments picks the mode.
int SaveState(const std::string& in, const std::string& stage, const std::string& out) {
  std::string failure;
  const std::unique_ptr<TSavedPageState> saved = SavePageStateAlone(in, 1, stage, failure);
  if (!saved) {
    std::fprintf(stderr, "%s: %s\n", in.c_str(), failure.c_str());
    return kExitFailed;
  }
  const std::vector<uint8_t> bytes = WritePageState(*saved);
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
    return kExitFailed;
  }
  std::printf("%s: the state after \"%s\", %zu bytes\n", out.c_str(), stage.c_str(), bytes.size());
  return 0;
}

// Returns success only when the resumed page ends as kRecognised, so a stage that fails after a
// good read still gives a failing exit code.
int RunState(const std::string& in) {
  std::ifstream file(in, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Catches a file that did not open, which has its fail bit set without end of file. An empty
  // file passes and is left for ReadPageState to judge.
  if (!file.good() && !file.eof()) {
    std::fprintf(stderr, "%s: cannot be read\n", in.c_str());
    return kExitFailed;
  }
  TSavedPageState saved;
  std::string error;
  if (!ReadPageState(bytes, saved, error)) {
    std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
    return kExitFailed;
  }
  std::printf("File:     %s\n", in.c_str());
  std::printf("State:    after \"%s\"\n", saved.afterStage.c_str());
  std::printf("Page:     %d x %d pixels, %d dpi, %d staves\n", saved.bitmap.width, saved.bitmap.height, saved.dpi,
              saved.staves->count);
  CSavedPageJob job(saved);
  if (!job.IsMade()) {
    std::fprintf(stderr, "%s: the page's images cannot be made\n", in.c_str());
    return kExitFailed;
  }
  std::string held;
  // Filled during ResumePage; held stays empty if the run stops before the symbol sequence is
  // called.
  SymbolSequenceFunction previous = SetSymbolSequence([&held](TPageState& page, TRecogJob&) {
    held = DescribeLocPage(*page.locPage);
    return 1;
  });
  CPageRecognizer recogniser;
  TPageStagesRun run;
  run.loaded = true;
  run.result = recogniser.ResumePage(job.Job(), saved, nullptr);
  // The installed function refers to the local held, so the previous one must be back before this
  // function returns.
  SetSymbolSequence(std::move(previous));
  run.stages = recogniser.GetStageTimes();
  run.failedStep = recogniser.GetFailedStep();
  run.failure = recogniser.GetFailure();
  // A failure with no stage times is told here as a run that did not resume; once a stage has been
  // timed, the failure goes only to PrintStageRun.
  if (run.stages.empty() && !run.failure.empty()) std::printf("    not resumed: %s\n", run.failure.c_str());
  PrintStageRun(run, held);
  return run.result == EPageResult::kRecognised ? 0 : kExitFailed;
}

}  // namespace

int SaveOrRunPageState(const std::vector<std::string>& args) {
  if (args.size() == 3) return SaveState(args[0], args[1], args[2]);
  if (args.size() == 1) return RunState(args[0]);
  return Usage();
}

}  // namespace zidtool
