// The accuracy of the stems of each stave on degraded drawn pages.

#include <gtest/gtest.h>

#include "recognition/stems/StemsTally.h"

namespace stems_truth {

TEST(StemsAccuracy, DegradedPagesStillHoldMostStems) {
  TStemTally tally;
  // The painter's stems are one pixel wide at this resolution: thinning or
  // blurring the page wipes them out, so the scans are thickened, speckled
  // and turned.
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  unsigned seed = 10;
  for (const TTruthDegradation& degradation : kinds) {
    const ETruthContent content = seed % 2 ? ETruthContent::kBeams : ETruthContent::kMusic;
    CTruthPage truth(300, seed++, 6, 630, content);
    truth.Degrade(degradation);
    TStemTally one;
    Tally(truth, one);
    Report(("degradation " + std::to_string(seed - 10)).c_str(), one);
    tally.drawn += one.drawn, tally.found += one.found, tally.held += one.held;
    tally.stray += one.stray, tally.otherStrokes += one.otherStrokes;
  }
  Report("degraded", tally);
  ASSERT_GT(tally.drawn, 200);
  // Short of nine in ten: a turned one-pixel stem steps sideways into the
  // next column and its trace stops there, and on a thickened page a stem's
  // tip six rows from a staff line is bridged to the line.
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

TEST(StemsAccuracy, CleanPagesHoldTheirStems) {
  TStemTally tally;
  for (unsigned seed : {3u, 4u}) {
    Tally(CTruthPage(300, seed), tally);
    Tally(CTruthPage(300, seed, 6, 630, ETruthContent::kBeams), tally);
  }
  Report("clean", tally);
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.found * 100, tally.drawn * 97);
  EXPECT_LE((tally.stray - tally.otherStrokes) * 100, tally.held * 2);
}

}  // namespace stems_truth
