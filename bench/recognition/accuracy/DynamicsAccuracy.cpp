// The accuracy of the dynamics recogniser over two drawn pages, clean and
// degraded.

#include <gtest/gtest.h>

#include "recognition/signs/DynamicsTally.h"

namespace {

// The marks are the music font's dynamics glyphs, as engravers print them.
// The program's own painter sets dynamics in its text face instead, and the
// shape tests refuse two of its three letters in the round trip (p, mf, f
// at 300 dpi, line spacing 19; all three offered by the signs pass and
// fitted): its f is 18 wide, under the f test's one spacing, and the m of
// its mf is wider than half the mark, so the leading-m test, which looks
// only at the left half, finds two of its strokes (columns 3 and 14): the
// third is tallest at column 26, one past the last the test walks.
//
// The letter-p test of pp and mp measures its columns from where its
// profile begins; counted from the box's left edge, the bowl's inside fell
// on the stem and most of them were refused (156 of 221).
TEST(DynamicsAccuracy, MarksOfTheRightKindReachThePageScore) {
  const TDynamicsTally clean = DynamicsPages(false);
  EXPECT_GE(clean.Share(), 0.90);
  EXPECT_EQ(clean.stored, clean.filed);
}

TEST(DynamicsAccuracy, MarksOfDegradedPagesReachThePageScore) {
  const TDynamicsTally degraded = DynamicsPages(true);
  ASSERT_GT(degraded.drawn, 100);
  EXPECT_GE(degraded.Share(), 0.82);
  EXPECT_EQ(degraded.stored, degraded.filed);
}

}  // namespace
