#pragma once
// Drawn pages of beamed groups: the stems the localiser page holds carry the
// beam traced from their beamed end, and a beam attached from that line
// makes each stem end at its beam.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "images/library/ImageFiles.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"

#include "recognition/beams/StemBeamFinderTally.h"
#include "support/RecognitionHarness.h"

namespace beam_attach_truth {

// Which end of a drawn stem its beam is at, shared with the stem-beam finder's pages.
using stem_beam_truth::BeamedEndOfStem;
using stem_beam_truth::IsInBeamedGroup;
using stem_beam_truth::StemFarRow;

struct TBeamTally {
  int drawn = 0;  // drawn stems of beamed groups
  int held = 0;   // of those, held by their stave
  int traced = 0;  // held with a valid line at the beamed end
  int attached = 0;  // the line attached ends the stem at its beam
};

// The stems as the stem steps leave them, when lastStage names the last of
// them; the whole way otherwise.
inline void Tally(const CTruthPage& truth, TBeamTally& tally, bool verbose, std::string_view lastStage = {}) {
  const CRecognitionHarness harness(truth, {}, lastStage);
  ASSERT_TRUE(harness.StepsRan());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kStem) continue;
    const int end = BeamedEndOfStem(truth, drawn);
    if (end < 0 || !IsInBeamedGroup(truth, drawn, end)) continue;
    ++tally.drawn;
    const TFoundStave& stave = harness.Staves()[static_cast<size_t>(drawn.stave)];
    const int spacing = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
    const CLocStem* held = nullptr;
    for (const CLocStem& stem : stave.stemRecords) {
      const RECT& r = stem.stemRect;
      if (std::abs(r.left - drawn.box.left) <= 2 && r.top < drawn.box.bottom && r.bottom > drawn.box.top) held = &stem;
    }
    if (!held) continue;
    ++tally.held;
    const TLocBeamLine& line = held->endSegment[static_cast<size_t>(end)];
    if (!line.valid) {
      if (verbose) std::printf("  untraced stem at %d,%d end %d\n", drawn.box.left, StemFarRow(drawn, end), end);
      continue;
    }
    ++tally.traced;
    // The beam as the beam manager attached it; a stem it left without
    // one takes the line traced at its end: its top row at the stem.
    CLocStem attached = *held;
    const TLocStemEnd& info = held->endInfo[static_cast<size_t>(end)];
    int ok = info.leftBeams > 0 || info.rightBeams > 0;
    if (!ok) {
      const int centre = (held->stemRect.left + held->stemRect.right) / 2;
      ok = attached.SetEndBeam(line.GetYAt(centre), line.x0, line.x1, line.thickness, line.slope, end);
    }
    const int stemEnd = end == 0 ? attached.stemRect.top : attached.stemRect.bottom;
    // Where the beams meet the stem: at the stem's drawn end.
    const int endY = attached.endInfo[static_cast<size_t>(end)].endY;
    const int slack = std::max(2, spacing / 8);
    if (ok && std::abs(stemEnd - StemFarRow(drawn, end)) <= slack && std::abs(endY - StemFarRow(drawn, end)) <= slack) {
      ++tally.attached;
    } else if (verbose) {
      std::printf("  stem at %d: drawn end %d, held end %d, line %d,%d-%d,%d t %d, attached %d\n", drawn.box.left,
                  StemFarRow(drawn, end), stemEnd, line.x0, line.y0, line.x1, line.y1, line.thickness, ok);
    }
  }
}

inline void Report(const char* name, const TBeamTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_attached",
                                  std::to_string(tally.attached) + " of " + std::to_string(tally.held));
  std::printf("%s: %d drawn beamed stems, %d held, %d traced at the beamed end, %d end at their beam\n", name,
              tally.drawn, tally.held, tally.traced, tally.attached);
}

}  // namespace beam_attach_truth
