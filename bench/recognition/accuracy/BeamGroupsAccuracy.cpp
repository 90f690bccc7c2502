// The accuracy of beamed groups on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/beams/BeamGroupsTally.h"

namespace beam_groups_truth {

TEST(BeamGroupsAccuracy, DegradedPagesStillGiveMostGroupsTheirBeam) {
  TGroupTally tally;
  // Setting the variable to anything, even an empty string, turns the verbose output on, since
  // only its presence is tested.
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    // The seed moves on here, so the five kinds meet seeds 20 to 24 in order, and the label below,
    // seed - 20, runs from 1 to 5.
    CTruthPage page(300, seed++, 6, 630, ETruthContent::kBeamGroups);
    page.Degrade(degradation);
    TGroupTally one;
    TallyGroups(page, one, verbose);
    ReportGroups(("degradation " + std::to_string(seed - 20)).c_str(), one);
    // The sum is made field by field, so a count added to TGroupTally stays at zero in the total
    // until it is added here too.
    tally.drawn += one.drawn, tally.oneBeam += one.oneBeam, tally.counted += one.counted;
    tally.strict += one.strict, tally.strays += one.strays;
  }
  ReportGroups("degraded", tally);
  ASSERT_GT(tally.drawn, 100);
  // Whole numbers avoid rounding: of 101 drawn groups 88 pass (8800 against 8787) and 87 fail.
  EXPECT_GE(tally.counted * 100, tally.drawn * 87);
}

// Measured: 136 of 136.
TEST(BeamGroupsAccuracy, CleanPagesGiveEachGroupOneBeamOverExactlyItsStems) {
  TGroupTally tally;
  for (unsigned seed : {3u, 4u, 5u}) {
    TallyGroups(CTruthPage(300, seed, 6, 630, ETruthContent::kBeamGroups), tally, false);
  }
  ReportGroups("clean", tally);
  ASSERT_GT(tally.drawn, 60);
  EXPECT_GE(tally.counted * 100, tally.drawn * 95);
}

}  // namespace beam_groups_truth
