#pragma once
// Drawn pages of beamed groups: the stems the localiser page holds carry the
// beam traced from their beamed end, and a beam attached from that line
// makes each stem end at its beam.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "images/library/ImageFiles.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"

#include "support/RecognitionHarness.h"

namespace beam_attach_truth {

struct TBeamTally {
  int drawn = 0;  // drawn stems of beamed groups
  int held = 0;   // of those, held by their stave
  int traced = 0;  // held with a valid line at the beamed end
  int attached = 0;  // the line attached ends the stem at its beam
};

// 0 for a stem pointing up (its head below it), 1 for one pointing down.
inline int BeamedEndOf(const CTruthPage& truth, const TTruthSymbol& stem) {
  for (const TTruthSymbol& head : truth.Symbols()) {
    if (head.kind != ETruthKind::kNoteHead || head.stave != stem.stave) continue;
    if (head.box.left > stem.box.right + 1 || head.box.right < stem.box.left - 1) continue;
    if (head.box.bottom < stem.box.top || head.box.top > stem.box.bottom) continue;
    return head.box.top + head.box.bottom > stem.box.top + stem.box.bottom ? 0 : 1;
  }
  return -1;
}

inline int FarRow(const TTruthSymbol& stem, int end) { return end == 0 ? stem.box.top : stem.box.bottom + 1; }

// A stem of a beamed group has a neighbour three spacings away, pointing
// the same way and ending on the same row.
inline bool IsBeamed(const CTruthPage& truth, const TTruthSymbol& stem, int end) {
  const int spacing = truth.Staves()[static_cast<size_t>(stem.stave)].spacing;
  for (const TTruthSymbol& other : truth.Symbols()) {
    if (&other == &stem || other.kind != ETruthKind::kStem || other.stave != stem.stave) continue;
    if (std::abs(std::abs(other.box.left - stem.box.left) - 3 * spacing) > spacing / 3) continue;
    if (BeamedEndOf(truth, other) == end && std::abs(FarRow(other, end) - FarRow(stem, end)) <= 1) return true;
  }
  return false;
}

inline void Tally(const CTruthPage& truth, TBeamTally& tally, bool verbose) {
  const CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kStem) continue;
    const int end = BeamedEndOf(truth, drawn);
    if (end < 0 || !IsBeamed(truth, drawn, end)) continue;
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
      if (verbose) std::printf("  untraced stem at %d,%d end %d\n", drawn.box.left, FarRow(drawn, end), end);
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
    if (ok && std::abs(stemEnd - FarRow(drawn, end)) <= slack && std::abs(endY - FarRow(drawn, end)) <= slack) {
      ++tally.attached;
    } else if (verbose) {
      std::printf("  stem at %d: drawn end %d, held end %d, line %d,%d-%d,%d t %d, attached %d\n", drawn.box.left,
                  FarRow(drawn, end), stemEnd, line.x0, line.y0, line.x1, line.y1, line.thickness, ok);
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
