// One note edit and its undo on a 24-staff, 128-bar score of twelve eighths
// a bar (36,864 notes in the MIDI twin): a note inserted, one changed in
// pitch and one deleted, each at the start (bar 2), the middle (bar 64) and
// the end (bar 128) of the score, on a middle staff. The Edit benchmarks
// time the command, the Undo benchmarks the undo of it. The counter
// "note_builds" gives the notes the twin built or refreshed per step and
// "column_notes" the notes of the bar column the step touched.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/SystemManager.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "support/LongScore.h"

namespace {

constexpr TLongScoreShape kBenchShape{.staves = 24, .bars = 128, .keyAt = 64, .dynamicAt = 96, .chordsPerBar = 12};
constexpr int32_t kBenchStaff = 12;
const int32_t kBenchBars[] = {1, 63, 127};

enum class EEditKind { kInsert, kChange, kDelete };

struct TBenchScore {
  TBenchScore() {
    doc.SetScore(std::make_unique<CScore>());
    part = BuildLongScore(doc, kBenchShape);
    doc.GetUndoHistory().DeleteAll();
  }
  CVarentolio4Doc doc;
  CPart* part = nullptr;
};

TBenchScore& BenchScore() {
  static TBenchScore score;
  return score;
}

CNoteChunk* SecondHead(const CMeasure* measure) {
  int found = 0;
  for (CMeasureChunk* chunk : measure ? measure->GetChunks() : std::vector<CMeasureChunk*>{}) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->GetFirstHead() && ++found == 2) return chord->GetFirstHead();
  }
  return nullptr;
}

bool ApplyEdit(TBenchScore& s, EEditKind kind, int32_t bar) {
  CEditTransaction& transaction = s.doc.GetTransaction();
  CMeasure* measure = LongScoreMeasure(*s.part, kBenchStaff, bar);
  CEditLevel level(transaction, 1);
  if (kind == EEditKind::kInsert) return measure && measure->InsertNoteAt(transaction, 62, 0.75, 64, 3) != nullptr;
  CNoteChunk* head = SecondHead(measure);
  if (!head) return false;
  if (kind == EEditKind::kDelete) return head->Delete(transaction, 0);
  head->SetMidiPitch(head->GetMidiPitch(false) + 2, transaction);
  return true;
}

int64_t ColumnNotes(const TBenchScore& s, int32_t bar) {
  const CSystem* column = s.part->GetGrid()->GetSystem(bar);
  int64_t notes = 0;
  for (int32_t i = 0; column && i < column->GetMeasureCount(); ++i) {
    const CMidiMeasure* twin = column->GetMeasure(i) ? column->GetMeasure(i)->GetMidiMeasure() : nullptr;
    for (const CMidiTrackEvent* event : twin ? twin->GetEvents() : std::vector<CMidiTrackEvent*>{}) {
      notes += dynamic_cast<const CMidiNote*>(event) ? 1 : 0;
    }
  }
  return notes;
}

// Each iteration edits and undoes; only the step named is timed.
void RunEditCost(benchmark::State& state, bool timeUndo) {
  TBenchScore& s = BenchScore();
  const auto kind = static_cast<EEditKind>(state.range(0));
  const int32_t bar = kBenchBars[state.range(1)];
  uint64_t builds = 0;
  for (auto _ : state) {
    if (timeUndo) state.PauseTiming();
    uint64_t before = GetMidiNoteBuildCount();
    if (!ApplyEdit(s, kind, bar)) {
      state.SkipWithError("the edit found nothing to change");
      break;
    }
    if (!timeUndo) builds += GetMidiNoteBuildCount() - before;
    if (timeUndo) {
      state.ResumeTiming();
    } else {
      state.PauseTiming();
    }
    before = GetMidiNoteBuildCount();
    if (!s.doc.GetUndoHistory().Undo()) {
      state.SkipWithError("the undo was refused");
      break;
    }
    if (timeUndo) builds += GetMidiNoteBuildCount() - before;
    if (!timeUndo) state.ResumeTiming();
  }
  state.counters["note_builds"] = benchmark::Counter(static_cast<double>(builds), benchmark::Counter::kAvgIterations);
  state.counters["column_notes"] = static_cast<double>(ColumnNotes(s, bar));
}

void Edit(benchmark::State& state) { RunEditCost(state, false); }
void Undo(benchmark::State& state) { RunEditCost(state, true); }

// Kind: 0 insert, 1 change, 2 delete; place: 0 bar 2, 1 bar 64, 2 bar 128.
BENCHMARK(Edit)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->ArgNames({"kind", "place"})->Unit(benchmark::kMicrosecond);
BENCHMARK(Undo)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->ArgNames({"kind", "place"})->Unit(benchmark::kMicrosecond);

// What the score view does after each edit: the part's pages laid out
// again, line breaks and all.
void Repaginate(benchmark::State& state) {
  TBenchScore& s = BenchScore();
  for (auto _ : state) s.part->RebuildPages();
  state.counters["pages"] = static_cast<double>(s.part->GetPageCount());
}
BENCHMARK(Repaginate)->Unit(benchmark::kMicrosecond);

}  // namespace
