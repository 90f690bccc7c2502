// zidtool --page: a page file (BMP or TIFF) loaded as a page list loads it,
// with the size of each page, or why it does not load; with --stages, each
// page also goes through the page recogniser's stages as a worker takes it
// (a skewed page turned and tried again), the time of every stage that ran
// is printed, and what the localiser page holds once its steps ran; a page
// left unrecognised fails the command.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/symbols/LocPage.h"

namespace zidtool {

namespace {

// True when the page was recognised.
bool PrintPageStages(const std::string& path, int32_t pageNumber) {
  std::string held;
  SymbolSequenceFunction previous = SetSymbolSequence([&held](TPageState& page, TRecogJob&) {
    held = DescribeLocPage(*page.locPage);
    return 1;
  });
  const TPageStagesRun run = RecognisePageAlone(path, pageNumber);
  SetSymbolSequence(std::move(previous));
  if (!run.loaded) {
    std::printf("    not prepared for recognition: %s\n",
                run.loadFailure.empty() ? "the page cannot be prepared" : run.loadFailure.c_str());
    return false;
  }
  PrintStageRun(run, held);
  return run.result == EPageResult::kRecognised;
}

}  // namespace

void PrintStageRun(const TPageStagesRun& run, const std::string& held) {
  const std::vector<std::string> standIns = PageStageNames(true);
  for (size_t i = 0; i < run.stages.size(); ++i) {
    const TStageTime& stage = run.stages[i];
    if (run.turnedFrom != 0 && i == run.turnedFrom) {
      std::printf("    skewed: turned (skew %d) and tried again\n", static_cast<int>(run.skewRequest));
    }
    const bool standIn = std::find(standIns.begin(), standIns.end(), stage.name) != standIns.end();
    const std::string dropped = stage.dropped > 0 ? "  (went on without " + std::to_string(stage.dropped) +
                                                        " element(s) at a fault: " + stage.droppedFaults + ")"
                                                  : "";
    std::printf("    %-28.*s %8.1f ms%s%s\n", static_cast<int>(stage.name.size()), stage.name.data(),
                stage.seconds * 1000, standIn ? "  (stand-in: finds nothing yet)" : "", dropped.c_str());
  }
  if (!run.failedStep.empty()) {
    std::printf("    failed in %.*s%s%s\n", static_cast<int>(run.failedStep.size()), run.failedStep.data(),
                run.failure.empty() ? "" : ": ", run.failure.c_str());
  }
  if (run.skewRequest != 0 && run.turnedFrom == 0) {
    std::printf("    skewed: a worker turns the page (skew %d) and tries again\n", static_cast<int>(run.skewRequest));
  } else {
    std::printf("    %s\n", run.result == EPageResult::kRecognised ? "recognised" : "not recognised");
  }
  if (held.empty()) return;
  std::printf("    localiser page:\n");
  size_t start = 0;
  while (start < held.size()) {
    const size_t end = held.find('\n', start);
    const std::string line = held.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::printf("      %s\n", line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

int DescribePageFile(const std::vector<std::string>& args) {
  const bool stages = args.size() == 2 && args[1] == "--stages";
  if (args.size() != 1 && !stages) return Usage();
  const std::string& in = args[0];
  // Only the headers: each page is read when it is recognised, as the
  // page list reads it.
  std::vector<TImagePageInfo> pages;
  int format = 0;
  const TLoadResult result = ListImagePages(in.c_str(), pages, &format);
  if (!result.Ok()) {
    PrintLoadFailure(in, result);
    return kExitFailed;
  }
  std::printf("File:     %s\n", in.c_str());
  std::printf("Format:   %d\n", format);
  std::printf("Pages:    %zu\n", pages.size());
  bool allRecognised = true;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TImagePageInfo& page = pages[i];
    std::printf("  page %zu: %d x %d pixels, %d bits, %d dpi\n", i + 1, page.width, page.height, page.bitCount,
                ImageDpiOfPpm(page.xPixelsPerMetre));
    if (stages && !PrintPageStages(in, static_cast<int>(i) + 1)) allRecognised = false;
  }
  // A page whose stages did not recognise it fails the command, as a
  // resumed page state does.
  return allRecognised ? 0 : kExitFailed;
}

}  // namespace zidtool
