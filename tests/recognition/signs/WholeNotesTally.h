#pragma once
// Whole notes of drawn pages through the page's path: the signs pass's
// whole-note scan finds them and the late stems put them into their staves
// as stemless chords at their steps.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>

#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace whole_notes_truth {

struct TWholeTally {
  int drawn = 0;
  int right = 0;
  int held = 0;  // stemless heads the staves hold
};

inline bool Meets(const RECT& r, const TInkBox& box) {
  return r.left <= box.right && r.right >= box.left && r.top <= box.bottom && r.bottom >= box.top;
}

inline void TallyWholeNotes(const CTruthPage& truth, TWholeTally& tally) {
  const CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    for (int n = 0; n < page.GetStaveCount(); ++n) {
      const CLocStave& stave = *page.GetStave(n);
      for (int i = 0; i < stave.GetStemCount(); ++i) {
        if (stave.GetStem(i)->stemless) tally.held += stave.GetStem(i)->noteCount;
      }
    }
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kNoteHead || s.code != 2) continue;
      ++tally.drawn;
      const CLocStave* stave = page.GetStave(s.stave);
      bool found = false;
      for (int i = 0; stave && i < stave->GetStemCount() && !found; ++i) {
        const CLocStem& stem = *stave->GetStem(i);
        for (int h = 0; stem.stemless && h < stem.noteCount && !found; ++h) {
          found = stem.GetNote(h)->step == 128 + s.step && Meets(stem.GetNote(h)->rect, s.box);
        }
      }
      tally.right += found;
    }
  });
}

// The ways of wear of the degraded pages of seconds, from seed 8 on.
inline const TTruthDegradation kSecondsDegradations[] = {{1, 0, 0, 0, 1}, {0, 2000, 0, 0, 3}, {-1, 0, 0, 0, 4}};

// The page of seconds of seed 8 + k worn in the k-th way.
inline void TallyDegradedSeconds(size_t k, TWholeTally& tally) {
  CTruthPage truth(300, static_cast<unsigned>(8 + k), 6, 630, ETruthContent::kWholeNoteSeconds);
  truth.Degrade(kSecondsDegradations[k]);
  TWholeTally one;
  TallyWholeNotes(truth, one);
  std::printf("seconds degradation %zu: %d of %d drawn whole notes at their steps, %d stemless heads held\n", k + 1,
              one.right, one.drawn, one.held);
  tally.drawn += one.drawn, tally.right += one.right, tally.held += one.held;
}

}  // namespace whole_notes_truth
