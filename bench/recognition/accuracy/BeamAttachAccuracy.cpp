// The accuracy of stems ending at their beam on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/beams/BeamAttachTally.h"

namespace beam_attach_truth {

TEST(BeamAttachAccuracy, DegradedPagesStillEndMostStemsAtTheirBeam) {
  TBeamTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  // As for the stems: thickened, speckled and turned scans.
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kBeams);
    truth.Degrade(degradation);
    TBeamTally one;
    Tally(truth, one, verbose);
    Report(("degradation " + std::to_string(seed - 20)).c_str(), one);
    tally.drawn += one.drawn, tally.held += one.held, tally.traced += one.traced, tally.attached += one.attached;
  }
  Report("degraded", tally);
  ASSERT_GT(tally.held, 200);
  // Measured 89.5 in 100 over these pages (100 in 100 clean) with the beams
  // the beam manager attaches: it takes the attached thickness two thirds
  // from the stave's mean beam thickness, which the thickened page raises,
  // so stems there end up to three rows past their drawn end (97 in 100
  // when each stem took the line traced at its own end).
  EXPECT_GE(tally.attached * 100, tally.held * 88);
}

// Measured: 285 of 285.
TEST(BeamAttachAccuracy, CleanPagesEndTheStemsAtTheirBeam) {
  TBeamTally tally;
  for (unsigned seed : {3u, 4u, 5u}) Tally(CTruthPage(300, seed, 6, 630, ETruthContent::kBeams), tally, false);
  Report("clean", tally);
  ASSERT_GT(tally.held, 100);
  EXPECT_GE(tally.attached * 100, tally.held * 95);
}

}  // namespace beam_attach_truth
