// Triplets of drawn pages as the page score receives them: each drawn
// triplet counts when a tuplet of 3 of the page score, on the drawn side of
// the notes, holds the chords from its first head to its last.

#include <gtest/gtest.h>

#include "recognition/longmarks/TupletsTally.h"

namespace tuplets_truth {

// One page the whole way, as a user's page goes; both clean pages and the
// degraded ones are the accuracy benchmark's.
TEST(TupletsTruth, TripletsOfDrawnPagesReachThePageScoreOverTheirNotes) {
  const TTupletTally tally = TallyTuplets(CTruthPage(300, 1, 6, 630, ETruthContent::kTuplets));
  ReportTuplets("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  // Few tuplets where none was drawn.
  EXPECT_LE((tally.stored - tally.right) * 10, tally.drawn) << tally.stored << " stored";
}

}  // namespace tuplets_truth
