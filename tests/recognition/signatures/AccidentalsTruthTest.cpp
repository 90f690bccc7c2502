// Accidentals in front of the drawn note heads of painted pages: every head
// the painter drew with a sign in front is handed to the accidental finder
// with the staves that stave detection found.

#include <gtest/gtest.h>

#include "recognition/signatures/AccidentalsTally.h"

namespace {

// Clean pages; the figures over more pages and degraded ones are the
// accuracy benchmark's.
TEST(AccidentalsTruth, SignsInFrontOfDrawnHeadsAreFoundWithTheirCodes) {
  TAccidentalTally tally;
  for (unsigned seed : {3u, 4u}) {
    const CTruthPage truth(300, seed);
    TAccidentalTally one;
    TallyAccidentals(truth, one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("clean", tally);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  EXPECT_LE(tally.invented * 100, tally.plain * 5);
}

TEST(AccidentalsTruth, ChordsGetEverySignWithItsCode) {
  TAccidentalTally tally;
  for (unsigned seed : {3u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kChords);
    TAccidentalTally one;
    TallyChordAccidentals(truth, one);
    AddAccidentals(tally, one);
  }
  ReportAccidentals("chords", tally);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  // A chord's head searches past its neighbours for its sign, and now and
  // then takes a neighbour's.
  EXPECT_LE(tally.invented * 100, tally.plain * 8);
}

}  // namespace
