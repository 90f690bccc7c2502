// The round-trip score drawn at 300 dpi and recognised through the
// recognition driver with one worker: the time of the whole run, and how
// much of the score came back, printed so that a change of speed can be
// seen not to have cost accuracy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/RoundTripScore.h"
#include "score/model/Score.h"

namespace {

constexpr int kTripMeasures = 16;
constexpr int kTripDpi = 300;

// Every question of the run answered with OK.
struct TTripAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

// The page as a page file gives it: a bilevel record, ink as set bits.
void AddTripPage(CRecogList& list, const TPageInk& page, int number) {
  TImageRecPtr record(ImageNew());
  if (ImageCreate(record.get(), page.height, page.width, kPixelBilevel) != kImageOk) std::abort();
  std::fill_n(record->bits, static_cast<size_t>(record->stride) * static_cast<size_t>(page.height), 0);
  for (int y = 0; y < page.height; ++y) {
    uint8_t* row = ImageGetRow(record.get(), y);
    for (int x = 0; x < page.width; ++x) {
      if (page.IsInk(x, y)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("trip.bmp", number));
  if (item->GetLoaderImage().SetImageFromHandle(&record) != kImageOk) std::abort();
  item->GetLoaderImage().Normalize();
  if (!item->PrepareImages()) std::abort();
  const auto ppm = static_cast<int32_t>(kTripDpi * 10000 / 254);
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    gear->GetHeader()->biXPelsPerMeter = ppm;
    gear->GetHeader()->biYPelsPerMeter = ppm;
  }
}

void BM_RoundTrip(benchmark::State& state) {
  TTripAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("roundtrip-bench-" + std::to_string(::getpid()) + ".musicxml");
  CVarentolio4Doc source;
  if (!ImportRoundTripScore(source, file.string(), kTripMeasures)) std::abort();
  std::filesystem::remove(file);
  CScore& score = *source.GetScore();
  const int pages = CountScorePages(score, kTripDpi);
  TRoundTripFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    CRecogList list;
    for (int p = 0; p < pages; ++p) AddTripPage(list, DrawScorePage(score, p, kTripDpi), p + 1);
    CVarentolio4Doc recognised;
    recognised.SetScore(std::make_unique<CScore>());
    CMultiProgressTask task(1, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
    CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
    state.ResumeTiming();
    if (driver.RunWorkers(&task) != EStepResult::kDone) std::abort();
    state.PauseTiming();
    figures = CompareScores(score, *recognised.GetScore());
    state.ResumeTiming();
  }
  SetWorkerRequests(previous);
  std::printf("round trip at %d dpi, %d page(s):\n%s", kTripDpi, pages, figures.Describe().c_str());
  state.counters["pages"] = pages;
  state.counters["notes%"] = figures.notes.Percent();
  state.counters["rests%"] = figures.rests.Percent();
  state.counters["symbols%"] = figures.Symbols().Percent();
  state.counters["weakest%"] = figures.Weakest();
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
