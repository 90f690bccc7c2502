/*
 * Checks the accidental scorers and the key signature reader against signs drawn pixel by pixel on
 * a page with one stave, and the small helpers beneath them on plain numbers. A page test draws
 * first and then calls Load, which builds the page state with its stave table and gives the work
 * buffer its entries, so buffer.data() is only of use after Load. Several calls also write to the
 * rectangle they are handed, and the tests check those edges along with the score.
 */
#include <gtest/gtest.h>

#include "recognition/signatures/AccidentalFixtures.h"
#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/AccidentalScoring.h"
#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/signatures/KeySignatureReader.h"

using accidentals::AccidentalPage;
using accidentals::StepRow;

namespace {

// The sharp's box as the key test makes it: rows f - n to f + n, n = 2H/5.
int ScoreDrawnSharp(AccidentalPage& page, int left, int y, TRleRect& out) {
  TRleRect box;
  // The columns fit the drawn sign exactly, while its strokes reach only from y - 28 to y + 28,
  // which leaves four rows free above and below.
  box.Set(left, y - 32, left + 20, y + 32);
  return CAccidentalScorer(page.Load()).ScoreSharp(box, out, y, 10, 32, 80, page.buffer.data());
}

}  // namespace

TEST(AccidentalShapes, ConfidenceStartsAboveEachScoresThreshold) {
  struct Case {
    int (*confidence)(int);
    int sum;
    int expected;
  };
  // The expected values fit (sum - threshold) * 1000 / span, rounded down: a sharp has threshold
  // 33 and span 27, so 34 gives 1000 / 27 = 37 and 60 gives 1000. For a flat, 18 and 9 make 19
  // give 111.
  for (const Case& c : {Case{SharpConfidence, 33, 0}, Case{SharpConfidence, 34, 37}, Case{SharpConfidence, 60, 1000},
                        Case{NaturalConfidence, 28, 0}, Case{NaturalConfidence, 29, 41},
                        Case{FlatConfidence, 18, 0}, Case{FlatConfidence, 19, 111}, Case{FlatConfidence, 27, 1000}}) {
    EXPECT_EQ(c.confidence(c.sum), c.expected) << c.sum;
  }
}

TEST(AccidentalShapes, SharpScoresAndSetsItsBox) {
  AccidentalPage page;
  page.Sharp(300, StepRow(3));
  TRleRect out;
  const int score = ScoreDrawnSharp(page, 300, StepRow(3), out);
  EXPECT_GT(score, 0);
  EXPECT_EQ(out.left, 300);
  EXPECT_EQ(out.right, 320);
}

TEST(AccidentalShapes, SharpWithStrokesMoreThanTwofoldApartLosesTheBalancePoints) {
  // The right stroke's part above the row is cut to under half the left
  // one's: only the balance of the upper half changes.
  AccidentalPage balanced;
  balanced.Sharp(300, StepRow(3), 23, 28);
  AccidentalPage unbalanced;
  unbalanced.Sharp(300, StepRow(3), 23, 28);
  const int y = StepRow(3);
  // Columns 313 to 315 are the right stroke's. The rows cut, from 203 down to about 211, lie
  // between the staff lines at 201 and 221 and above the sign's upper bar, so neither loses ink.
  unbalanced.drawn.drawer.Erase(313, y - 28, 316, y - 20);
  TRleRect out;
  const int a = ScoreDrawnSharp(balanced, 300, y, out);
  const int b = ScoreDrawnSharp(unbalanced, 300, y, out);
  ASSERT_GT(a, 0);
  // Five points of the sum are worth 5 * 1000 / 27 = 185. Both scores are whole numbers, so their
  // difference may be one off.
  EXPECT_NEAR(a - b, 5 * 1000 / 27, 1);
}

TEST(AccidentalShapes, KeySharpWindowIsCutBeforeAFullHeightBarline) {
  AccidentalPage page;
  const int y = StepRow(0);  // code 136: the top line
  page.Sharp(300, y);
  page.Barline(326);
  TPageState& state = page.Load();
  TRleRect window;
  // The window takes in the barline at columns 326 to 329 as well as the sharp at 300 to 319, so
  // the test must move its right edge in.
  window.Set(290, 150, 360, 320);
  const int score = CKeySignatureReader(state).TestKeySharp(window, 136, page.buffer.data(), page.StaveRecord());
  EXPECT_GT(score, 0);
  EXPECT_LT(window.right, 326);
  EXPECT_GE(window.left, 290);
}

TEST(AccidentalShapes, KeyFlatIsFoundAtItsPosition) {
  AccidentalPage page;
  // Codes fall by one for each step down from 136 at the top line: 136 - 5 = 131, at row 201 + 50
  // = 251.
  const int y = StepRow(5);  // code 131
  page.Flat(300, y);
  TPageState& state = page.Load();
  TRleRect window;
  window.Set(296, 150, 330, 320);
  EXPECT_GT(CKeySignatureReader(state).TestKeyFlat(window, 131, page.buffer.data(), page.StaveRecord()), 0);
  // The flat's stem begins at column 300, so the left edge must have moved in from 296, with one
  // column of tolerance.
  EXPECT_GE(window.left, 299);
  TRleRect empty;
  empty.Set(600, 150, 640, 320);
  EXPECT_EQ(CKeySignatureReader(state).TestKeyFlat(empty, 131, page.buffer.data(), page.StaveRecord()), 0);
}

TEST(AccidentalShapes, BoxesWithoutColumnsOrRowsAreNeitherInkedNorScored) {
  AccidentalPage page;
  page.Sharp(300, StepRow(3));
  page.Flat(400, StepRow(3));
  TPageState& state = page.Load();
  TRleRect out;
  // Arbitrary edges that would show any write to out by a scorer that gives up.
  out.Set(1, 2, 3, 4);
  const TRleRect untouched = out;
  TRleRect noColumns;
  noColumns.Set(300, 200, 300, 260);
  TRleRect noRows;
  noRows.Set(400, 230, 420, 230);
  const CAccidentalScorer scorer(state);
  EXPECT_EQ(scorer.ScoreSharp(noColumns, out, 231, 0, 32, 80, page.buffer.data()), 0);
  EXPECT_EQ(scorer.ScoreNatural(noColumns, out, 231, 0, 32, 80, page.buffer.data()), 0);
  EXPECT_EQ(scorer.ScoreFlat(noRows, out, 231, 80, page.buffer.data()), 0);
  EXPECT_EQ(out, untouched);
  const TAccidentalProfile p =
      TakeColumnProfile(state.rleImage, 300, 200, 300, 260, page.buffer.data());
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_FALSE(p.Varies());
  EXPECT_EQ(CHeadAccidentals::OverlapPerMille(noColumns, noRows), 0);
}

TEST(AccidentalShapes, PeakWalksStopAtTheKeyOrPastTheBest) {
  const uint16_t values[] = {1, 5, 9, 8, 3, 12, 2};
  EXPECT_EQ(FindPeakIndex(values, 7, 12, 4), 2);   // falls below 8 after the best 9
  EXPECT_EQ(FindPeakIndex(values, 7, 12, 10), 5);  // reaches the key
  EXPECT_EQ(FindDescendingIndex(values, 4, 9, 2), 2);
  EXPECT_EQ(MinOfRange(values, 2, 5), 3);
  // Equal ends still cover one value, the 3 at index 4.
  EXPECT_EQ(MinOfRange(values, 4, 4), 3);
  EXPECT_EQ(CountZeroValues(values, 7), 0);
  // The seven values fall twice, from 9 to 3 and from 12 to 2; the first four fall only from 9 to
  // 8.
  EXPECT_FALSE(HasAtMostOneDescent(values, 7));
  EXPECT_TRUE(HasAtMostOneDescent(values, 4));
}

TEST(AccidentalShapes, KeyContinuationWithoutTwoBlobsAfterTheBoxIsNone) {
  AccidentalPage page;
  TPageState& state = page.Load();
  TRleRect box;
  box.Set(300, 200, 320, 280);
  TRleRect blob;
  blob.Set(330, 190, 334, 250);
  const TRleRect before[] = {blob};  // one blob only, and one left of the box
  TRleRect left;
  left.Set(250, 190, 254, 250);
  const TRleRect blobs[] = {left, blob};
  EXPECT_EQ(CKeySignatureReader(state).MatchKeyContinuation(1, 3, 0x100, box, page.StaveRecord(), blobs), 0);
  // The box collapses to the middle between its entry left edge and its
  // left edge at the failure.
  EXPECT_EQ(box.left, box.right);
  // The call above changed the box, so it is set again before the next one.
  box.Set(300, 200, 320, 280);
  EXPECT_EQ(CKeySignatureReader(state).MatchKeyContinuation(1, 3, 0x100, box, page.StaveRecord(), before), 0);
  EXPECT_EQ(box.left, 300);
  EXPECT_EQ(box.right, 300);
}
