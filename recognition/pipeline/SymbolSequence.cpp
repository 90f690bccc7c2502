// The symbol recognition sequence of a page: the engine built over the page
// and lent to the localiser page, the localiser page's steps run in their
// order (the ossia check, the measure table laid out over the staves it
// left, the staves divided into measures, and on), the
// net pass over what the signs pass left, the emission into the page builder,
// and the localiser page cleared for the next page whatever the outcome.

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <optional>

#include "app/progress/JobProgress.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/classifiers/nets/NetContext.h"
#include "recognition/emission/OssiaCheck.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/NetSymbolPass.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/pipeline/SymbolRun.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureDivider.h"
#include "recognition/systems/MeasureSpan.h"
#include "recognition/systems/MeasureTable.h"

namespace {

SymbolSequenceFunction g_inspect;

// The slot of the emission.
constexpr int kSequenceSlot = 0;

}  // namespace

SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise) {
  SymbolSequenceFunction previous = std::move(g_inspect);
  g_inspect = std::move(recognise);
  return previous;
}

CPageRunScope::CPageRunScope(CLocPage& page, morvane::Morvane* engine) : m_page(page) { m_page.SetEngine(engine); }

CPageRunScope::~CPageRunScope() {
  m_page.SetEngine(nullptr);
  m_page.ClearPage();
}

CBarlineBlocksScope::CBarlineBlocksScope(TPageState& page, const std::vector<TStaveBlock>& map) : m_page(page) {
  std::vector<int> blocks;
  blocks.reserve(map.size());
  for (const TStaveBlock& place : map) blocks.push_back(place.block);
  m_page.barlineBlocks = std::move(blocks);
}

CBarlineBlocksScope::~CBarlineBlocksScope() { m_page.barlineBlocks.clear(); }

TSymbolRun::TSymbolRun(TPageState& s, TStaveTable& t, TBarlineTable& b, TRecogJob& j, CJobProgress p)
    : state(s),
      staves(t),
      staveBarlines(b),
      job(j),
      progress(p),
      page(*s.locPage),
      bitmap(s.bitmap),
      columns(s.bitmap.width) {
  // Nets that see no page would refuse every candidate they are asked about.
  morvane::ImagePtr grey = MakeGreyImage(job);
  withNets = grey != nullptr;
  if (withNets) {
    engine.SetPageImage(grey);
    engine.LoadAll();
  }
  scope.emplace(page, withNets ? &engine : nullptr);
}

void TSymbolRunEnd::operator()(TSymbolRun* run) const { delete run; }

int16_t CPageRecognizer::RecognizeSymbols(TPageState& page, TStaveTable& staves, TBarlineTable& staveBarlines,
                                          TRecogJob& job, CJobProgress progress) {
  TPageStageContext context{*this, job, page, {}, progress, TPageSetup{}};
  context.symbols.reset(new TSymbolRun(page, staves, staveBarlines, job, progress));
  if (staves.count <= 0) return 0;
  // The stages after the one that opens the run, which is opened here over
  // the tables given.
  RunStages(GetSymbolStages().subspan(1), context);
  return static_cast<int16_t>(context.result == EPageResult::kRecognised ? 1 : 0);
}

namespace pagestage {

EStageOutcome SymbolEngine(TPageStageContext& context) {
  TPageState& page = context.page;
  context.symbols.reset(new TSymbolRun(page, *page.staveTable, page.staveBarlines, context.job, context.progress));
  return page.staveTable->count > 0 ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome MeasureSpanBands(TPageStageContext& context) {
  CMeasureSpans(context.page).FindMeasureSpanBands(context.symbols->staves);
  return EStageOutcome::kNext;
}

EStageOutcome OssiaCheck(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  COssiaCheck(context.page).FindOssias(run.staves, run.staveBarlines);
  return EStageOutcome::kNext;
}

EStageOutcome MeasureTable(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  // The map and the measure table are laid out over the staves the ossia
  // check left; the blocks are forgotten when the page's run ends.
  run.map = MapStaveBlocks(run.staves, static_cast<int>(run.staveBarlines.size()));
  run.blocks.emplace(context.page, run.map);
  run.measures = MakeMeasureTable(LargestBarlineCount(run.staveBarlines, run.map));
  run.count = std::clamp(run.staves.count, 0, kMaxStaves);
  run.zoneStarts.assign(static_cast<size_t>(run.count), 0);
  const size_t profile = static_cast<size_t>(std::max(run.bitmap.width, run.bitmap.height)) + 1;
  run.zoneProfile.assign(profile, 0);
  run.strokeProfile.assign(profile, 0);
  return EStageOutcome::kNext;
}

EStageOutcome Measures(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  CMeasureDivider(context.page).DivideMeasures(run.staves, run.staveBarlines, run.measures, run.map, run.columns);
  return EStageOutcome::kNext;
}

EStageOutcome NetSymbols(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  CNetSymbolPass(context.page).RunNetSymbolPass(run.job, run.engine, run.withNets, run.leftovers);
  return EStageOutcome::kNext;
}

EStageOutcome Emission(TPageStageContext& context) {
  if (CScoreCursor* builder = context.page.builder) context.symbols->page.EmitAll(builder, kSequenceSlot);
  return EStageOutcome::kNext;
}

EStageOutcome FinishSymbols(TPageStageContext& context) {
  // The inspection sees the page as the steps left it.
  const int result = g_inspect ? g_inspect(context.page, context.job) : 1;
  context.symbols.reset();
  context.result = result != 0 ? EPageResult::kRecognised : EPageResult::kFailed;
  return EStageOutcome::kNext;
}

}  // namespace pagestage
