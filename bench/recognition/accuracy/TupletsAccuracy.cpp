// The accuracy of triplets over their notes on drawn pages, clean and
// degraded.

#include <gtest/gtest.h>

#include "recognition/longmarks/TupletsTally.h"

namespace tuplets_truth {

TEST(TupletsAccuracy, TripletsOfCleanPagesReachThePageScoreOverTheirNotes) {
  TTupletTally tally;
  for (unsigned seed : {1u, 2u}) tally.Add(TallyTuplets(CTruthPage(300, seed, 6, 630, ETruthContent::kTuplets)));
  ReportTuplets("clean", tally);
  // With nothing drawn both checks below would compare 0 with 0 and pass, so this floor has to
  // come first.
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  // Triplets stored beyond the right ones may reach a tenth of those drawn: with 40 drawn, 4 pass
  // (40 <= 40) and 5 fail.
  EXPECT_LE((tally.stored - tally.right) * 10, tally.drawn) << tally.stored << " stored";
}

TEST(TupletsAccuracy, TripletsOfDegradedPagesReachThePageScoreOverTheirNotes) {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TTupletTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    // Seeds 40 to 43 give each wear a page of its own; inserting a row shifts the page under every
    // later one.
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kTuplets);
    truth.Degrade(degradation);
    tally.Add(TallyTuplets(truth));
  }
  ReportTuplets("degraded", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
  EXPECT_LE((tally.stored - tally.right) * 10, tally.drawn) << tally.stored << " stored";
}

}  // namespace tuplets_truth
