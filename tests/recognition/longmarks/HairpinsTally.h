#pragma once
// Hairpins of drawn pages as the page score receives them: each drawn
// hairpin counts when a hairpin of its kind starts in the measure where it
// was drawn to start and ends in the measure where it was drawn to end.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "recognition/longmarks/SpanTruthPlaces.h"
#include "support/RecognitionHarness.h"

struct THairpinTally {
  int drawn = 0;
  int right = 0;
  int stored = 0;
  // Drawn and right by the drawn opening (two spaces, one and a half, one).
  int drawnOf[3] = {};
  int rightOf[3] = {};
  void Add(const THairpinTally& o) {
    drawn += o.drawn, right += o.right, stored += o.stored;
    for (int k = 0; k < 3; ++k) drawnOf[k] += o.drawnOf[k], rightOf[k] += o.rightOf[k];
  }
};

// The drawn opening of a hairpin from its box's height against the spacing.
inline int OpeningClass(const TTruthSymbol& drawn, int spacing) {
  const int height = drawn.box.bottom - drawn.box.top;
  return height * 4 > 7 * spacing ? 0 : height * 4 > 5 * spacing ? 1 : 2;
}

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

inline bool IsStoredHairpin(const CMeasureChunk* chunk, bool crescendo) {
  const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
  const auto* hairpin =
      marker && marker->IsStartOfSpan() ? dynamic_cast<const CHairpinChunkData*>(marker->GetSpan()) : nullptr;
  return hairpin && hairpin->GetEndMarker() &&
         hairpin->GetKind() == (crescendo ? CDynamicsChunkData::kCrescendo : CDynamicsChunkData::kDecrescendo);
}

inline THairpinTally TallyHairpins(const CTruthPage& truth) {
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
    const int k = OpeningClass(drawn, 2 * slack);
    ++tally.drawnOf[k];
    if (found) ++tally.right, ++tally.rightOf[k];
  }
  return tally;
}

inline void ReportHairpins(const std::string& what, const THairpinTally& t) {
  std::printf("[hairpins] %s: %d of %d right (%d stored); opening 2 spaces %d of %d, 1.5 %d of %d, 1 %d of %d\n",
              what.c_str(), t.right, t.drawn, t.stored, t.rightOf[0], t.drawnOf[0], t.rightOf[1], t.drawnOf[1],
              t.rightOf[2], t.drawnOf[2]);
}

inline THairpinTally CleanHairpinPages(ETruthContent content = ETruthContent::kHairpins) {
  THairpinTally tally;
  for (unsigned seed : {1u, 2u}) tally.Add(TallyHairpins(CTruthPage(300, seed, 6, 630, content)));
  ReportHairpins("clean", tally);
  return tally;
}

// Pages of seeds from firstSeed on, each degraded with the next of kinds.
inline THairpinTally DegradedHairpinPages(const std::vector<TTruthDegradation>& kinds,
                                          ETruthContent content = ETruthContent::kHairpins, unsigned firstSeed = 40) {
  THairpinTally tally;
  unsigned seed = firstSeed;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, content);
    truth.Degrade(degradation);
    const THairpinTally page = TallyHairpins(truth);
    ReportHairpins("stroke " + std::to_string(degradation.strokeDelta) + " speckles " +
                       std::to_string(degradation.speckles) + " turn " + std::to_string(degradation.degrees),
                   page);
    tally.Add(page);
  }
  ReportHairpins("degraded", tally);
  return tally;
}

