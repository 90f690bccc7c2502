// Whole notes of drawn pages through the page's path: the signs pass's
// whole-note scan finds them and the late stems put them into their staves
// as stemless chords at their steps.

#include <gtest/gtest.h>

#include "recognition/signs/WholeNotesTally.h"

namespace whole_notes_truth {

// Measured: 27 of 28 drawn whole notes at their steps (over seeds 5 to 7,
// the accuracy benchmark's, 39 of 40).
TEST(WholeNotesTruth, WholeNotesOfDrawnPagesReachTheirStavesAtTheirSteps) {
  TWholeTally tally;
  for (unsigned seed : {5u, 6u}) TallyWholeNotes(CTruthPage(300, seed, 6, 630, ETruthContent::kMusic), tally);
  std::printf("clean: %d of %d drawn whole notes at their steps, %d stemless heads held\n", tally.right, tally.drawn,
              tally.held);
  ASSERT_GT(tally.drawn, 20);
  EXPECT_GE(tally.right * 100, tally.drawn * 95);
}

}  // namespace whole_notes_truth
