// The dots, flags and ledger lines of drawn chords, looked for as the chord
// recogniser looks for them: beside the heads and stems the painter drew,
// on the staves that stave detection found, with the trained nets.

#include <gtest/gtest.h>

#include "recognition/stems/MarksTally.h"

namespace {

// The clean pages, read once for the cases that read them; the degraded
// pages are the accuracy benchmark's.
const TMarksTally& CleanPages() {
  static const TMarksTally pages = [] {
    TMarksTally tally;
    for (unsigned seed : {5u, 6u}) {
      const CTruthPage truth(300, seed, 6, 630, ETruthContent::kChords);
      CMarksPage page(truth);
      EXPECT_TRUE(page.Ready()) << seed;
      if (page.Ready()) tally.Add(page.Tally());
    }
    ReportMarks("clean", tally);
    return tally;
  }();
  return pages;
}

TEST(MarksTruth, TheDotsFlagShapesAndLedgerLinesOfDrawnChordsAreFound) {
  const TMarksTally& tally = CleanPages();
  ASSERT_GT(tally.dots.drawn, 30);
  ASSERT_GT(tally.flagShapes.drawn, 60);
  ASSERT_GT(tally.ledgers.drawn, 50);
  ExpectShare(tally.freeDots, 95, "dots clear of other ink");
  ExpectShare(tally.flagShapes, 95, "flag shapes");
  ExpectShare(tally.ledgers, 95, "ledger lines");
}

// The flag and dot nets are asked about squares of the stave's height: the
// flag net about the stem and its flags, the dot net about a dot that
// touches other ink.
TEST(MarksTruth, TheNetCountsTheFlags) {
  const TMarksTally& clean = CleanPages();
  ExpectShare(clean.flags, 95, "flag counts");
}

}  // namespace
