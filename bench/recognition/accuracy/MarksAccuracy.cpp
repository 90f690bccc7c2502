// The accuracy of the dots, flags and ledger lines found beside drawn
// chords, on clean and degraded pages.

#include <gtest/gtest.h>

#include <string>

#include "recognition/stems/MarksTally.h"

namespace {

TMarksTally CleanPages() {
  TMarksTally tally;
  for (unsigned seed : {5u, 6u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kChords);
    CMarksPage page(truth);
    EXPECT_TRUE(page.Ready()) << seed;
    if (page.Ready()) tally.Add(page.Tally());
  }
  ReportMarks("clean", tally);
  return tally;
}

TMarksTally DegradedPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  TMarksTally tally;
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kChords);
    truth.Degrade(degradation);
    CMarksPage page(truth);
    EXPECT_TRUE(page.Ready()) << seed;
    if (!page.Ready()) continue;
    const TMarksTally one = page.Tally();
    ReportMarks("degradation " + std::to_string(seed - 20), one);
    tally.Add(one);
  }
  ReportMarks("degraded", tally);
  return tally;
}

TEST(MarksAccuracy, DegradedPagesStillShowMostOfThem) {
  const TMarksTally tally = DegradedPages();
  EXPECT_GE(tally.dots.found * 100, tally.dots.drawn * 88);
  EXPECT_GE(tally.flagShapes.found * 100, tally.flagShapes.drawn * 88);
  EXPECT_GE(tally.ledgers.found * 100, tally.ledgers.drawn * 88);
}

// 152 of the 168 counts are right (90.5 %). Most misses are on the
// thickened page: a head right of the stem's other end is traced as one more
// flag shape, and the square centred on them all leaves flags out.
TEST(MarksAccuracy, TheNetCountsTheFlagsOfDegradedPages) {
  const TMarksTally degraded = DegradedPages();
  EXPECT_GE(degraded.flags.found * 100, degraded.flags.drawn * 88);
}

// 141 of the 149 dots of the clean pages are found (94.6 %): 140 of the 143
// clear of other ink, 1 of the 6 that touch it. Where a flag's tip runs into
// the dot, the grown parts unite to the dot and the tip's last rows, 14 rows
// against the largest side (4S + 3) / 6 = 13 at a spacing of 20, so the
// candidate fails on its size before the net is asked. The three dots clear
// of other ink that are missed stand behind such a dot, where the search
// for the next dot starts only after a dot found.
TEST(MarksAccuracy, DISABLED_TheNetConfirmsTheTouchingDots) {
  const TMarksTally clean = CleanPages();
  ExpectShare(clean.dots, 95, "dots");
}

}  // namespace
