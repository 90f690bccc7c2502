// The runner of a page's stage table, and the page recogniser's stages of
// the page's analysis and barlines.

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/page/RecogJob.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/emission/StaveGroup.h"
#include "recognition/staves/StaveDetection.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrBarline.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/SystemBarlines.h"

namespace {

SymbolStepSeam g_stepSeam;
StaveDetectionFunction g_detect;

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

// The walk slot of the page builder the system barlines' systems are read
// with.
constexpr int kWalkSlot = 0;

// The page builder's systems as the system barlines walk them: each stave of
// the table with the place the builder gave it, and the system's box.
std::vector<TSystemView> SystemsOfBuilder(CScoreCursor& builder, const TStaveTable& table) {
  std::vector<TSystemView> systems;
  for (int32_t n = 0; builder.SetSystem(kWalkSlot, n); ++n) {
    const TStaveGroup* group = builder.GetSystem(kWalkSlot);
    TSystemView view;
    view.top = group->top;
    view.bottom = group->bottom;
    view.right = group->right;
    for (int32_t s = 0; builder.SetStaff(kWalkSlot, s); ++s) {
      const TStaveEntry* entry = builder.GetStaff(kWalkSlot);
      if (entry->staveIndex < 0 || entry->staveIndex >= table.count) continue;
      view.staves.push_back(entry->staveIndex);
      view.x.push_back(entry->left);
      view.y.push_back(entry->top);
    }
    if (!view.staves.empty()) systems.push_back(std::move(view));
  }
  builder.ResetSlot(kWalkSlot);
  return systems;
}


}  // namespace

StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect) {
  StaveDetectionFunction previous = std::move(g_detect);
  g_detect = std::move(detect);
  return previous;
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
  (void)m_page->TakeFault();
  (void)m_page->locPage->TakeFault();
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
      if (g_stepSeam) g_stepSeam(row.name, *this);
      // A cancel that came since the last stage ended spares this one.
      if (context.progress.IsCancelled()) {
        context.result = EPageResult::kFailed;
        return;
      }
      outcome = row.run(context);
      RaiseNotedFault();
    } catch (...) {
      m_failedStep = row.name;
      throw;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    m_stageTimes.push_back({row.name, took.count(), TakeDroppedElements()});
    if (outcome == EStageOutcome::kEndPage) return;
    if (stage.Step() == EProgress::kStop || context.progress.IsCancelled()) {
      context.result = EPageResult::kFailed;
      return;
    }
  }
}

EStepResult CPageRecognizer::AnalysePage(std::span<const uint8_t> bits, CJobProgress progress) {
  // Running out of memory fails this page only; the worker goes on with the next.
  try {
    m_page->rleImage.Init(m_page->bitmap, m_page->sixth, m_page->unit);
    if (!m_page->rleImage.Build(m_page->bitmap, bits)) {
      // The run-length tables report their failure only by coming back empty.
      NoteFault("the page's run lengths cannot be built");
      return EStepResult::kFailed;
    }
    m_page->AllocateTables();
    m_page->foundNoStaves = false;
    if (!g_detect) {
      CStaveDetection staves(*m_page);
      const TRecogJob* job = m_page->job;
      if (job && job->firstAttempt && staves.AskTurnBeforeSearch()) return EStepResult::kDone;
      return staves.DetectStaves(progress);
    }
    const int result = g_detect(*this, *m_page->staveTable);
    // However the staves were found, the table holds no more than it can.
    m_page->staveTable->count = std::clamp(m_page->staveTable->count, 0, kMaxStaves);
    return result != 0 ? EStepResult::kDone : EStepResult::kFailed;
  } catch (const std::bad_alloc&) {
    NoteFault("page analysis: not enough memory");
    return EStepResult::kFailed;
  }
}

CSystemBarlines CPageRecognizer::MakeSystemBarlines() {
  std::vector<TSystemView> systems;
  CScoreCursor* builder = GetPageBuilder();
  if (builder && builder->GetSystemCount() > 0 && m_page->staveTable) {
    systems = SystemsOfBuilder(*builder, *m_page->staveTable);
  }
  BarlineHandOver handOver;
  if (m_page->locPage) {
    CLocMgrBarline* manager = &m_page->locPage->GetBarlineManager();
    handOver = [manager](int stave, const RECT& rect, int32_t style) { manager->AddBarline(stave, rect, 0, style); };
  }
  return CSystemBarlines(*m_page, std::move(systems), std::move(handOver));
}

void CPageRecognizer::NoteFault(std::string reason) { m_page->locPage->NoteFault(std::move(reason)); }

void CPageRecognizer::RaiseNotedFault() {
  // The stages below the localiser note their faults in the page's state.
  std::string fault = m_page->TakeFault();
  std::string localiserFault = m_page->locPage->TakeFault();
  if (fault.empty()) fault = std::move(localiserFault);
  if (!fault.empty()) throw CLocExc_StepFault(std::move(fault));
}

namespace pagestage {

EStageOutcome AnalysePage(TPageStageContext& context) {
  const EStepResult analysed = context.recogniser.AnalysePage(context.bits, context.progress);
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
  if (!context.builder) return EStageOutcome::kNext;
  context.builder->SetUpPage(&context.job, context.job.pageNumber, context.pageSetup, context.page.dpi);
  context.pageSetUp = true;
  return EStageOutcome::kNext;
}

EStageOutcome Barlines(TPageStageContext& context) {
  // Barline detection fills the tables the analysis allocated.
  const EStepResult barlines = CBarlineDetection(context.page).GetBarlines(context.progress);
  // The builder takes the staves whether or not their barlines were found.
  if (context.builder) context.builder->TakeStaves(*context.page.staveTable);
  return barlines == EStepResult::kDone ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome SystemBarlines(TPageStageContext& context) {
  return context.recogniser.MakeSystemBarlines().EmitSystemBarlines(*context.page.staveTable,
                                                                    context.page.staveBarlines, 1) ==
                 EStepResult::kDone
             ? EStageOutcome::kNext
             : EStageOutcome::kEndPage;
}

EStageOutcome HandOverBarlines(TPageStageContext& context) {
  TPageState& page = context.page;
  context.recogniser.HandOverBarlines(*page.staveTable, page.staveBarlines, page.gapBarlines);
  return EStageOutcome::kNext;
}

}  // namespace pagestage
