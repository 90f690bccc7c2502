#pragma once
// Endings of drawn pages as the page score receives them: each drawn
// ending counts when the barline it starts at carries its passes and, for
// a closed one, the barline it ends at closes it.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "recognition/longmarks/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

namespace endings_truth {

struct TEndingTally {
  int drawn = 0;
  int right = 0;
  void Add(const TEndingTally& o) { drawn += o.drawn, right += o.right; }
};

inline TEndingTally TallyEndings(const CTruthPage& truth) {
  TEndingTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  const auto measures = PageMeasures(harness.Builder(), truth.Dpi());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kEnding) continue;
    ++tally.drawn;
    // Half a space inside the ending from either hook: the measure it
    // covers.
    const int inset = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing / 2;
    const TPageMeasure* first = MeasureAtX(measures, drawn.stave, drawn.box.left + inset);
    const TPageMeasure* last = MeasureAtX(measures, drawn.stave, drawn.box.right - inset);
    if (!first || !last) continue;
    const CBarlineChunk* start = first->system->GetLeftBarline();
    const CBarlineChunk* end = last->system->GetRightBarline();
    const bool passes = start && start->GetEndingNumbers() == static_cast<uint32_t>(drawn.code);
    const bool closes = drawn.second == 0 || (end && end->GetEndingClose());
    if (passes && closes) ++tally.right;
  }
  return tally;
}

inline void ReportEndings(const std::string& what, const TEndingTally& t) {
  std::printf("[endings] %s: %d of %d right\n", what.c_str(), t.right, t.drawn);
}

// The ways of wear of the degraded pages, from seed 40 on.
inline const TTruthDegradation kEndingDegradations[] = {
    {1, 0, 0, 0, 1}, {-1, 0, 0, 0, 2}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};

// The page of seed 40 + k worn in the k-th way.
inline TEndingTally TallyDegradedEndings(size_t k) {
  CTruthPage truth(300, static_cast<unsigned>(40 + k), 6, 630, ETruthContent::kEndings);
  truth.Degrade(kEndingDegradations[k]);
  const TEndingTally tally = TallyEndings(truth);
  ReportEndings("degradation " + std::to_string(k + 1), tally);
  return tally;
}

}  // namespace endings_truth
