// Slurs and ties of drawn pages as the page score receives them: each drawn
// arc counts when a tie or slur of the page score starts on the head it was
// drawn from and ends on the head it was drawn to.

#include <gtest/gtest.h>

#include "recognition/recognisers/ArcsTally.h"

namespace arcs_truth {

TEST(ArcsTruth, SlursAndTiesOfDrawnPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = CleanArcPages();
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

// The ties found from the heads alone, over the page as its steps left it:
// the short-tie net confirms each, and an unloaded net none; no pair of
// ends is added twice.
TEST(ArcsTruth, HeadTiesAreConfirmedByTheShortTieNetAndAddedOncePerEndPair) {
  const CTruthPage truth(300, 1, 6, 630, ETruthContent::kArcs);
  int confirmed = -1, unconfirmed = -1;
  bool once = true;
  morvane::Morvane loaded;
  loaded.SetPageImage(GreyImageOf(truth));
  loaded.LoadAll();
  morvane::Morvane unloaded;
  unloaded.SetPageImage(GreyImageOf(truth));
  const CRecognitionHarness harness(truth, [&](CPageRecognizer&, CLocPage& page) {
    CLocLongMarks& marks = *page.GetLongMarks();
    const auto headTies = [&] {
      marks.Reset();
      for (int n = 0; n < page.GetStaveCount(); ++n) {
        if (marks.SelectStave(n)) marks.FindHeadTies();
      }
      return static_cast<int>(marks.GetArcCount());
    };
    morvane::Morvane* engine = page.GetEngine();
    page.SetEngine(&loaded);
    confirmed = headTies();
    for (size_t i = 0; i < marks.GetArcCount(); ++i) {
      for (size_t j = i + 1; j < marks.GetArcCount(); ++j) {
        const CArcheInfo& a = marks.GetArc(i);
        const CArcheInfo& b = marks.GetArc(j);
        if (a.leftEnd == b.leftEnd && a.rightEnd == b.rightEnd) once = false;
      }
    }
    page.SetEngine(&unloaded);
    unconfirmed = headTies();
    page.SetEngine(engine);
    marks.Reset();
  });
  ASSERT_TRUE(harness.StepsRan());
  EXPECT_GT(confirmed, 0);
  EXPECT_TRUE(once);
  EXPECT_EQ(unconfirmed, 0);
}

}  // namespace arcs_truth
