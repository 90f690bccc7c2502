#pragma once
// Truth pages recognised into the page score: every drawn barline splits
// its system there (or is the system's end), with its kind.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "notation/BarlineChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "support/RecognitionHarness.h"

namespace barlines_truth {

inline constexpr int kTruthDpi = 300;

// How far a barline's place in the score may lie outside its drawn ink.
inline constexpr int kBarlineReach = 6;

struct TBarlineTally {
  int drawn = 0;
  int found = 0;
  // Drawn and found by the painter's kind, for the report.
  int drawnOfKind[8] = {};
  int foundOfKind[8] = {};
};

// Where the page score's bar columns begin and end on the page, system by
// system of the page (group of staves), with the barline at each place.
struct TColumnEdge {
  int x = 0;
  const CBarlineChunk* barline = nullptr;
};

inline std::vector<std::vector<TColumnEdge>> ColumnEdges(const CScoreCursor& builder, std::vector<int>& staveGroup) {
  std::vector<std::vector<TColumnEdge>> edges;
  const int32_t margin = builder.GetPageSetup().LeftMargin;
  for (CSystem* first : builder.GetPageSystems()) {
    std::vector<TColumnEdge>& group = edges.emplace_back();
    int32_t x = margin + first->GetParam(kSystemLeftIndent);
    group.push_back({x * kTruthDpi / 9144, first->GetLeftBarline()});
    for (CSystem* system = first; system; system = system->GetNextSystem()) {
      x += system->GetWidth();
      group.push_back({x * kTruthDpi / 9144, system->GetRightBarline()});
      if (builder.NextIsPageSystem(system)) break;
    }
    int staves = 0;
    for (int32_t k = 0; k < first->GetMeasureCount(); ++k) staves += first->GetMeasure(k)->IsVisible() ? 1 : 0;
    for (int s = 0; s < staves; ++s) staveGroup.push_back(static_cast<int>(edges.size()) - 1);
  }
  return edges;
}

inline void TallyBarlines(const CTruthPage& truth, TBarlineTally& tally) {
  const CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  std::vector<int> staveGroup;
  const std::vector<std::vector<TColumnEdge>> edges = ColumnEdges(harness.Builder(), staveGroup);
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kBarline) continue;
    ++tally.drawn;
    const size_t kind = static_cast<size_t>(std::clamp(symbol.code, 0, 7));
    ++tally.drawnOfKind[kind];
    if (symbol.stave < 0 || symbol.stave >= static_cast<int>(staveGroup.size())) continue;
    for (const TColumnEdge& edge : edges[static_cast<size_t>(staveGroup[static_cast<size_t>(symbol.stave)])]) {
      if (edge.x < symbol.box.left - kBarlineReach || edge.x > symbol.box.right + kBarlineReach || !edge.barline) {
        continue;
      }
      if (edge.barline->GetKind() == symbol.code) ++tally.found, ++tally.foundOfKind[kind];
      break;
    }
  }
}

inline void ReportBarlines(const char* name, const TBarlineTally& tally) {
  std::printf("%s: %d of %d drawn barlines split their system with their kind (by kind:", name, tally.found,
              tally.drawn);
  for (int k = 1; k < 8; ++k) {
    if (tally.drawnOfKind[k] > 0) std::printf(" %d: %d of %d", k, tally.foundOfKind[k], tally.drawnOfKind[k]);
  }
  std::printf(")\n");
}

// Bar columns of the page score beyond one more than the drawn barlines of
// each system: each is a split where nothing was drawn.
inline int CountFalseColumns(const CTruthPage& truth) {
  const CRecognitionHarness harness(truth);
  if (!harness.StepsRan()) return -1;
  std::vector<int> staveGroup;
  const std::vector<std::vector<TColumnEdge>> edges = ColumnEdges(harness.Builder(), staveGroup);
  std::vector<int> drawnOfStave(staveGroup.size(), 0);
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kBarline) continue;
    if (symbol.stave >= 0 && symbol.stave < static_cast<int>(drawnOfStave.size())) {
      ++drawnOfStave[static_cast<size_t>(symbol.stave)];
    }
  }
  int extra = 0;
  for (size_t g = 0; g < edges.size(); ++g) {
    int drawn = 0;
    for (size_t s = 0; s < staveGroup.size(); ++s) {
      if (staveGroup[s] == static_cast<int>(g)) drawn = std::max(drawn, drawnOfStave[s]);
    }
    const int columns = static_cast<int>(edges[g].size()) - 1;
    extra += std::max(0, columns - (drawn + 1));
  }
  return extra;
}

}  // namespace barlines_truth
