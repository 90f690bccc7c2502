// zidtool --recognise: page files (BMP or TIFF, every page of each, in the
// order given) recognised into a new score, as Begin Recognition does, and
// written as a score file. What the recogniser would ask the user is printed
// on stderr and answered with OK; the pages that gave no page score are
// listed.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/model/Score.h"

namespace zidtool {
namespace {

// The user's answers on the command line: every question shown and taken as
// OK, as a user who reads on would answer.
class CConsoleRequests : public IWorkerRequests {
 public:
  int WorkerMessageBox(const std::string& text, const std::string& caption) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return 1;
  }
  void SetBusy(bool) override {}
};

// Restores the responder that was installed before the run.
class CRequestsScope {
 public:
  explicit CRequestsScope(IWorkerRequests* responder) : m_previous(SetWorkerRequests(responder)) {}
  ~CRequestsScope() { SetWorkerRequests(m_previous); }
  CRequestsScope(const CRequestsScope&) = delete;
  CRequestsScope& operator=(const CRequestsScope&) = delete;

 private:
  IWorkerRequests* m_previous;
};

// Every page of the file into the list, each read once for its size and let
// go (the workers read each again when they take it); false, said on stderr,
// when the file is no page file. A page that does not read is left out,
// saying why.
bool AddPageFile(CRecogList& list, const std::string& path) {
  TImageRecPtr first;
  int pageCount = 0;
  int format = 0;
  const TLoadResult result = LoadImagePage(path.c_str(), 0, -1, first, &pageCount, &format);
  first.reset();
  if (!result.Ok() && pageCount <= 0) {
    PrintLoadFailure(path, result);
    return false;
  }
  for (int i = 0; i < pageCount; ++i) {
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, i + 1));
    if (item->Measure()) {
      list.WidenLargestPage(*item);
    } else {
      std::fprintf(stderr, "%s: page %d is left out: %s\n", path.c_str(), i + 1, item->GetLoadFailure().c_str());
    }
  }
  return true;
}

int WorkerCount() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace

// zidtool --recognise OUT.zid PAGES...
int RecognisePages(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const std::string& out = args[0];
  CRecogList list;
  for (size_t k = 1; k < args.size(); ++k) {
    if (!AddPageFile(list, args[k])) return kExitFailed;
  }
  CStepTimer timer;
  auto doc = std::make_unique<CVarentolio4Doc>();
  doc->SetScore(std::make_unique<CScore>());
  CConsoleRequests console;
  const CRequestsScope scope(&console);
  CMultiProgressTask task(WorkerCount(), static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
  CRecognitionDriver driver(doc->GetScore(), &list, task.GetExtra());
  const EStepResult result = driver.RunWorkers(&task);
  timer.Mark("recognise");
  TRecogSummary summary;
  driver.CollectStatistics(summary);
  for (const std::string& page : summary.notRecognised) std::fprintf(stderr, "not recognised: %s\n", page.c_str());
  for (const std::string& page : summary.droppedElements) {
    std::fprintf(stderr, "went on without elements at a fault: %s\n", page.c_str());
  }
  if (result != EStepResult::kDone) {
    std::fprintf(stderr, "zidtool: no page was recognised\n");
    return kExitFailed;
  }
  if (!WriteScoreFile(*doc, out)) return kExitFailed;
  PrintSummary(out, *doc->GetScore());
  KeepUntilExit(std::move(doc));
  return 0;
}

}  // namespace zidtool
