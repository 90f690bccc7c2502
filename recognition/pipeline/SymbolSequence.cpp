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
#include "images/library/ImageRec.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/NetContext.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/localise/MeasureColumns.h"
#include "recognition/localise/StaveZones.h"
#include "recognition/localise/SymbolRun.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/MeasureSpan.h"
#include "recognition/pipeline/MeasureTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocPage.h"

namespace {

SymbolSequenceFunction g_inspect;

// The slot of the emission.
constexpr int kSequenceSlot = 0;
// Two palette entries lie between a 1-bit page's header and its rows.
constexpr uint32_t kSequencePaletteBytes = 8;

// Stave d and the staves beside it that its measure scans look past.
TStaveRefs SequenceNeighbours(const TStaveTable& staves, int d) {
  TStaveRefs refs;
  refs.current = &staves.staves[d];
  const int previous = PreviousStaveSkippingOssias(staves, d - 1);
  const int next = NextStaveSkippingOssias(staves, d + 1);
  if (previous >= 0) refs.previous = refs.previousUnmarked = &staves.staves[previous];
  if (next >= 0) refs.next = &staves.staves[next];
  return refs;
}

// The job's 1-bit rows as the page bitmap describes them; empty when the
// job has no such page.
std::span<const uint8_t> SequencePageBits(const TRecogJob& job, const TPageBitmap& bitmap) {
  const TBitmapInfoHeader* header = job.pageHeader;
  if (!header || header->biBitCount != 1 || bitmap.size == 0) return {};
  const auto* start = reinterpret_cast<const uint8_t*>(header) + header->biSize + kSequencePaletteBytes;
  return {start, bitmap.size};
}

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

CBarlineBlocksScope::CBarlineBlocksScope(CPageRecognizer& recogniser, const std::vector<TStaveBlock>& map)
    : m_recogniser(recogniser) {
  std::vector<int> blocks;
  blocks.reserve(map.size());
  for (const TStaveBlock& place : map) blocks.push_back(place.block);
  m_recogniser.SetBarlineBlocks(std::move(blocks));
}

CBarlineBlocksScope::~CBarlineBlocksScope() { m_recogniser.SetBarlineBlocks({}); }

TSymbolRun::TSymbolRun(CPageRecognizer& r, TStaveTable& t, TBarlineTable& b, TRecogJob& j, CJobProgress p)
    : recogniser(r),
      staves(t),
      staveBarlines(b),
      job(j),
      progress(p),
      page(r.GetLocPage()),
      bitmap(r.GetPageBitmap()),
      columns(r.GetPageBitmap().width) {
  // Nets that see no page would refuse every candidate they are asked about.
  morvane::ImagePtr grey = recogniser.MakeGreyImage(job);
  withNets = grey != nullptr;
  if (withNets) {
    engine.SetPageImage(grey);
    engine.LoadAll();
  }
  scope.emplace(page, withNets ? &engine : nullptr);
}

void TSymbolRunEnd::operator()(TSymbolRun* run) const { delete run; }

TBarlineRow* CPageRecognizer::GetBarlineBlockOf(int stave) { return m_page->GetBarlineBlockOf(stave); }

bool CPageRecognizer::DivideMeasures(TStaveTable& staves, TBarlineTable& staveBarlines,
                                     std::vector<TMeasureSlot>& measures, const std::vector<TStaveBlock>& map,
                                     TMeasureColumnBuffers& columns) {
  const int slots = static_cast<int>(measures.size());
  for (size_t d = 0; d < map.size(); ++d) {
    const TStaveBlock place = map[d];
    if (place.block < 0 || place.block >= static_cast<int>(staveBarlines.size()) || place.row < 0) continue;
    const TStaveRecord& stave = staves.staves[d];
    const TStaffLines& lines = stave.samples[0];
    if (lines.count < 1) continue;
    const int top = lines.GetLineY(0);
    const int bottom = lines.GetLineY(lines.count - 1);
    const int H = bottom - top;
    const size_t r = static_cast<size_t>(place.row);
    TBarlineRow& row = staveBarlines[static_cast<size_t>(place.block)];
    const int n = std::clamp(row.Count(), 0, std::min(kBarlineRowEntries - 1, slots - 1));
    // Where the clef and the key end, or where the column analysis put the
    // music's start.
    const auto& start = measures.front().rows[r];
    int m = start[0].right;
    for (int k = 1; k < kMeasureRowBoxes; ++k) {
      if (!start[static_cast<size_t>(k)].IsEmpty()) m = std::max<int>(m, start[static_cast<size_t>(k)].right);
    }
    if (n > 1) StretchStartBarline(row.entries[1], stave.xStart, H, m);
    TStaveContext context;
    context.staves = SequenceNeighbours(staves, static_cast<int>(d));
    FindStaveMeasureColumns(context, row, start[kMeasureRowBoxes - 1], H, columns);
    for (int l = 1; l <= n; ++l) {
      TMeasureSlot& slot = measures[static_cast<size_t>(l)];
      const TMeasureSlot& before = measures[static_cast<size_t>(l - 1)];
      for (size_t v = 0; v < 3; ++v) slot.values[v][r] = before.values[v][r];
      slot.rows[r] = before.rows[r];
      int end = 0;
      if (!MeasureEnd(row, l, n, stave.xEnd, H, end)) break;
      slot.rows[r][0].Set(end, top, end + m_page->unit, bottom);
    }
  }
  return true;
}

void CPageRecognizer::FindStaveMeasureColumns(const TStaveContext& context, const TBarlineRow& row,
                                              const TRleRect& window, int H, TMeasureColumnBuffers& columns) {
  const TStaveRecord& stave = *context.staves.current;
  columns.merged = TRunList{};
  for (TRunList& band : columns.bands) band = TRunList{};
  TStaffLines work = stave.samples[0];
  work.x = static_cast<int16_t>(stave.xStart + m_page->unit);
  InterpolateStaffLines(work, stave);
  for (int k = 1;; ++k) {
    TMeasureSpan span{};
    span.rect = window;
    if (!GetMeasureSpan(k, &work, span, row)) {
      // A barline at the line start opens no measure before it.
      if (k == 1) continue;
      break;
    }
    // A measure's columns are looked for near its start only: two stave
    // heights hold whatever opens it.
    const int limit = span.bands[0].left + 2 * H;
    for (TRleRect& band : span.bands) band.right = static_cast<int16_t>(std::min<int>(band.right, limit));
    FindMeasureSymbolColumns(context, columns, span);
  }
}

int16_t CPageRecognizer::RecognizeSymbols(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                                          CJobProgress progress) {
  TPageStageContext context{*this, job, *m_page, {}, progress, TPageSetup{}, GetPageBuilder()};
  context.symbols.reset(new TSymbolRun(*this, staves, staveBarlines, job, progress));
  if (staves.count <= 0) return 0;
  // The stages after the one that opens the run, which is opened here over
  // the tables given.
  RunStages(GetSymbolStages().subspan(1), context);
  return static_cast<int16_t>(context.result == EPageResult::kRecognised ? 1 : 0);
}

void CPageRecognizer::RunNetSymbolPass(const TRecogJob& job, morvane::Morvane& engine, bool withNets,
                                       const std::vector<TLocRect>& leftovers) {
  // Without nets every answer is the empty one: nothing would be placed.
  if (!withNets || leftovers.empty()) return;
  const morvane::ImagePtr page = MakeBilevelImage(SequencePageBits(job, m_page->bitmap));
  if (!page) return;
  CStaffLineSlices& slices = m_page->locPage->GetStaffLineSlices();
  slices.Build(m_page->rleImage);
  CNetContext nets(&engine);
  nets.CollectCandidates(leftovers);
  nets.ClassifyCandidates(page, m_page->locPage.get(), slices);
}

namespace pagestage {

EStageOutcome SymbolEngine(TPageStageContext& context) {
  TPageState& page = context.page;
  context.symbols.reset(new TSymbolRun(context.recogniser, *page.staveTable, page.staveBarlines, context.job,
                                       context.progress));
  return page.staveTable->count > 0 ? EStageOutcome::kNext : EStageOutcome::kEndPage;
}

EStageOutcome MeasureSpanBands(TPageStageContext& context) {
  context.recogniser.FindMeasureSpanBands(context.symbols->staves);
  return EStageOutcome::kNext;
}

EStageOutcome OssiaCheck(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  context.recogniser.FindOssias(run.staves, run.staveBarlines, run.job, run.progress);
  return EStageOutcome::kNext;
}

EStageOutcome MeasureTable(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  // The map and the measure table are laid out over the staves the ossia
  // check left; the blocks are forgotten when the page's run ends.
  run.map = MapStaveBlocks(run.staves, static_cast<int>(run.staveBarlines.size()));
  run.blocks.emplace(context.recogniser, run.map);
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
  context.recogniser.DivideMeasures(run.staves, run.staveBarlines, run.measures, run.map, run.columns);
  return EStageOutcome::kNext;
}

EStageOutcome NetSymbols(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  context.recogniser.RunNetSymbolPass(run.job, run.engine, run.withNets, run.leftovers);
  return EStageOutcome::kNext;
}

EStageOutcome Emission(TPageStageContext& context) {
  if (CScoreCursor* builder = context.recogniser.GetPageBuilder()) context.symbols->page.EmitAll(builder, kSequenceSlot);
  return EStageOutcome::kNext;
}

EStageOutcome FinishSymbols(TPageStageContext& context) {
  // The inspection sees the page as the steps left it.
  const int result = g_inspect ? g_inspect(context.recogniser, context.job) : 1;
  context.symbols.reset();
  context.result = result != 0 ? EPageResult::kRecognised : EPageResult::kFailed;
  return EStageOutcome::kNext;
}

}  // namespace pagestage
