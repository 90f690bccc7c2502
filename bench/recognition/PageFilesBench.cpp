// The recognition driver over the page files of a folder, as zidtool
// --recognise runs it: each page measured first, then loaded, recognised and
// let go by the workers, and the score assembled. With 1, 2 and 4 workers,
// for how the workers scale on real pages; the folder is named by
// RECOGNITION_BENCH_PAGES (bench/recognition/speed-pages.py prints one), and
// the benchmark is skipped without it. "cpu s" is the processor time the
// run took in all its threads; "faults/page" and "waits/page" its page
// faults and its threads' waits (voluntary context switches) a page.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/model/Score.h"

namespace {

// What the whole process has used so far, all its threads: processor
// seconds, page faults (each a fresh page of memory the kernel had to find
// and clear) and waits (a thread that gave up its core, for a lock or the
// kernel).
struct TProcessUse {
  double seconds = 0;
  double faults = 0;
  double waits = 0;

  static TProcessUse Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    TProcessUse use;
    use.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    use.faults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    use.waits = static_cast<double>(usage.ru_nvcsw);
    return use;
  }
};

// The BMP and TIFF files of the folder, by name.
std::vector<std::string> PageFiles() {
  const char* folder = std::getenv("RECOGNITION_BENCH_PAGES");
  std::vector<std::string> files;
  if (!folder) return files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".bmp" || ext == ".tif" || ext == ".tiff") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void BM_RecognisePageFiles(benchmark::State& state) {
  const std::vector<std::string> files = PageFiles();
  if (files.empty()) {
    state.SkipWithError("RECOGNITION_BENCH_PAGES names no folder of BMP or TIFF pages");
    return;
  }
  const auto workers = static_cast<int32_t>(state.range(0));
  size_t recognised = 0;
  TProcessUse used;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CVarentolio4Doc>();
    doc->SetScore(std::make_unique<CScore>());
    auto list = std::make_unique<CRecogList>();
    for (const std::string& file : files) {
      CRecogItem* item = list->AddTail(std::make_unique<CRecogItem>(file, 1));
      if (item->Measure()) list->WidenLargestPage(*item);
    }
    auto task = std::make_unique<CMultiProgressTask>(workers, static_cast<int32_t>(files.size()), nullptr, nullptr);
    auto driver = std::make_unique<CRecognitionDriver>(doc->GetScore(), list.get(), task->GetExtra());
    state.ResumeTiming();
    const TProcessUse before = TProcessUse::Now();
    (void)driver->RunWorkers(task.get());
    const TProcessUse after = TProcessUse::Now();
    used.seconds += after.seconds - before.seconds;
    used.faults += after.faults - before.faults;
    used.waits += after.waits - before.waits;
    state.PauseTiming();
    TRecogSummary summary;
    driver->CollectStatistics(summary);
    recognised = files.size() - summary.notRecognised.size();
    driver.reset();
    task.reset();
    list.reset();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["workers"] = workers;
  state.counters["pages"] = static_cast<double>(files.size());
  state.counters["recognised"] = static_cast<double>(recognised);
  // The workers' processor time: on a loaded machine, whether more workers
  // do more work for the same pages (contention) rather than wait for cores.
  const double runs = static_cast<double>(state.iterations());
  const double pages = static_cast<double>(files.size()) * runs;
  state.counters["cpu s"] = used.seconds / runs;
  // Faults and waits a page: memory given back to the kernel and taken again
  // page after page, and workers waiting for each other.
  state.counters["faults/page"] = used.faults / pages;
  state.counters["waits/page"] = used.waits / pages;
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(files.size()) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecognisePageFiles)->Arg(1)->Arg(2)->Arg(4)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace
