// Whole notes of drawn pages through the page's path: the signs pass's
// whole-note scan finds them and the late stems put them into their staves
// as stemless chords at their steps.

#include <gtest/gtest.h>

#include "recognition/recognisers/WholeNotesTally.h"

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

// Whole notes in seconds, set side by side as engravers set them, over and
// under thirds and in clusters: every head reaches its stave, the heads of
// a second both.
// Measured on the clean page 226 of 237, on the thinned one 208 of 229;
// over the benchmark's two clean pages 450 of 472, over its three degraded
// ones 629 of 690 (with every stemless head counted on one side, a second
// lost a head: 320 and 473). The heads still missed are of three-head chords with
// a second: the recogniser's slices of such a candidate are two heads wide
// and fit no head, so no slice hit invites the neighbour probes. One page
// of each here, the thinned one of the degraded; all of them are the
// accuracy benchmark's.
TEST(WholeNotesTruth, WholeNoteSecondsReachTheirStavesAtTheirSteps) {
  TWholeTally clean, degraded;
  TallyWholeNotes(CTruthPage(300, 5, 6, 630, ETruthContent::kWholeNoteSeconds), clean);
  TallyDegradedSeconds(2, degraded);
  std::printf("seconds clean: %d of %d drawn whole notes at their steps, %d stemless heads held\n", clean.right,
              clean.drawn, clean.held);
  ASSERT_GT(clean.drawn, 40);
  ASSERT_GT(degraded.drawn, 60);
  EXPECT_GE(clean.right * 100, clean.drawn * 95);
  EXPECT_GE(degraded.right * 100, degraded.drawn * 87);
}

}  // namespace whole_notes_truth
