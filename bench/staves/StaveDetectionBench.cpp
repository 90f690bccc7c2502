// Stave detection on a 300-dpi letter page (2550 x 3300): twelve staves with
// barlines, braces, notes on stems, text and speckle, the page turned by a
// quarter degree. The run-length page is built with every analysis. Pages
// turned by 1 to 4 degrees have their angle measured, the measure that
// decides whether a page is turned back before its staves are looked for.

#include <benchmark/benchmark.h>

#include "bench/recognition/BenchPage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/staves/PageAngle.h"

namespace {

using bench_page::k300DpiPpm;
using bench_page::kHeight;
using bench_page::kWidth;

void DrawPage(CPageDrawer& drawer) { bench_page::DrawPage(drawer, 208); }

void BM_DetectStaves(benchmark::State& state) {
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, 300, 0.25);
  DrawPage(drawer);
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  pageRun.State().SetResolution(k300DpiPpm, k300DpiPpm);
  pageRun.State().bitmap = page.Bitmap();
  int staves = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CPageAnalysis(pageRun.State()).AnalysePage(page.Bits()));
    staves = pageRun.State().staveTable->count;
  }
  state.counters["staves"] = staves;
}
BENCHMARK(BM_DetectStaves)->Unit(benchmark::kMillisecond);

// The page turned by state.range(0) / 2 degrees: run-length page and angle.
void BM_MeasurePageAngle(benchmark::State& state) {
  const double turn = static_cast<double>(state.range(0)) / 2;
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, 300, turn);
  DrawPage(drawer);
  constexpr int16_t kSixth = 50;
  constexpr int16_t kUnit = 4;
  CRleImage image;
  TPageAngle angle;
  for (auto _ : state) {
    image.Init(page.Bitmap(), kSixth, kUnit);
    if (!image.Build(page.Bitmap(), page.Bits())) state.SkipWithError("no run-length page");
    angle = EstimatePageAngle(image, kWidth, kHeight, kUnit);
  }
  state.counters["turn"] = turn;
  state.counters["measured"] = angle.degrees;
}
BENCHMARK(BM_MeasurePageAngle)->DenseRange(2, 8, 2)->Unit(benchmark::kMillisecond);

}  // namespace
