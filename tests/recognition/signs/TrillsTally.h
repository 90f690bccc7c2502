#pragma once
// Trills of drawn pages through the page's path, tallied over the pages of
// seeds 60 on; shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

struct TTrillTally {
  int drawn = 0;
  int right = 0;
  int found = 0;
  void Add(const THarnessScore& s) { drawn += s.drawn, right += s.right, found += s.found; }
};

inline TTrillTally TrillsOfPages(bool degrade, unsigned pages = 3) {
  TTrillTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 2000, 0, 0, 3}, {-1, 0, 0, 0, 4}};
  for (unsigned i = 0; i < pages; ++i) {
    CTruthPage truth(300, 60 + i, 6, 630, ETruthContent::kSigns);
    if (degrade) truth.Degrade(kinds[i]);
    const CRecognitionHarness harness(truth);
    tally.Add(harness.Score(ETruthKind::kTrill));
  }
  return tally;
}
