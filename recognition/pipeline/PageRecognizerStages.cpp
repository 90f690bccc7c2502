// The stage table of a page and its runner: each stage does one part of the
// page's recognition on the context it is handed.

#include <chrono>
#include <string>
#include <utility>

#include "recognition/localise/LocExc.h"
#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageState.h"
#include "recognition/pipeline/RecogJob.h"
#include "recognition/pipeline/ScoreCursor.h"
#include "recognition/pipeline/StaveTable.h"

namespace {

constexpr EPageData kJob = EPageData::kJob;
constexpr EPageData kPageBits = EPageData::kPageBits;
constexpr EPageData kRunLengths = EPageData::kRunLengths;
constexpr EPageData kStaveTable = EPageData::kStaveTable;
constexpr EPageData kBarlineTables = EPageData::kBarlineTables;
constexpr EPageData kPageBuilder = EPageData::kPageBuilder;
constexpr EPageData kLocPage = EPageData::kLocPage;

}  // namespace

std::span<const CPageRecognizer::TPageStage> CPageRecognizer::GetPageStages() {
  static const TPageStage kStages[] = {
      {"analyse page", kJob | kPageBits, kRunLengths | kStaveTable | kBarlineTables | kJob,
       &CPageRecognizer::AnalyseStage},
      {"turn request", kJob | kStaveTable, kJob, &CPageRecognizer::TurnRequestStage},
      {"set up page", kJob, kPageBuilder, &CPageRecognizer::SetUpPageStage},
      {"barlines", kRunLengths | kStaveTable | kBarlineTables | kPageBuilder,
       kStaveTable | kBarlineTables | kPageBuilder, &CPageRecognizer::BarlinesStage},
      {"system barlines", kStaveTable | kBarlineTables | kPageBuilder, kBarlineTables | kLocPage,
       &CPageRecognizer::SystemBarlinesStage},
      {"hand over barlines", kStaveTable | kBarlineTables, kLocPage, &CPageRecognizer::HandOverStage},
      // The ossia staves join the stave table in the first steps of the
      // symbols.
      {"symbols", kJob | kStaveTable | kBarlineTables | kPageBuilder | kLocPage,
       kStaveTable | kPageBuilder | kLocPage, &CPageRecognizer::SymbolsStage},
  };
  return kStages;
}

void CPageRecognizer::RunPageStages(TPageStageContext& context) {
  const std::span<const TPageStage> stages = GetPageStages();
  CProgressStage stage(context.progress, static_cast<int32_t>(stages.size()));
  m_stageTimes.clear();
  m_symbolStepTimes.clear();
  m_failedStep = {};
  m_failure.clear();
  (void)m_state.locPage->TakeFault();
  for (const TPageStage& row : stages) {
    const auto start = std::chrono::steady_clock::now();
    EStageOutcome outcome = EStageOutcome::kEndPage;
    try {
      outcome = (this->*row.run)(context);
      RaiseNotedFault();
    } catch (...) {
      // The page fails in this stage, or in the step of it already named.
      if (m_failedStep.empty()) m_failedStep = row.name;
      throw;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    m_stageTimes.push_back({row.name, took.count()});
    if (outcome == EStageOutcome::kEndPage) return;
    if (stage.Step() == EProgress::kStop) {
      context.result = EPageResult::kFailed;
      return;
    }
  }
}

void CPageRecognizer::NoteFault(std::string reason) { m_state.locPage->NoteFault(std::move(reason)); }

void CPageRecognizer::RaiseNotedFault() {
  std::string fault = m_state.locPage->TakeFault();
  if (!fault.empty()) throw CLocExc_StepFault(std::move(fault));
}

EStageOutcome CPageRecognizer::AnalyseStage(TPageStageContext& context) {
  const EStepResult analysed = AnalysePage(context.bits, context.progress);
  if (context.page.foundNoStaves) {
    // A page without staves is no recognised page, however its analysis ended.
    context.job.failure = kJobNoStaves;
    return EStageOutcome::kEndPage;
  }
  return analysed == EStepResult::kDone && context.page.staveTable ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome CPageRecognizer::TurnRequestStage(TPageStageContext& context) {
  TStaveTable& staves = *context.page.staveTable;
  if (staves.skew == 0 || !context.job.firstAttempt) return EStageOutcome::kNext;
  // The worker turns the page and tries again; the builder saw nothing.
  RefineDriftSkew(staves);
  context.job.skewRequest = staves.skew;
  context.job.skewExact = staves.skewExact;
  return EStageOutcome::kEndPage;
}

EStageOutcome CPageRecognizer::SetUpPageStage(TPageStageContext& context) {
  if (!context.builder) return EStageOutcome::kNext;
  context.builder->SetUpPage(&context.job, context.job.pageNumber, context.pageSetup, context.page.dpi);
  context.pageSetUp = true;
  return EStageOutcome::kNext;
}

EStageOutcome CPageRecognizer::BarlinesStage(TPageStageContext& context) {
  // Barline detection fills the tables the analysis allocated.
  const EStepResult barlines = GetBarlines(context.progress);
  // The builder takes the staves whether or not their barlines were found.
  if (context.builder) context.builder->TakeStaves(*context.page.staveTable);
  return barlines == EStepResult::kDone ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome CPageRecognizer::SystemBarlinesStage(TPageStageContext& context) {
  return EmitSystemBarlines(*context.page.staveTable, context.page.staveBarlines, 1) == EStepResult::kDone
             ? EStageOutcome::kNext
             : EStageOutcome::kEndPage;
}

EStageOutcome CPageRecognizer::HandOverStage(TPageStageContext& context) {
  HandOverBarlines(*context.page.staveTable, context.page.staveBarlines, context.page.gapBarlines);
  return EStageOutcome::kNext;
}

EStageOutcome CPageRecognizer::SymbolsStage(TPageStageContext& context) {
  TPageState& page = context.page;
  context.result = RecognizeSymbols(*page.staveTable, page.staveBarlines, context.job, context.progress) != 0
                       ? EPageResult::kRecognised
                       : EPageResult::kFailed;
  return EStageOutcome::kNext;
}
