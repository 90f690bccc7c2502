// Rests and whole notes drawn among notes: each drawn box offered to the
// rest and whole-note recognisers as the signs pass offers its candidates,
// filed into the page's managers and stems, and emitted into the page score.

#include <gtest/gtest.h>

#include "recognition/signs/RestsTally.h"

namespace {

// One clean page of each content; the figures over two pages, clean and
// degraded, are the accuracy benchmark's.
TEST(RestsTruth, RestsOfTheRightKindAndWholeNotesAtTheirStepReachThePageScore) {
  TRestsTally clean, degraded;
  MeasureRests({2U}, ETruthContent::kWholeNotes, clean, degraded, false);
  ASSERT_GT(clean.rests, 20);
  ASSERT_GT(clean.wholes, 5);
  EXPECT_GE(clean.RestShare(), 0.95);
  EXPECT_GE(clean.WholeShare(), 0.95);
  // Every rest the page's own run filed reaches the score in its measure,
  // and its whole notes reach it as heads of stemless chords.
  EXPECT_EQ(clean.storedRests, clean.pathRests);
  EXPECT_GE(clean.storedWholes, clean.wholesRight * 9 / 10);
}

// Whole and half rests set as printers set them, the shorter rests the
// painter's, among quarter notes: every drawn rest reaches the page score
// with its kind.
TEST(RestsTruth, ThePagesOwnRunFilesEngravedRestsOfTheRightKind) {
  TRestsTally clean, degraded;
  MeasureRests({2U}, ETruthContent::kEngravedRests, clean, degraded, false);
  ASSERT_GT(clean.rests, 50);
  ASSERT_GT(clean.kindDrawn[2] + clean.kindDrawn[3], 15);
  EXPECT_GE(clean.PathShare(), 0.95);
  EXPECT_EQ(clean.storedRests, clean.pathRests);
}

}  // namespace
