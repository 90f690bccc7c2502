// The MIDI grid over one track of 50,000 quarter notes (12,500 bars of 4/4 at
// division 480) in a 1280 x 800 client area: the layout rebuild, one paint at
// each of 20 scroll positions from the start to the end (the 95th percentile
// and the last against the first: the drawing loops stop at the visible
// range, so a paint at the end should cost no more than one at the start),
// and the clearing of the same surface as the baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midiui/MidiOverGrid.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr int kNotes = 50000;
constexpr int kNotesPerBar = 4;
constexpr int32_t kDivision = 480;
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 800;
constexpr int kPositions = 20;

struct LongTrack {
  LongTrack() {
    midi.SetDivision(kDivision);
    part = midi.CreatePart(0);
    uint32_t id = 1000;
    for (int bar = 0; bar < kNotes / kNotesPerBar; ++bar) {
      CMidiMeasure* measure = part->AppendSystem(true)->GetTrackMeasureAt(0);
      for (int k = 0; k < kNotesPerBar; ++k) {
        const int32_t pitch = 48 + (bar * kNotesPerBar + k) % 24;
        (void)measure->InsertEvent(new CMidiNote(++id, pitch, 90, k * kDivision, kDivision - 60));
      }
    }
  }
  ~LongTrack() { midi.RemoveAllParts(); }
  CMidi midi;
  CMidiPart* part = nullptr;
};

LongTrack& Track() {
  static LongTrack track;
  return track;
}

void LayoutRebuild(benchmark::State& state) {
  CMidiOverGrid grid;
  grid.SetShowMasterTrack(true);
  grid.SetClientSize({kWidth, kHeight});
  grid.SetPart(Track().part);
  for (auto _ : state) grid.RebuildLayout();
  state.counters["cells"] = static_cast<double>(grid.GetRowCells(0).size());
  grid.SetPart(nullptr);
}
BENCHMARK(LayoutRebuild)->Unit(benchmark::kMillisecond);

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Each iteration paints once at every position; the counters give the 95th
// percentile over all paints and the mean at the first and last position.
void PaintSweep(benchmark::State& state) {
  CMidiOverGrid grid;
  grid.SetShowMasterTrack(true);
  grid.SetClientSize({kWidth, kHeight});
  grid.SetPart(Track().part);
  CDeviceContext dc(kWidth, kHeight);
  std::vector<double> all;
  double first = 0;
  double last = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPositions; ++i) {
      const int32_t x = static_cast<int32_t>(int64_t{grid.GetScrollExtent().cx} * i / (kPositions - 1));
      grid.ScrollTo(x, 0);
      grid.OnPrepareDC(dc, false);
      const auto start = std::chrono::steady_clock::now();
      grid.Paint(dc, 96);
      const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
      all.push_back(ms);
      if (i == 0) first += ms;
      if (i == kPositions - 1) last += ms;
    }
  }
  std::sort(all.begin(), all.end());
  const size_t p95 = std::min(all.size() - 1, all.size() * 95 / 100);
  state.counters["p95_ms"] = all[p95];
  state.counters["start_ms"] = first / static_cast<double>(state.iterations());
  state.counters["end_ms"] = last / static_cast<double>(state.iterations());
  state.counters["end_over_start"] = last / first;
  grid.SetPart(nullptr);
}
BENCHMARK(PaintSweep)->Unit(benchmark::kMillisecond)->Iterations(10);

void ClearSurface(benchmark::State& state) {
  CDeviceContext dc(kWidth, kHeight);
  for (auto _ : state) dc.FillSolidRect({0, 0, kWidth, kHeight}, MakeRgb(255, 255, 255));
}
BENCHMARK(ClearSurface)->Unit(benchmark::kMillisecond);

}  // namespace
