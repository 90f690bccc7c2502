/*
 * Checks that each page run has a state and a localiser page bound to that state, that a state
 * without its analysis results saves as null, and that the page analysis needs only a state. The
 * run tests build a CPageRun on a recogniser, taken from a WorkerRig where a builder is expected.
 * The analysis tests swap in their own stave detection, and their fixture puts the earlier one
 * back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "images/library/ImageRec.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/StepResult.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/pipeline/WorkerRig.h"
#include "recognition/symbols/LocPage.h"

namespace {

using fixtures::WorkerRig;

TEST(PageRun, TheLocaliserPageReadsItsOwnRunsStateAndTheWorkersBuilder) {
  WorkerRig rig;
  CPageRun run(rig.Recogniser());
  // Taken before the inner run exists, so the address checks below would show a second run
  // replacing or rebinding this page.
  const CLocPage& page = *run.State().locPage;
  EXPECT_EQ(page.GetPageState(), &run.State());
  EXPECT_EQ(run.State().builder, rig.builder);
  EXPECT_EQ(page.GetPageBuilder(), rig.builder);
  {
    // A second run of the same recogniser has a page of its own; this page
    // goes on reading the state it was made with.
    CPageRun inner(rig.Recogniser());
    EXPECT_NE(inner.State().locPage.get(), &page);
    EXPECT_EQ(inner.State().locPage->GetPageState(), &inner.State());
    EXPECT_EQ(page.GetPageState(), &run.State());
  }
  EXPECT_EQ(run.State().locPage.get(), &page);
  EXPECT_EQ(page.GetPageState(), &run.State());
}

TEST(PageRun, OutsideAWorkerThePageHasNoBuilder) {
  CPageRecognizer recogniser;
  CPageRun run(recogniser);
  EXPECT_EQ(run.State().builder, nullptr);
  EXPECT_EQ(run.State().locPage->GetPageBuilder(), nullptr);
  EXPECT_EQ(run.State().locPage->GetPageState(), &run.State());
}

TEST(PageRun, AStateNotYetAnalysedSavesNothing) {
  CPageRecognizer recogniser;
  CPageRun run(recogniser);
  EXPECT_EQ(SavePageState(run.State(), "barlines"), nullptr);
  // A job's page without the stave table the analysis allocates is not yet
  // a state to save either.
  TBitmapInfoHeader header{};
  TRecogJob job{};
  job.pageHeader = &header;
  run.State().job = &job;
  EXPECT_EQ(SavePageState(run.State(), "barlines"), nullptr);
}

// The analysis works on a page's state alone, with no recogniser.
class PageAnalysisOfAState : public ::testing::Test {
 protected:
  void SetUp() override {
    state.bitmap = drawn.Bitmap();
    // 11811 pixels per metre * 0.0254 is about 300 dpi; the resolution is set before any test
    // calls AnalysePage.
    state.SetResolution(11811, 11811);
  }
  // Restoring also drops the test's lambda, whose captured references to locals dangle once the
  // test body has ended.
  void TearDown() override { SetStaveDetection(std::move(previous)); }

  CTestPage drawn{400, 300};
  TPageState state;
  StaveDetectionFunction previous;
};

TEST_F(PageAnalysisOfAState, TheStavesFoundGoIntoTheStatesTable) {
  TPageState* seen = nullptr;
  previous = SetStaveDetection([&seen](TPageState& page, TStaveTable& staves) {
    seen = &page;
    // One system of two staves, hence the count of 2 expected below.
    fixtures::FillSystems(staves, {2});
    return 1;
  });
  EXPECT_EQ(CPageAnalysis(state).AnalysePage(drawn.Bits()), EStepResult::kDone);
  EXPECT_EQ(seen, &state);
  ASSERT_NE(state.staveTable, nullptr);
  EXPECT_EQ(state.staveTable->count, 2);
  // The barline rows are sized for the largest number of staves, not for the two found.
  EXPECT_EQ(state.staveBarlines.size(), static_cast<size_t>(kMaxStaves));
  EXPECT_EQ(state.TakeFault(), "");
}

TEST_F(PageAnalysisOfAState, BitsThatDoNotHoldThePageFailItWithTheFaultNotedOnTheState) {
  bool detected = false;
  previous = SetStaveDetection([&detected](TPageState&, TStaveTable&) {
    detected = true;
    return 1;
  });
  const std::span<const uint8_t> bits = drawn.Bits();
  // Half the bytes cannot cover the bitmap's rows; the flag staying false shows that the analysis
  // stops before stave detection.
  EXPECT_EQ(CPageAnalysis(state).AnalysePage(bits.first(bits.size() / 2)), EStepResult::kFailed);
  EXPECT_FALSE(detected);
  EXPECT_EQ(state.TakeFault(), "the page's run lengths cannot be built");
}

}  // namespace
