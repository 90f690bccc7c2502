// The symbol sequence of the drawn page against its page analysis, both
// timed by the page recogniser's own stage clock in the same page run, with
// the page's grey image so that the engine loads its nets as on a real run,
// and without it, to tell the nets' share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "BenchPage.h"
#include "app/document/Varentolio4Doc.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/model/Score.h"

namespace {

using namespace bench_page;

TImageRecPtr DrawSequenceRecord() {
  TImageRecPtr record(ImageNew());
  if (ImageCreate(record.get(), kHeight, kWidth, kPixelBilevel) != kImageOk) std::abort();
  std::fill_n(record->bits, static_cast<size_t>(record->stride) * kHeight, 0);
  TImageRec* r = record.get();
  CPageDrawer drawer(kWidth, kHeight, kDpi, [r](int x, int y) {
    ImageGetRow(r, y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }, 0.3);
  DrawPage(drawer);
  return record;
}

double StageSeconds(const CPageRecognizer& recogniser, std::string_view name) {
  for (const TStageTime& time : recogniser.GetStageTimes()) {
    if (time.name == name) return time.seconds;
  }
  return 0.0;
}

// The time of the symbol stages, from the one that opens the symbol run on.
double SymbolSeconds(const CPageRecognizer& recogniser) {
  double seconds = 0.0;
  for (const TPageStage& stage : GetSymbolStages()) seconds += StageSeconds(recogniser, stage.name);
  return seconds;
}

void BM_SymbolSequence(benchmark::State& state) {
  TImageRecPtr record = DrawSequenceRecord();
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("bench.tif", 1));
  if (item->GetLoaderImage().SetImageFromHandle(&record) != kImageOk) std::abort();
  item->GetLoaderImage().Normalize();
  item->PrepareImages();
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    gear->GetHeader()->biXPelsPerMeter = k300DpiPpm;
    gear->GetHeader()->biYPelsPerMeter = k300DpiPpm;
  }
  CRecognitionDriver driver(doc.GetScore(), &list, 0);
  CRecogThread worker(&driver, 0);
  double analyse = 0.0, symbols = 0.0;
  int recognised = 0;
  for (auto _ : state) {
    CScoreCursor* builder = driver.GetResults().NewPage();
    builder->NewPart();
    worker.SetPageBuilder(builder);
    TRecogJob job{};
    SetJobPath(job, "bench.tif");
    job.pageNumber = 1;
    job.pageHeader = item->GetBilevelImage().GetHeader();
    // Without the grey page the engine loads no net.
    job.greyRecord = state.range(0) ? item->GetGreyImage().GetImage() : nullptr;
    job.firstAttempt = 0;
    CPageRecognizer& recogniser = worker.GetRecognizer();
    recognised = recogniser.RecognizePage(job, nullptr) == EPageResult::kRecognised ? 1 : 0;
    analyse += StageSeconds(recogniser, "analyse page");
    symbols += SymbolSeconds(recogniser);
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ok"] = recognised;
  state.counters["analyse_ms"] = analyse * 1000.0 / n;
  state.counters["symbols_ms"] = symbols * 1000.0 / n;
  // The sequence's time as a multiple of the page analysis.
  state.counters["symbols/analyse"] = analyse > 0.0 ? symbols / analyse : 0.0;
}
BENCHMARK(BM_SymbolSequence)->Arg(1)->Arg(0)->ArgName("nets")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
