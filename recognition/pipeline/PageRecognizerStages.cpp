// The runner of a page's stage table, and the stages of the page's analysis
// and barlines.

#include <chrono>
#include <string>
#include <utility>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageBarlineSteps.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/staves/StaveDetection.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/SystemBarlines.h"

namespace {

SymbolStepSeam g_stepSeam;

// Ends the context's symbol run when the runner leaves, however it leaves,
// so that the localiser page is cleared before the page is finished.
class CSymbolRunEnd {
 public:
  explicit CSymbolRunEnd(TPageStageContext& context) : m_context(context) {}
  ~CSymbolRunEnd() { m_context.symbols.reset(); }
  CSymbolRunEnd(const CSymbolRunEnd&) = delete;
  CSymbolRunEnd& operator=(const CSymbolRunEnd&) = delete;

 private:
  TPageStageContext& m_context;
};

// Throws the fault a stage or step noted on the page, if any. The stages
// below the localiser note their faults in the page's state, the localiser's
// steps on the localiser page; the state's counts first.
void RaiseNotedFault(TPageState& page) {
  std::string fault = page.TakeFault();
  std::string localiserFault = page.locPage->TakeFault();
  if (fault.empty()) fault = std::move(localiserFault);
  if (!fault.empty()) throw CLocExc_StepFault(std::move(fault));
}

}  // namespace

std::string DescribeDroppedElements(std::span<const TStageTime> stages) {
  std::string text;
  for (const TStageTime& stage : stages) {
    if (stage.dropped <= 0) continue;
    if (!text.empty()) text += "; ";
    text += std::string(stage.name) + " " + std::to_string(stage.dropped);
    if (!stage.droppedFaults.empty()) text += " (" + stage.droppedFaults + ")";
  }
  return text;
}

SymbolStepSeam SetSymbolStepSeam(SymbolStepSeam seam) {
  SymbolStepSeam previous = std::move(g_stepSeam);
  g_stepSeam = std::move(seam);
  return previous;
}

void CPageRecognizer::RunPageStages(TPageStageContext& context, size_t first) {
  m_stageTimes.clear();
  m_failedStep = {};
  m_failure.clear();
  (void)context.page.TakeFault();
  (void)context.page.locPage->TakeFault();
  (void)TakeDroppedElements();
  RunStages(GetPageStages().subspan(first), context);
}

void CPageRecognizer::RunStages(std::span<const TPageStage> stages, TPageStageContext& context) {
  const CSymbolRunEnd end(context);
  CProgressStage stage(context.progress, static_cast<int32_t>(stages.size()));
  for (const TPageStage& row : stages) {
    const auto start = std::chrono::steady_clock::now();
    EStageOutcome outcome = EStageOutcome::kEndPage;
    try {
      if (g_stepSeam) g_stepSeam(row.name, context.page);
      // A cancel that came since the last stage ended spares this one.
      if (context.progress.IsCancelled()) {
        context.result = EPageResult::kFailed;
        return;
      }
      outcome = row.run(context);
      RaiseNotedFault(context.page);
    } catch (...) {
      m_failedStep = row.name;
      throw;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    TDroppedElements dropped = TakeDroppedElements();
    m_stageTimes.push_back({row.name, took.count(), dropped.count, std::move(dropped.faults)});
    if (outcome == EStageOutcome::kEndPage) return;
    if (stage.Step() == EProgress::kStop || context.progress.IsCancelled()) {
      context.result = EPageResult::kFailed;
      return;
    }
  }
}

namespace pagestage {

EStageOutcome AnalysePage(TPageStageContext& context) {
  const EStepResult analysed = CPageAnalysis(context.page).AnalysePage(context.bits, context.progress);
  if (context.page.foundNoStaves) {
    // A page without staves is no recognised page, however its analysis ended.
    context.job.failure = kJobNoStaves;
    return EStageOutcome::kEndPage;
  }
  return analysed == EStepResult::kDone && context.page.staveTable ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome TurnRequest(TPageStageContext& context) {
  TStaveTable& staves = *context.page.staveTable;
  if (staves.skew == 0 || !context.job.firstAttempt) return EStageOutcome::kNext;
  // The worker turns the page and tries again; the builder saw nothing.
  CStaveDetection(context.page).RefineDriftSkew(staves);
  context.job.skewRequest = staves.skew;
  context.job.skewExact = staves.skewExact;
  return EStageOutcome::kEndPage;
}

EStageOutcome SetUpPage(TPageStageContext& context) {
  if (!context.page.builder) return EStageOutcome::kNext;
  context.page.builder->SetUpPage(&context.job, context.job.pageNumber, context.pageSetup, context.page.dpi);
  context.pageSetUp = true;
  return EStageOutcome::kNext;
}

EStageOutcome Barlines(TPageStageContext& context) {
  // Barline detection fills the tables the analysis allocated.
  const EStepResult barlines = CBarlineDetection(context.page).GetBarlines(context.progress);
  // The builder takes the staves whether or not their barlines were found.
  if (context.page.builder) context.page.builder->TakeStaves(*context.page.staveTable);
  return barlines == EStepResult::kDone ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome SystemBarlines(TPageStageContext& context) {
  return CPageBarlineSteps(context.page)
                     .MakeSystemBarlines()
                     .EmitSystemBarlines(*context.page.staveTable, context.page.staveBarlines, 1) == EStepResult::kDone
             ? EStageOutcome::kNext
             : EStageOutcome::kEndPage;
}

EStageOutcome HandOverBarlines(TPageStageContext& context) {
  TPageState& page = context.page;
  CPageBarlineSteps(page).HandOverBarlines(*page.staveTable, page.staveBarlines, page.gapBarlines);
  return EStageOutcome::kNext;
}

}  // namespace pagestage
