// Pagination of a generated part: bars laid out per second, for a part of
// 500 bars and one of 2000 bars on 4 staves (the time should grow linearly).

#include <benchmark/benchmark.h>

#include <memory>

#include "editing/undo/DirectTransaction.h"
#include "notation/BarlineChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int kStaves = 4;

// A score of one part whose every measure is shown; widths vary so that
// lines hold different numbers of bars.
std::unique_ptr<CScore> MakeScore(int bars) {
  auto score = std::make_unique<CScore>();
  auto part = std::make_unique<CPart>(1);
  part->CreateDefaultGrid(score.get());
  CSystemManager* grid = part->GetGrid();
  // Without a document there is no id counter: the staves take ids of their
  // own, the rest 0, which pagination never looks up.
  for (int32_t s = grid->GetStaffCount(); s < kStaves; ++s) {
    // The staff is found again by index; the pointer is not needed here.
    (void)grid->CreateStaffAt(static_cast<uint32_t>(100 + s), kRegularStaff, s);
    grid->CreateMeasuresForStaff(s, DirectTransaction());
  }
  // The loop counts the columns; the new one is not needed here.
  while (grid->GetSystemCount() < bars) (void)grid->AppendNewSystem(grid->GetSystemCount(), 8000, kBarlineSingle);
  for (int c = 0; c < bars; ++c) {
    CSystem* column = grid->GetSystem(c);
    column->SetWidth(8000 + (c % 7) * 1500);
    for (int s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
  }
  score->AddPart(std::move(part));
  return score;
}

void BM_Paginate(benchmark::State& state) {
  const auto bars = static_cast<int>(state.range(0));
  std::unique_ptr<CScore> score = MakeScore(bars);
  CPart* part = score->GetPartAt(0);
  for (auto _ : state) {
    part->RebuildPagesOf(false);
    benchmark::DoNotOptimize(part->GetPageCount());
  }
  state.counters["bars"] = benchmark::Counter(static_cast<double>(bars) * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Paginate)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
