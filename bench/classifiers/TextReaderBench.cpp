// The text reader's speed on what the symbol recognisers hand it: a
// rectangle of a tuplet or ending number, of an octave figure, and of a
// short word, each read by a reader of its own as the callers read them
// (the reader and its character tree built, the rectangle cut, segmented,
// classified and passed over); and one digit confirmed by the all-symbol
// net of a loaded engine; and building a reader alone.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "recognition/classifiers/DrawnText.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/text/TextReader.h"

namespace {

const TDrawnText& DrawnOnce(const std::string& text, int margin = -1) {
  static std::map<std::string, std::unique_ptr<TDrawnText>> drawn;
  std::unique_ptr<TDrawnText>& slot = drawn[text + std::to_string(margin)];
  if (!slot) {
    std::mt19937 random(7);
    slot = std::make_unique<TDrawnText>(
        DrawText(text, DrawnFont(false, 400, false, 12), EDrawnDegradation::kNone, random, margin));
  }
  return *slot;
}

void BM_ReadRect(benchmark::State& state, const char* text) {
  const TDrawnText& drawn = DrawnOnce(text);
  size_t glyphs = 0;
  for (auto _ : state) {
    ocr::CTextReader reader(nullptr);
    reader.ReadRect(drawn.page.Header(), drawn.left, drawn.top, drawn.right, drawn.bottom);
    glyphs = reader.GetResults().size();
    benchmark::DoNotOptimize(glyphs);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK_CAPTURE(BM_ReadRect, number, "12")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadRect, octave, "8va")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadRect, word, "tutti")->Unit(benchmark::kMicrosecond);

// What every read pays before it looks at the page: the reader, its
// recogniser and the character tree over the linked tables.
void BM_ReaderBuild(benchmark::State& state) {
  for (auto _ : state) {
    ocr::CTextReader reader(nullptr);
    benchmark::DoNotOptimize(&reader);
  }
}
BENCHMARK(BM_ReaderBuild)->Unit(benchmark::kMicrosecond);

void BM_ReadDigit(benchmark::State& state) {
  const TDrawnText& drawn = DrawnOnce("7", 1);
  auto image = std::make_shared<morvane::Image>();
  image->width = drawn.page.Width();
  image->height = drawn.page.Height();
  image->pixels = drawn.grey;
  morvane::Morvane engine;
  engine.SetPageImage(image);
  engine.LoadAll();
  for (auto _ : state) {
    ocr::CTextReader reader(&engine);
    reader.ReadDigit(drawn.page.Header(), drawn.left, drawn.top, drawn.right, drawn.bottom);
    benchmark::DoNotOptimize(reader.GetResults().data());
  }
}
BENCHMARK(BM_ReadDigit)->Unit(benchmark::kMicrosecond);

}  // namespace
