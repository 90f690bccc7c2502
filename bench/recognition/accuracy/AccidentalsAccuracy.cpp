// The accuracy of the accidental search over drawn pages of notes and of
// chords, clean and degraded.

#include <gtest/gtest.h>

#include <string>

#include "recognition/signatures/AccidentalsTally.h"

namespace {

// The pages of four seeds are summed into one tally, so the limits bind the total and a weak page
// can be made up for by the others.
TEST(AccidentalsAccuracy, SignsInFrontOfDrawnHeadsAreFoundWithTheirCodes) {
  TAccidentalTally tally;
  for (unsigned seed : {3u, 4u, 5u, 6u}) {
    const CTruthPage truth(300, seed);
    TAccidentalTally one;
    TallyAccidentals(truth, one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("clean", tally);
  // With nothing drawn the share below would hold as 0 >= 0, so too small a sample ends the test
  // here.
  ASSERT_GT(tally.drawn, 40);
  // Multiplied out to avoid a rounding division: of 41 drawn signs 39 must be found, since 3800 <
  // 41 * 95 = 3895 <= 3900.
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  EXPECT_LE(tally.invented * 100, tally.plain * 5);
}

// Unlike the clean pages, these bound just the share found; invented signs are not checked.
TEST(AccidentalsAccuracy, DegradedPagesStillGiveMostSigns) {
  TAccidentalTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0.6, 6}, {-1, 0, 0, 0, 7}};
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++);
    truth.Degrade(degradation);
    TAccidentalTally one;
    TallyAccidentals(truth, one);
    // The seed was already stepped when the page was made, so the labels run from 1 to 6 while the
    // pages use seeds 20 to 25.
    ReportAccidentals(("degradation " + std::to_string(seed - 20)).c_str(), one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("degraded", tally);
  ASSERT_GT(tally.drawn, 60);
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

TEST(AccidentalsAccuracy, ChordsGetEverySignWithItsCode) {
  TAccidentalTally tally;
  for (unsigned seed : {3u, 4u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kChords);
    TAccidentalTally one;
    TallyChordAccidentals(truth, one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("chords", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  // A chord's head searches past its neighbours for its sign, and now and
  // then takes a neighbour's.
  EXPECT_LE(tally.invented * 100, tally.plain * 8);
}

// Each degradation meets a different chord page, seeds 30 to 33, so a change in the order of kinds
// also changes which page each one spoils.
TEST(AccidentalsAccuracy, DegradedChordsStillGetMostSigns) {
  TAccidentalTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {0, 0, 0.25, 0.6, 6}};
  unsigned seed = 30;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kChords);
    truth.Degrade(degradation);
    TAccidentalTally one;
    TallyChordAccidentals(truth, one);
    ReportAccidentals(("chords degradation " + std::to_string(seed - 30)).c_str(), one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("chords degraded", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

}  // namespace
