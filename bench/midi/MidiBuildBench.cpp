// The whole build of a score's MIDI twin: 16 staves of eighth notes, 2,000
// bars and 250 bars. Notes per second of the two should stay close: the
// build is linear in the bars.

#include <benchmark/benchmark.h>

#include <memory>

#include "editing/undo/DirectTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiTestDocument.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Fills a score in memory with eighth notes and times the building of a MIDI object from it.
// EighthsScore makes the score once per benchmark run, before the timed loop, and its document
// owns it. BuildTwin then attaches a new CMidi to that score in each iteration and takes it off
// again with the timer paused.
constexpr int kStaves = 16;
constexpr int kEighths = 8;
constexpr int32_t kEighthCode = 5;

struct EighthsScore {
  explicit EighthsScore(int bars) {
    doc.SetScore(std::make_unique<CScore>());
    CScore* score = doc.GetScore();
    auto part = std::make_unique<CPart>(doc.NewObjectId());
    part->CreateDefaultGrid(score);
    CSystemManager* grid = part->GetGrid();
    // This loop and the next start at 1 because the default grid is taken to hold one staff and
    // one system already.
    for (int i = 1; i < kStaves; ++i) grid->InsertStaff(DirectTransaction(), kRegularStaff, i);
    for (int i = 1; i < bars; ++i) grid->InsertSystem(DirectTransaction(), i, 0);
    for (int bar = 0; bar < bars; ++bar) {
      for (int staff = 0; staff < kStaves; ++staff) {
        CMeasure* measure = grid->GetSystem(bar)->GetMeasure(staff);
        for (int i = 0; i < kEighths; ++i) {
          auto ownedColumn = std::make_unique<CVerticalEventChunk>(doc.NewObjectId());
          // Columns stand 0xe00 apart, so the eighth and last is at 0x800 + 7 * 0xe00 = 0x6a00.
          ownedColumn->SetPosition(0x800 + i * 0xe00);
          auto* column = measure->AddChunk(std::move(ownedColumn));
          auto ownedChord = std::make_unique<CStemChunk>(doc.NewObjectId(), kEighthCode, 0);
          ownedChord->SetVoice(0);
          if (CStemChunk* chord = column->AddVoice(std::move(ownedChord))) chord->NewHead(doc.NewObjectId());
        }
        measure->UpdateColumnTimes(false);
      }
    }
    score->AddPart(std::move(part));
  }
  CMidiTestDocument doc;
};

void BuildTwin(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  EighthsScore source(bars);
  CScore* score = source.doc.GetScore();
  for (auto _ : state) {
    auto midi = std::make_unique<CMidi>();
    midi->AttachToScore(score);
    benchmark::DoNotOptimize(midi->GetPartCount());
    state.PauseTiming();
    // The score lets go of the MIDI object before reset() frees it, so that it is not left with a
    // dangling pointer.
    score->SetMidiObject(nullptr);
    midi.reset();
    state.ResumeTiming();
  }
  // One item is one note: 2,000 bars give 256,000 items an iteration, 250 bars give 32,000.
  state.SetItemsProcessed(state.iterations() * int64_t{bars} * kStaves * kEighths);
}

BENCHMARK(BuildTwin)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
