// Endings of drawn pages as the page score receives them: each drawn
// ending counts when the barline it starts at carries its passes and, for
// a closed one, the barline it ends at closes it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "recognition/recognisers/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

namespace {

struct TEndingTally {
  int drawn = 0;
  int right = 0;
  void Add(const TEndingTally& o) { drawn += o.drawn, right += o.right; }
};

TEndingTally TallyEndings(const CTruthPage& truth) {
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

void ReportEndings(const std::string& what, const TEndingTally& t) {
  std::printf("[endings] %s: %d of %d right\n", what.c_str(), t.right, t.drawn);
}

TEST(EndingsTruth, EndingsOfDrawnPagesReachThePageScoreWithTheirPasses) {
  TEndingTally tally;
  for (unsigned seed : {1u, 2u, 3u}) tally.Add(TallyEndings(CTruthPage(300, seed, 6, 630, ETruthContent::kEndings)));
  ReportEndings("clean", tally);
  ASSERT_GT(tally.drawn, 25);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

TEST(EndingsTruth, EndingsOfDegradedPagesReachThePageScoreWithTheirPasses) {
  const TTruthDegradation kinds[] = {
      {1, 0, 0, 0, 1}, {-1, 0, 0, 0, 2}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TEndingTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kEndings);
    truth.Degrade(degradation);
    tally.Add(TallyEndings(truth));
  }
  ReportEndings("degraded", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

}  // namespace
