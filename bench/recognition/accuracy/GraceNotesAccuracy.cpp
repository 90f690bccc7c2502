// The accuracy of the grace-note search over several drawn pages at 300 dpi,
// clean and as scans, with the step of their heads.

#include <gtest/gtest.h>

#include "recognition/stems/GraceNotesTally.h"

namespace {

TGraceTally CleanGraceTally() {
  TGraceTally tally;
  for (unsigned seed : {31u, 32u, 33u}) TallyGrace(CTruthPage(300, seed, 6, 630, ETruthContent::kGraceNotes), tally);
  ReportGrace("clean", tally);
  return tally;
}

TGraceTally DegradedGraceTally() {
  TGraceTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kGraceNotes);
    truth.Degrade(degradation);
    TallyGrace(truth, tally);
  }
  ReportGrace("degraded", tally);
  return tally;
}

// Measured: 237 of 238 on these clean pages.
TEST(GraceNotesAccuracy, NineInTenGraceNotesOfCleanPagesAreFoundWithTheirSteps) {
  const TGraceTally tally = CleanGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

// Measured: 294 of 323 (91 %): thickened 79 of 81, speckled 82 of 82,
// turned 57 of 77, all three 76 of 83. Most misses are on the turned page:
// the thin grace stem steps over to the next column part-way down, so the
// longest run in one column stops below 1.5 spacings, or the head they
// stand before has no stem of its own left to check. Six are still taken
// for a sign in front of the head: a sharp before the first note of a
// stave, or, on the thickened and turned page, a flat where the grace note
// stands two steps below the head.
TEST(GraceNotesAccuracy, DegradedPagesGiveEightPointsFewerGraceNotes) {
  const TGraceTally tally = DegradedGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

// What the check reaches now, kept from slipping back.
TEST(GraceNotesAccuracy, MostGraceNotesOfCleanPagesAreFoundWithTheirStepsAndLittleElse) {
  const TGraceTally tally = CleanGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 85) << tally.right << " of " << tally.drawn;
  EXPECT_GE(tally.right * 100, tally.found * 95) << tally.right << " of " << tally.found << " found";
}

TEST(GraceNotesAccuracy, MostGraceNotesOfDegradedPagesAreFound) {
  const TGraceTally tally = DegradedGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 66) << tally.right << " of " << tally.drawn;
}

}  // namespace
