// The accuracy of whole notes at their steps on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/recognisers/WholeNotesTally.h"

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

}  // namespace whole_notes_truth
