// Triplets of drawn pages as the page score receives them: each drawn
// triplet counts when a tuplet of 3 of the page score, on the drawn side of
// the notes, holds the chords from its first head to its last.

#include <gtest/gtest.h>

#include "recognition/recognisers/TupletsTally.h"

namespace tuplets_truth {

TEST(TupletsTruth, TripletsOfDrawnPagesReachThePageScoreOverTheirNotes) {
  TTupletTally tally;
  for (unsigned seed : {1u, 2u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kTuplets);
    tally.Add(TallyTuplets(truth));
  }
  ReportTuplets("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  // Few tuplets where none was drawn.
  EXPECT_LE((tally.stored - tally.right) * 10, tally.drawn) << tally.stored << " stored";
}

}  // namespace tuplets_truth
