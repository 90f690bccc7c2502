// Parsing a large settings or names file: 200,000 names in four sections.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/registry/IniText.h"

namespace {

// Makes an INI text in memory and times ParseIniText over it. The text is built once before the
// loop, but each parse result is destroyed inside it, so freeing is timed too.
std::string LargeSettingsText(int names) {
  std::string text;
  for (int s = 0; s < 4; ++s) {
    text += "[Section" + std::to_string(s) + "]\n";
    // Keys restart at 0 in each section; 200,000 names give 50,000 a section.
    for (int i = 0; i < names / 4; ++i) text += std::to_string(i) + "=value of setting " + std::to_string(i) + "\n";
  }
  return text;
}

void BM_ParseLargeSettingsFile(benchmark::State& state) {
  const std::string text = LargeSettingsText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TIniSections sections = ParseIniText(text);
    benchmark::DoNotOptimize(sections);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLargeSettingsFile)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
