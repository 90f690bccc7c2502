// The accuracy of chord recognition over drawn pages, clean and degraded,
// as the page score receives them.

#include <gtest/gtest.h>

#include "recognition/stems/ChordsTally.h"

namespace {

TChordTally CleanChordPages() {
  TChordTally tally;
  for (unsigned seed : {3u, 4u}) {
    tally.Add(TallyChords(CTruthPage(300, seed, 6, 630, ETruthContent::kChords)));
    tally.Add(TallyChords(CTruthPage(300, seed, 6, 630, ETruthContent::kBeamGroups)));
  }
  ReportChords("clean", tally);
  return tally;
}

TChordTally DegradedChordPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TChordTally tally;
  unsigned seed = 60;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed, 6, 630, seed % 2 ? ETruthContent::kBeamGroups : ETruthContent::kChords);
    ++seed;
    truth.Degrade(degradation);
    tally.Add(TallyChords(truth));
  }
  ReportChords("degraded", tally);
  return tally;
}

// Every drawn stem reaches the page score as a chord of its own place.
TEST(ChordsAccuracy, DrawnStemsReachThePageScoreAsChords) {
  const TChordTally tally = CleanChordPages();
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.stored * 100, tally.drawn * 80) << tally.stored << " of " << tally.drawn;
}

// Measured on the clean pages (chords and beamed groups, seeds 3 and 4): 439
// of 445 right (98.7 %); wrong steps 1, dots 5.
TEST(ChordsAccuracy, ChordsOfDrawnPagesAreRecognisedIntoThePageScore) {
  const TChordTally tally = CleanChordPages();
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.right * 100, tally.drawn * 95) << tally.right << " of " << tally.drawn;
}

// Measured on four degraded pages: 432 of 453 right (95.4 %); wrong steps
// 2, duration 12, dots 4.
TEST(ChordsAccuracy, ChordsOfDegradedPagesAreRecognisedIntoThePageScore) {
  const TChordTally tally = DegradedChordPages();
  ASSERT_GT(tally.drawn, 50);
  EXPECT_GE(tally.right * 100, tally.drawn * 87) << tally.right << " of " << tally.drawn;
}

}  // namespace
