// Stave detection on a 300-dpi letter page (2550 x 3300): twelve staves with
// barlines, braces, notes on stems, text and speckle, the page turned by a
// quarter degree. The run-length page is built with every analysis. Pages
// turned by 1 to 4 degrees have their angle measured, the measure that
// decides whether a page is turned back before its staves are looked for.

#include <benchmark/benchmark.h>

#include "recognition/pipeline/PageAngle.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/StaveTable.h"
#include "recognition/pipeline/TestPage.h"

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int32_t k300DpiPpm = 11811;

void DrawPage(CPageDrawer& drawer) {
  for (int system = 0; system < 6; ++system) {
    const TDrawnStave upper = drawer.Stave(230 + 500 * system, 22, 3, 220, 2350);
    const TDrawnStave lower = drawer.Stave(480 + 500 * system, 22, 3, 220, 2350);
    drawer.Brace(upper, lower, 208);
    for (int bar = 0; bar < 5; ++bar) drawer.Barline(upper, lower, 220 + bar * 532);
    for (int x = 300; x < 2300; x += 70) {
      drawer.Note(upper, x, (x / 70) % 9, (x / 70) % 2 == 0);
      drawer.Note(lower, x + 20, (x / 35) % 9, true);
    }
    drawer.Text(400, 360 + 500 * system, 12, 30);
  }
  drawer.Speckle(3000);
}

void BM_DetectStaves(benchmark::State& state) {
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, 300, 0.25);
  DrawPage(drawer);
  CPageRecognizer recogniser;
  recogniser.SetResolution(k300DpiPpm, k300DpiPpm);
  recogniser.SetPageBitmap(page.Bitmap());
  int staves = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recogniser.AnalysePage(page.Bits()));
    staves = recogniser.GetStaveTable()->count;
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
