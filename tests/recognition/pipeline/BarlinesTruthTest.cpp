// Truth pages recognised into the page score: every drawn barline splits
// its system there (or is the system's end), with its kind.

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

namespace {

constexpr int kTruthDpi = 300;
// How far a barline's place in the score may lie outside its drawn ink.
constexpr int kBarlineReach = 6;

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

std::vector<std::vector<TColumnEdge>> ColumnEdges(const CScoreCursor& builder, std::vector<int>& staveGroup) {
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

void TallyBarlines(const CTruthPage& truth, TBarlineTally& tally) {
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

void ReportBarlines(const char* name, const TBarlineTally& tally) {
  std::printf("%s: %d of %d drawn barlines split their system with their kind (by kind:", name, tally.found,
              tally.drawn);
  for (int k = 1; k < 8; ++k) {
    if (tally.drawnOfKind[k] > 0) std::printf(" %d: %d of %d", k, tally.foundOfKind[k], tally.drawnOfKind[k]);
  }
  std::printf(")\n");
}

}  // namespace

// Measured: 72 of 72 drawn barlines within 6 pixels, with their kinds.
TEST(BarlinesTruth, DrawnBarlinesSplitTheirSystemsInThePageScore) {
  TBarlineTally tally;
  for (unsigned seed : {5u, 21u, 33u}) {
    TallyBarlines(CTruthPage(kTruthDpi, seed), tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

// Measured: 94 of 94.
TEST(BarlinesTruth, DegradedPagesKeepMostBarlines) {
  TBarlineTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(kTruthDpi, seed++);
    truth.Degrade(degradation);
    TallyBarlines(truth, tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("degraded", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 90);
}

// Double, final and repeat barlines inside the staves, with single ones.
// Measured: 111 of 111.
TEST(BarlinesTruth, EveryKindOfBarlineKeepsItsKindInThePageScore) {
  TBarlineTally tally;
  for (unsigned seed : {7u, 8u, 9u}) {
    TallyBarlines(CTruthPage(kTruthDpi, seed, 6, 630, ETruthContent::kBarlines), tally);
    if (HasFatalFailure()) return;
  }
  ReportBarlines("kinds", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.found * 100, tally.drawn * 98);
}

namespace {

// Bar columns of the page score beyond one more than the drawn barlines of
// each system: each is a split where nothing was drawn.
int CountFalseColumns(const CTruthPage& truth) {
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

}  // namespace

// Stems must not split measures. A stem rising from a head on or near the
// bottom line exactly to the top line (or falling from the top to the
// bottom line) spans a single stave as a barline does; the head beside its
// foot tells it apart. Stacked flags of short notes curl into a column of
// their own that the stem search takes for a headless stem; lying in the
// flags of a stem, it is no barline stroke. Measured (seed 1, 300 dpi):
// 25, 7 and 4 extra bar columns on the tuplets, music and chords pages
// before, 0 on each and on the stems-to-the-top-line page after.
TEST(BarlinesTruth, StemsReachingTheTopLineSplitNoMeasures) {
  const ETruthContent kinds[] = {ETruthContent::kTuplets, ETruthContent::kMusic, ETruthContent::kChords,
                                 ETruthContent::kTopLineStems};
  for (const ETruthContent content : kinds) {
    const int extra = CountFalseColumns(CTruthPage(kTruthDpi, 1, 6, 630, content));
    EXPECT_EQ(extra, 0) << "content " << static_cast<int>(content);
  }
}
