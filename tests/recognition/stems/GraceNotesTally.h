#pragma once
// Grace notes of drawn pages found by the page's steps, with the step of
// their heads, tallied over pages; shared by the recognition tests and the
// accuracy benchmark.

#include <gtest/gtest.h>

#include <string>

#include "support/RecognitionHarness.h"

struct TGraceTally {
  int drawn = 0;
  int right = 0;
  int found = 0;
};

inline void TallyGrace(const CTruthPage& truth, TGraceTally& tally) {
  const CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  const THarnessScore score = harness.Score(ETruthKind::kGraceNote);
  tally.drawn += score.drawn;
  tally.right += score.right;
  tally.found += score.found;
}

inline void ReportGrace(const char* name, const TGraceTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_grace",
                                  std::to_string(tally.right) + " of " + std::to_string(tally.drawn) + ", " +
                                      std::to_string(tally.found) + " found");
}
