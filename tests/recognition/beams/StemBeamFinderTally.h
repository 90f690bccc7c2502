#pragma once
// The beam segments found from ink densities at the stems of drawn pages:
// the stems of beamed groups get one at their beamed end, and stems drawn
// without a beam get none.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "recognition/beams/BeamAnalysisSegment.h"
#include "recognition/beams/StemBeamFinder.h"
#include "support/RecognitionHarness.h"

namespace stem_beam_truth {

struct TSegmentTally {
  int beamed = 0;  // held stems of beamed groups
  int found = 0;   // with a segment at the beamed end reaching its row
  int single = 0;  // held stems drawn without a beam
  int stray = 0;   // of those, given a segment
};

// 0 for a stem pointing up (its head below it), 1 for one pointing down.
inline int BeamedEndOfStem(const CTruthPage& truth, const TTruthSymbol& stem) {
  for (const TTruthSymbol& head : truth.Symbols()) {
    if (head.kind != ETruthKind::kNoteHead || head.stave != stem.stave) continue;
    if (head.box.left > stem.box.right + 1 || head.box.right < stem.box.left - 1) continue;
    if (head.box.bottom < stem.box.top || head.box.top > stem.box.bottom) continue;
    return head.box.top + head.box.bottom > stem.box.top + stem.box.bottom ? 0 : 1;
  }
  return -1;
}

inline int StemFarRow(const TTruthSymbol& stem, int end) { return end == 0 ? stem.box.top : stem.box.bottom + 1; }

// A stem of a beamed group has a neighbour three spacings away pointing the
// same way and ending on the same row.
inline bool IsInBeamedGroup(const CTruthPage& truth, const TTruthSymbol& stem, int end) {
  const int spacing = truth.Staves()[static_cast<size_t>(stem.stave)].spacing;
  for (const TTruthSymbol& other : truth.Symbols()) {
    if (&other == &stem || other.kind != ETruthKind::kStem || other.stave != stem.stave) continue;
    if (std::abs(std::abs(other.box.left - stem.box.left) - 3 * spacing) > spacing / 3) continue;
    if (BeamedEndOfStem(truth, other) == end && std::abs(StemFarRow(other, end) - StemFarRow(stem, end)) <= 1)
      return true;
  }
  return false;
}

inline void TallySegments(const CTruthPage& truth, TSegmentTally& tally) {
  const auto inspect = [&truth, &tally](TPageState&, CLocPage& page) {
    for (const TTruthSymbol& drawn : truth.Symbols()) {
      if (drawn.kind != ETruthKind::kStem) continue;
      const int end = BeamedEndOfStem(truth, drawn);
      if (end < 0) continue;
      CLocStave* stave = page.GetStave(drawn.stave);
      if (!stave) continue;
      const CLocStem* held = nullptr;
      for (int i = 0; i < stave->GetStemCount(); ++i) {
        const RECT& r = stave->GetStem(i)->stemRect;
        if (std::abs(r.left - drawn.box.left) <= 2 && r.top < drawn.box.bottom && r.bottom > drawn.box.top) {
          held = stave->GetStem(i);
        }
      }
      if (!held) continue;
      TBeamAnalysisSegment upper, lower;
      TStemBeamFinder(held->stemRect, &stave->GetParams(), &page).FindBeamSegments(upper, lower);
      const TBeamAnalysisSegment& atEnd = end == 0 ? upper : lower;
      const int spacing = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
      if (!IsInBeamedGroup(truth, drawn, end)) {
        // A drawn flag beside a stem end may pass for a short beam only
        // when it is longer than two spacings, which the painter's are not.
        ++tally.single;
        tally.stray += !upper.IsEmpty() || !lower.IsEmpty();
        continue;
      }
      ++tally.beamed;
      if (atEnd.IsEmpty()) continue;
      // The band's outer edge at the stem is the stem's drawn end.
      const int centre = (held->stemRect.left + held->stemRect.right) / 2;
      const int top = SegmentYAt(atEnd.segment, centre);
      const int edge = end == 0 ? top : top + atEnd.segment.thickness;
      tally.found += 2 * std::abs(edge - StemFarRow(drawn, end)) <= spacing;
    }
  };
  const CRecognitionHarness harness(truth, inspect, "stem beams");
  ASSERT_TRUE(harness.StepsRan());
}

inline void ReportSegments(const char* name, const TSegmentTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_found",
                                  std::to_string(tally.found) + " of " + std::to_string(tally.beamed));
  std::printf("%s: %d of %d beamed stems with a segment at their beamed end; %d of %d single stems with one\n", name,
              tally.found, tally.beamed, tally.stray, tally.single);
}

}  // namespace stem_beam_truth
