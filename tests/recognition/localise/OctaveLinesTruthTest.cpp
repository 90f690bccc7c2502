// Octave lines of drawn pages as the page score receives them: each drawn
// line counts when an octave span of its direction (above the staff or
// below it) starts in the measure where it was drawn to start and ends in
// the measure where it was drawn to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "notation/All8ChunkData.h"
#include "notation/LongChunkEnd.h"
#include "recognition/recognisers/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

namespace {

struct TOctaveSpanTally {
  int drawn = 0;
  int right = 0;
  int stored = 0;
  void Add(const TOctaveSpanTally& o) { drawn += o.drawn, right += o.right, stored += o.stored; }
};

const CAll8ChunkData* StartedOctaveSpan(const CMeasureChunk* chunk) {
  const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
  const auto* line = marker && marker->IsStartOfSpan() ? dynamic_cast<const CAll8ChunkData*>(marker->GetSpan()) : nullptr;
  return line && line->GetEndMarker() ? line : nullptr;
}

// The measures of stave within slack of page x.
std::vector<const CMeasure*> OctaveMeasuresNear(const std::vector<std::vector<TPageMeasure>>& measures, int stave,
                                                int x, int slack) {
  std::vector<const CMeasure*> near;
  for (int dx : {-slack, 0, slack}) {
    const TPageMeasure* m = MeasureAtX(measures, stave, x + dx);
    if (m && std::find(near.begin(), near.end(), m->measure) == near.end()) near.push_back(m->measure);
  }
  return near;
}

TOctaveSpanTally TallyOctaveSpans(const CTruthPage& truth) {
  TOctaveSpanTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  for (const CMeasureChunk* chunk : harness.Stored()) tally.stored += StartedOctaveSpan(chunk) ? 1 : 0;
  const auto measures = PageMeasures(harness.Builder(), truth.Dpi());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kOctaveLine) continue;
    ++tally.drawn;
    const int S = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
    const int32_t kind = drawn.code > 0 ? CAll8ChunkData::kOttavaAlta : CAll8ChunkData::kOttavaBassa;
    // The line's end is told a spacing short of its hook.
    const auto starts = OctaveMeasuresNear(measures, drawn.stave, drawn.box.left, S);
    const auto ends = OctaveMeasuresNear(measures, drawn.stave, drawn.box.right - S, 2 * S);
    bool found = false;
    for (const CMeasure* start : starts) {
      for (const CMeasureChunk* chunk : start->GetChunks()) {
        const CAll8ChunkData* line = StartedOctaveSpan(chunk);
        if (!line || line->GetKind() != kind) continue;
        found = found || std::find(ends.begin(), ends.end(), line->GetEndMarker()->GetMeasure()) != ends.end();
      }
    }
    tally.right += found ? 1 : 0;
  }
  return tally;
}

TEST(OctaveLinesTruth, OctaveLinesReachThePageScoreAboveOrBelowWithTheirExtent) {
  TOctaveSpanTally clean, degraded;
  for (unsigned seed : {61u, 62u, 63u}) {
    clean.Add(TallyOctaveSpans(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines)));
  }
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}};
  unsigned seed = 70;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kOctaveLines);
    truth.Degrade(degradation);
    degraded.Add(TallyOctaveSpans(truth));
  }
  std::printf("[octave spans] clean %d of %d (%d stored), degraded %d of %d (%d stored)\n", clean.right, clean.drawn,
              clean.stored, degraded.right, degraded.drawn, degraded.stored);
  ASSERT_GE(clean.drawn, 12);
  EXPECT_GE(clean.right * 100, clean.drawn * 90);
  EXPECT_LE(clean.stored, clean.drawn);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82);
}

}  // namespace
