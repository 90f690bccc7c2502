// The accuracy of whole notes at their steps on clean and degraded drawn
// pages.

#include <gtest/gtest.h>

#include <iterator>

#include "recognition/signs/WholeNotesTally.h"

namespace whole_notes_truth {

// Measured: 30 of 32, 39 stemless heads held.
TEST(WholeNotesAccuracy, WholeNotesOfDegradedPagesReachTheirStavesAtTheirSteps) {
  TWholeTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 2000, 0, 0, 3}, {-1, 0, 0, 0, 4}};
  unsigned seed = 8;
  for (const TTruthDegradation& d : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kMusic);
    truth.Degrade(d);
    TallyWholeNotes(truth, tally);
  }
  std::printf("degraded: %d of %d drawn whole notes at their steps, %d stemless heads held\n", tally.right,
              tally.drawn, tally.held);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.right * 100, tally.drawn * 87);
}

// Measured: 39 of 40, 39 stemless heads held.
TEST(WholeNotesAccuracy, WholeNotesOfCleanPagesReachTheirStavesAtTheirSteps) {
  TWholeTally tally;
  for (unsigned seed : {5u, 6u, 7u}) TallyWholeNotes(CTruthPage(300, seed, 6, 630, ETruthContent::kMusic), tally);
  std::printf("clean: %d of %d drawn whole notes at their steps, %d stemless heads held\n", tally.right, tally.drawn,
              tally.held);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.right * 100, tally.drawn * 95);
}

// Whole notes in seconds on two clean pages and on pages degraded in every
// way. Measured: clean 450 of 472, degraded 629 of 690.
TEST(WholeNotesAccuracy, WholeNoteSecondsReachTheirStavesAtTheirSteps) {
  TWholeTally clean, degraded;
  for (unsigned seed : {5u, 6u}) {
    TallyWholeNotes(CTruthPage(300, seed, 6, 630, ETruthContent::kWholeNoteSeconds), clean);
  }
  for (size_t k = 0; k < std::size(kSecondsDegradations); ++k) TallyDegradedSeconds(k, degraded);
  std::printf("seconds clean: %d of %d, degraded: %d of %d drawn whole notes at their steps\n", clean.right,
              clean.drawn, degraded.right, degraded.drawn);
  ASSERT_GT(clean.drawn, 40);
  ASSERT_GT(degraded.drawn, 60);
  EXPECT_GE(clean.right * 100, clean.drawn * 95);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 87);
}

}  // namespace whole_notes_truth
