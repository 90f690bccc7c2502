// The stems of drawn pages as the localiser page's steps leave them in the
// staves' tables, scored against the stems the painter drew.

#include <gtest/gtest.h>

#include "recognition/stems/StemsTally.h"

namespace stems_truth {

TEST(StemsTruth, EveryStaveHoldsTheStemsDrawnOnIt) {
  TStemTally tally;
  Tally(CTruthPage(300, 3), tally);
  Tally(CTruthPage(300, 3, 6, 630, ETruthContent::kBeams), tally);
  Report("clean", tally);
  ASSERT_GT(tally.drawn, 100);
  // The note pass keeps a flagged stem whose flags the next head's
  // accidental search took (measured 430 of 431).
  EXPECT_GE(tally.found * 100, tally.drawn * 97);
  // Apart from the strokes of other symbols, every held stem is a drawn one.
  EXPECT_LE((tally.stray - tally.otherStrokes) * 100, tally.held * 2);
}

}  // namespace stems_truth
