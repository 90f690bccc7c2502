// Page analysis (run-length tables, staves and systems) of a 300-dpi letter
// page, and the recognition driver over 16 such pages with one worker and
// with a worker on every core. The page: twelve staves in six braced systems
// with barlines, notes on stems, text and speckle, turned by 0.3 degrees;
// in the turned set the pages are turned by 1 to 4 degrees either way, so
// that every page is turned back and recognised again.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchPage.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/TestPage.h"
#include "score/model/Score.h"

namespace {

using bench_page::DrawPage;
using bench_page::k300DpiPpm;
using bench_page::kDpi;
using bench_page::kHeight;
using bench_page::kWidth;
constexpr double kTurn = 0.3;
constexpr int kPages = 16;

int CountSystems(const TStaveTable& table) {
  int systems = 0;
  for (int s = 0; s < table.count; ++s) systems += (table.staves[s].groupFlags & kGroupContinues) ? 0 : 1;
  return systems;
}

void BM_AnalysePage(benchmark::State& state) {
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, kDpi, kTurn);
  DrawPage(drawer);
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  pageRun.State().SetResolution(k300DpiPpm, k300DpiPpm);
  pageRun.State().bitmap = page.Bitmap();
  int staves = 0;
  int systems = 0;
  int skew = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CPageAnalysis(pageRun.State()).AnalysePage(page.Bits()));
    staves = pageRun.State().staveTable->count;
    systems = CountSystems(*pageRun.State().staveTable);
    skew = pageRun.State().staveTable->skew;
  }
  state.counters["staves"] = staves;
  state.counters["systems"] = systems;
  // Nonzero when the page asks to be turned before it is recognised.
  state.counters["skew"] = skew;
}
BENCHMARK(BM_AnalysePage)->Unit(benchmark::kMillisecond);

// The turned set: page k is turned by one of eight angles of 1 to 4 degrees.
double TurnOfPage(int page) {
  constexpr double kTurns[] = {1.0, -1.5, 2.0, -2.5, 3.0, -3.5, 4.0, -4.0};
  return kTurns[page % 8];
}

// The drawn page as an image-library record: a set bit is ink.
TImageRecPtr DrawRecord(double turn = kTurn) {
  TImageRecPtr record(ImageNew());
  if (ImageCreate(record.get(), kHeight, kWidth, kPixelBilevel) != kImageOk) return nullptr;
  std::fill_n(record->bits, static_cast<size_t>(record->stride) * kHeight, 0);
  TImageRec* r = record.get();
  CPageDrawer drawer(kWidth, kHeight, kDpi, [r](int x, int y) {
    ImageGetRow(r, y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }, turn);
  DrawPage(drawer);
  return record;
}

// records holds one page, or one for each page.
void AddPages(CRecogList& list, std::vector<TImageRecPtr>& records) {
  for (int page = 1; page <= kPages; ++page) {
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("bench.tif", page));
    TImageRecPtr& cell = records[static_cast<size_t>(page - 1) % records.size()];
    if (item->GetLoaderImage().SetImageFromHandle(&cell) != kImageOk) std::abort();
    item->GetLoaderImage().Normalize();
    item->PrepareImages();
    for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
      gear->GetHeader()->biXPelsPerMeter = k300DpiPpm;
      gear->GetHeader()->biYPelsPerMeter = k300DpiPpm;
    }
  }
}

// Workers: state.range(0), 0 for one a core; state.range(1) 1 for the
// turned set.
void BM_RecognisePages(benchmark::State& state) {
  const int workers =
      state.range(0) > 0 ? static_cast<int>(state.range(0)) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<TImageRecPtr> records;
  if (state.range(1)) {
    for (int page = 0; page < 8; ++page) records.push_back(DrawRecord(TurnOfPage(page)));
  } else {
    records.push_back(DrawRecord());
  }
  int recognised = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CVarentolio4Doc>();
    doc->SetScore(std::make_unique<CScore>());
    auto list = std::make_unique<CRecogList>();
    AddPages(*list, records);
    auto task = std::make_unique<CMultiProgressTask>(workers, kPages, nullptr, nullptr);
    auto driver = std::make_unique<CRecognitionDriver>(doc->GetScore(), list.get(), task->GetExtra());
    state.ResumeTiming();
    recognised = driver->RunWorkers(task.get()) == EStepResult::kDone ? 1 : 0;
    state.PauseTiming();
    driver.reset();
    task.reset();
    list.reset();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["workers"] = workers;
  state.counters["ok"] = recognised;
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecognisePages)
    ->ArgsProduct({{1, 2, 4, 0}, {0, 1}})
    ->ArgNames({"workers", "turned"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
