// The filled heads of drawn pages, sought beside the stems the painter drew
// on the staves the page's steps found: first the head finder over the
// stem's step rows, then the step search with the stem-note nets confirming
// what it offers and probing the free steps.
//
// At 300 dpi the painter leaves some heads of beamed groups a white column
// away from their one-pixel stem. The finder wants ink right beside the stem
// and passes such a head by, as it passes by a blot that merely lies near a
// stem; those heads are counted apart.

#include <gtest/gtest.h>

#include "recognition/stems/HeadsTally.h"

namespace heads_truth {

TEST(HeadsTruth, FilledHeadsAreFoundBesideTheirStems) {
  THeadTally tally;
  for (ETruthContent content : {ETruthContent::kMusic, ETruthContent::kBeams, ETruthContent::kChords}) {
    tally.Add(TallyHeads(CTruthPage(300, 3, 6, 630, content)));
  }
  ReportHeads("clean", tally);
  ASSERT_GT(tally.touching, 100);
  EXPECT_GE(tally.touchingFound * 100, tally.touching * 95);
}

}  // namespace heads_truth
