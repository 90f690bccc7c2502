// Importing two parts of bars of four quarters, the second with a clef
// change every eighth bar, against the same parts without clef changes, at
// 2,000 and at 8,000 bars: each clef placed links the bars after it to their
// clef, so the time must grow with the bars, not with bars times clef
// changes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "score/model/Score.h"

namespace {

// A part of the bars, with or without its clef changes.
std::string ClefPart(const std::string& id, int bars, bool changes) {
  std::string text = "<part id=\"" + id + "\">";
  for (int bar = 0; bar < bars; ++bar) {
    text += "<measure number=\"" + std::to_string(bar + 1) + "\">";
    if (bar == 0) {
      text += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
              "<clef><sign>F</sign><line>4</line></clef></attributes>";
    } else if (changes && bar % 8 == 0) {
      text += (bar / 8) % 2 ? "<attributes><clef><sign>C</sign><line>4</line></clef></attributes>"
                            : "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>";
    }
    for (int i = 0; i < 4; ++i) {
      text += "<note><pitch><step>" + std::string(1, "CDEFGAB"[(bar + i) % 7]) +
              "</step><octave>3</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>";
    }
    text += "</measure>";
  }
  return text + "</part>";
}

// A bassoon without clef changes, then a cello with them: the cello's staff
// has its measures in every bar column before its first clef is read.
std::string ClefPiece(int bars, bool changes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Bassoon</part-name></score-part>"
         "<score-part id=\"P2\"><part-name>Cello</part-name></score-part></part-list>" +
         ClefPart("P1", bars, false) + ClefPart("P2", bars, changes) + "</score-partwise>";
}

void BM_ImportClefChanges(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const bool changes = state.range(1) != 0;
  state.counters["bars"] = bars;
  state.counters["clef changes"] = changes ? bars / 8 : 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("varentolio-clef-bench-" + std::to_string(::getpid()) + "-" + std::to_string(bars) + ".xml");
  std::ofstream(path, std::ios::binary) << ClefPiece(bars, changes);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<CVarentolio4Doc>();
    document->SetScore(std::make_unique<CScore>());
    state.ResumeTiming();
    CMusicXmlImport importer(document->GetScore(), nullptr);
    CEditTransaction transaction(document.get(), nullptr, document->GetIdCounter());
    if (importer.Import(transaction, path.string()) != 1) state.SkipWithError("the import failed");
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}

BENCHMARK(BM_ImportClefChanges)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({8000, 0})
    ->Args({8000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
