#pragma once
// The stems of drawn pages as the localiser page's steps leave them in the
// staves' tables, scored against the stems the painter drew.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/RecognitionHarness.h"

namespace stems_truth {

struct TStemTally {
  int drawn = 0;
  int found = 0;
  int held = 0;
  int stray = 0;  // held stems that are no drawn stem
  // Of those, the upright strokes of other symbols (barlines, accidentals,
  // flags, the clef, figures, rests), which the note pass drops as headless
  // stems.
  int otherStrokes = 0;
};

inline bool Overlaps(const RECT& held, const TInkBox& box) {
  return held.left <= box.right && held.right > box.left && held.top <= box.bottom && held.bottom > box.top;
}

inline bool IsDrawnStem(const RECT& held, const TTruthSymbol& drawn, int spacing) {
  return std::abs(held.left - drawn.box.left) <= 2 && 2 * std::abs(held.top - drawn.box.top) <= spacing &&
         2 * std::abs(held.bottom - 1 - drawn.box.bottom) <= spacing;
}

inline void Tally(const CTruthPage& truth, TStemTally& tally) {
  const CRecognitionHarness harness(truth, {}, "note pass");
  ASSERT_TRUE(harness.StepsRan());
  ASSERT_EQ(harness.Staves().size(), truth.Staves().size());
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kStem) continue;
    ++tally.drawn;
    const TFoundStave& stave = harness.Staves()[static_cast<size_t>(symbol.stave)];
    const int spacing = truth.Staves()[static_cast<size_t>(symbol.stave)].spacing;
    for (const RECT& held : stave.stems) {
      if (IsDrawnStem(held, symbol, spacing)) {
        ++tally.found;
        break;
      }
    }
  }
  for (const TFoundStave& stave : harness.Staves()) {
    const int spacing = truth.Staves()[static_cast<size_t>(stave.number)].spacing;
    for (size_t i = 0; i < stave.stems.size(); ++i) {
      // Whole notes stand in the stem table as chords without a stem.
      if (i < stave.stemRecords.size() && stave.stemRecords[i].stemless) continue;
      const RECT& held = stave.stems[i];
      ++tally.held;
      bool drawn = false, other = false;
      for (const TTruthSymbol& symbol : truth.Symbols()) {
        const bool stem = symbol.kind == ETruthKind::kStem;
        drawn = drawn || (stem && symbol.stave == stave.number && IsDrawnStem(held, symbol, spacing));
        // A stroke of a stem's flags lies in the stem's box; a barline runs
        // through every stave of the system, its box only round its own.
        const bool barline = symbol.kind == ETruthKind::kBarline && held.left <= symbol.box.right &&
                             held.right > symbol.box.left;
        other = other || barline || (symbol.kind != ETruthKind::kNoteHead && Overlaps(held, symbol.box));
      }
      tally.stray += !drawn;
      tally.otherStrokes += !drawn && other;
    }
  }
}

inline void Report(const char* name, const TStemTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_found",
                                  std::to_string(tally.found) + " of " + std::to_string(tally.drawn));
  ::testing::Test::RecordProperty(std::string(name) + "_stray",
                                  std::to_string(tally.stray) + " of " + std::to_string(tally.held));
  std::printf("%s: %d of %d drawn stems held; %d of %d held stems are none, %d of them strokes of other symbols\n",
              name, tally.found, tally.drawn, tally.stray, tally.held, tally.otherStrokes);
}

}  // namespace stems_truth
