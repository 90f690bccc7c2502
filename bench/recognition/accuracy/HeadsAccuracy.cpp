// The accuracy of filled heads beside their stems on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/stems/HeadsTally.h"

namespace heads_truth {

TEST(HeadsAccuracy, DegradedPagesStillGiveMostHeads) {
  THeadTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}, {1, 1000, 0.2, 0, 7}};
  unsigned seed = 10;
  for (const TTruthDegradation& degradation : kinds) {
    // Seeds 10 to 15 give beams, music, chords and the same again, so each content meets two of
    // the six degradations; reordering the kinds changes which content each one falls on.
    const ETruthContent content = seed % 3 == 0   ? ETruthContent::kChords
                                  : seed % 3 == 1 ? ETruthContent::kBeams
                                                  : ETruthContent::kMusic;
    CTruthPage truth(300, seed++, 6, 630, content);
    truth.Degrade(degradation);
    const THeadTally one = TallyHeads(truth);
    // The seed was already raised when the page was made, so the first page is reported as
    // degradation 1, not 0.
    ReportHeads("degradation " + std::to_string(seed - 10), one);
    tally.Add(one);
  }
  ReportHeads("degraded", tally);
  // Without this floor an empty tally would pass the share below, as 0 >= 0 holds.
  ASSERT_GT(tally.drawn, 150);
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

// Clean pages of two seeds, each in the three contents.
TEST(HeadsAccuracy, CleanPagesGiveTheHeadsBesideTheirStems) {
  THeadTally tally;
  for (unsigned seed : {3u, 4u}) {
    for (ETruthContent content : {ETruthContent::kMusic, ETruthContent::kBeams, ETruthContent::kChords}) {
      tally.Add(TallyHeads(CTruthPage(300, seed, 6, 630, content)));
    }
  }
  ReportHeads("clean", tally);
  ASSERT_GT(tally.touching, 100);
  // Only the touching heads are judged here, while the degraded test measures its share over all
  // drawn heads.
  EXPECT_GE(tally.touchingFound * 100, tally.touching * 95);
}

}  // namespace heads_truth
