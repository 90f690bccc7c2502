#pragma once
// Octave lines of drawn pages as the page score receives them: each drawn
// line counts when an octave span of its direction (above the staff or
// below it) starts in the measure where it was drawn to start and ends in
// the measure where it was drawn to end.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "notation/All8ChunkData.h"
#include "notation/LongChunkEnd.h"
#include "recognition/longmarks/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

namespace octave_spans_truth {


struct TOctaveSpanTally {
  int drawn = 0;
  int right = 0;
  int stored = 0;
  void Add(const TOctaveSpanTally& o) { drawn += o.drawn, right += o.right, stored += o.stored; }
};

inline const CAll8ChunkData* StartedOctaveSpan(const CMeasureChunk* chunk) {
  const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
  const auto* line = marker && marker->IsStartOfSpan() ? dynamic_cast<const CAll8ChunkData*>(marker->GetSpan()) : nullptr;
  return line && line->GetEndMarker() ? line : nullptr;
}

// The measures of stave within slack of page x.
inline std::vector<const CMeasure*> OctaveMeasuresNear(const std::vector<std::vector<TPageMeasure>>& measures, int stave,
                                                int x, int slack) {
  std::vector<const CMeasure*> near;
  for (int dx : {-slack, 0, slack}) {
    const TPageMeasure* m = MeasureAtX(measures, stave, x + dx);
    if (m && std::find(near.begin(), near.end(), m->measure) == near.end()) near.push_back(m->measure);
  }
  return near;
}

inline TOctaveSpanTally TallyOctaveSpans(const CTruthPage& truth) {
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

inline void ReportOctaveSpans(const std::string& what, const TOctaveSpanTally& t) {
  std::printf("[octave spans] %s: %d of %d (%d stored)\n", what.c_str(), t.right, t.drawn, t.stored);
}

// The ways of wear of the degraded pages, from seed 70 on.
inline const TTruthDegradation kOctaveDegradations[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}};

// The page of seed 70 + k worn in the k-th way.
inline TOctaveSpanTally TallyDegradedOctaveSpans(size_t k) {
  CTruthPage truth(300, static_cast<unsigned>(70 + k), 6, 630, ETruthContent::kOctaveLines);
  truth.Degrade(kOctaveDegradations[k]);
  const TOctaveSpanTally tally = TallyOctaveSpans(truth);
  ReportOctaveSpans("degradation " + std::to_string(k + 1), tally);
  return tally;
}

}  // namespace octave_spans_truth
