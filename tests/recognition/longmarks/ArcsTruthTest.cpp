// Slurs and ties of drawn pages as the page score receives them: each drawn
// arc counts when a tie or slur of the page score starts on the head it was
// drawn from and ends on the head it was drawn to.

#include <gtest/gtest.h>

#include <memory>

#include "recognition/longmarks/ArcsTally.h"

namespace arcs_truth {

// The clean page of arcs of seed 1, recognised once for both cases: its
// arcs count among the clean pages', and its head ties are found again over
// the page as its steps left it (after the emission, which they leave as it
// was).
class ArcsTruth : public ::testing::Test {
 protected:
  struct TFirstPage {
    TFirstPage() {
      morvane::Morvane loaded;
      loaded.SetPageImage(GreyImageOf(truth));
      loaded.LoadAll();
      morvane::Morvane unloaded;
      unloaded.SetPageImage(GreyImageOf(truth));
      harness = std::make_unique<CRecognitionHarness>(truth, [&](TPageState&, CLocPage& page) {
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
    }
    CTruthPage truth{300, 1, 6, 630, ETruthContent::kArcs};
    std::unique_ptr<CRecognitionHarness> harness;
    // The head ties found with the short-tie net loaded and without it.
    int confirmed = -1;
    int unconfirmed = -1;
    // No pair of ends was added twice.
    bool once = true;
  };
  static const TFirstPage& FirstPage() {
    if (!s_first) s_first = std::make_unique<TFirstPage>();
    return *s_first;
  }
  static void TearDownTestSuite() { s_first.reset(); }

 private:
  static inline std::unique_ptr<TFirstPage> s_first;
};

// The first page the whole way, as a user's page goes; both clean pages
// and the degraded ones are the accuracy benchmark's.
TEST_F(ArcsTruth, SlursAndTiesOfDrawnPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = TallyArcs(FirstPage().truth, *FirstPage().harness);
  ReportArcs("clean", tally);
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

// The ties found from the heads alone, over the page as its steps left it:
// the short-tie net confirms each, and an unloaded net none; no pair of
// ends is added twice.
TEST_F(ArcsTruth, HeadTiesAreConfirmedByTheShortTieNetAndAddedOncePerEndPair) {
  const TFirstPage& first = FirstPage();
  ASSERT_TRUE(first.harness->StepsRan());
  EXPECT_GT(first.confirmed, 0);
  EXPECT_TRUE(first.once);
  EXPECT_EQ(first.unconfirmed, 0);
}

}  // namespace arcs_truth
