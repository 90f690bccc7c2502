// The accuracy of the heads of drawn stems on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/stems/StemHeadsTally.h"

namespace stem_heads_truth {

TEST(StemHeadsAccuracy, DegradedPagesStillGiveMostHeads) {
  THeadsTally tally;
  // Each row gives thickening in pixels, speckle, turn in degrees, blur and the wear's own seed;
  // none thins or blurs, which would erase one-pixel stems.
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}, {1, 1000, 0.2, 0, 7}};
  unsigned seed = 10;
  for (const TTruthDegradation& degradation : kinds) {
    // Seeds 10 to 15 alternate the content, chords on even and beams on odd, so reordering the
    // rows changes which wear meets which.
    CTruthPage truth(300, seed, 6, 630, seed % 2 ? ETruthContent::kBeams : ETruthContent::kChords);
    ++seed;
    truth.Degrade(degradation);
    const THeadsTally one = TallyPage(truth);
    Report("degradation " + std::to_string(seed - 10), one);
    tally.Add(one);
  }
  Report("degraded", tally);
  ASSERT_GT(tally.drawn, 200);
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

TEST(StemHeadsAccuracy, CleanPagesGiveTheHeadsOfTheirStems) {
  const THeadsTally tally = TallyClean({3, 4});
  Report("clean", tally);
  ASSERT_GT(tally.drawn, 200);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  ASSERT_GT(tally.held, 200);
  // Extra heads are weighed against those held, not drawn: with 300 held, 9 extra pass (900 <=
  // 900) and 10 fail.
  EXPECT_LE(tally.extra * 100, tally.held * 3);
}

}  // namespace stem_heads_truth
