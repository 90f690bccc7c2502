// Hairpins of drawn pages as the page score receives them: each drawn
// hairpin counts when a hairpin of its kind starts in the measure where it
// was drawn to start and ends in the measure where it was drawn to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "recognition/recognisers/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

namespace {

struct THairpinTally {
  int drawn = 0;
  int right = 0;
  int stored = 0;
  void Add(const THairpinTally& o) { drawn += o.drawn, right += o.right, stored += o.stored; }
};

// The measures where an end drawn at x may have been stored: its own, and
// its neighbour when x lies within a few pixels of their barline.
std::vector<const CMeasure*> MeasuresNear(const std::vector<std::vector<TPageMeasure>>& measures, int stave, int x,
                                          int slack) {
  std::vector<const CMeasure*> near;
  for (int dx : {-slack, 0, slack}) {
    const TPageMeasure* m = MeasureAtX(measures, stave, x + dx);
    if (m && std::find(near.begin(), near.end(), m->measure) == near.end()) near.push_back(m->measure);
  }
  return near;
}

bool IsStoredHairpin(const CMeasureChunk* chunk, bool crescendo) {
  const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
  const auto* hairpin =
      marker && marker->IsStartOfSpan() ? dynamic_cast<const CHairpinChunkData*>(marker->GetSpan()) : nullptr;
  return hairpin && hairpin->GetEndMarker() &&
         hairpin->GetKind() == (crescendo ? CDynamicsChunkData::kCrescendo : CDynamicsChunkData::kDecrescendo);
}

THairpinTally TallyHairpins(const CTruthPage& truth) {
  THairpinTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  for (const CMeasureChunk* chunk : harness.Stored()) {
    tally.stored += IsStoredHairpin(chunk, true) || IsStoredHairpin(chunk, false) ? 1 : 0;
  }
  const auto measures = PageMeasures(harness.Builder(), truth.Dpi());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kHairpin) continue;
    ++tally.drawn;
    const int slack = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing / 2;
    const auto starts = MeasuresNear(measures, drawn.stave, drawn.box.left, slack);
    const auto ends = MeasuresNear(measures, drawn.stave, drawn.box.right, slack);
    bool found = false;
    for (const CMeasure* start : starts) {
      for (const CMeasureChunk* chunk : start->GetChunks()) {
        if (!IsStoredHairpin(chunk, drawn.code == 1)) continue;
        const CLongChunkEnd* end = static_cast<const CLongChunkEnd*>(chunk)->GetSpan()->GetEndMarker();
        found = found || std::find(ends.begin(), ends.end(), end->GetMeasure()) != ends.end();
      }
    }
    if (found) ++tally.right;
  }
  return tally;
}

void ReportHairpins(const std::string& what, const THairpinTally& t) {
  std::printf("[hairpins] %s: %d of %d right (%d stored)\n", what.c_str(), t.right, t.drawn, t.stored);
}

TEST(HairpinsTruth, HairpinsOfDrawnPagesReachThePageScoreWithTheirKindAndExtent) {
  THairpinTally tally;
  for (unsigned seed : {1u, 2u}) tally.Add(TallyHairpins(CTruthPage(300, seed, 6, 630, ETruthContent::kHairpins)));
  ReportHairpins("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  // Nothing else on the page is taken for a hairpin, and none is stored twice.
  EXPECT_LE(tally.stored, tally.drawn);
}

TEST(HairpinsTruth, HairpinsOfDegradedPagesReachThePageScoreWithTheirKindAndExtent) {
  const TTruthDegradation kinds[] = {
      {1, 0, 0, 0, 1}, {-1, 0, 0, 0, 2}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  THairpinTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kHairpins);
    truth.Degrade(degradation);
    tally.Add(TallyHairpins(truth));
  }
  ReportHairpins("degraded", tally);
  ASSERT_GT(tally.drawn, 50);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

}  // namespace
