// A fault in any stage or step of a page fails that page, named by the step
// it happened in, whether it was thrown or caught and noted there; the
// worker's report of the page carries the name.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/WorkerRig.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/Score.h"

using namespace fixtures;

namespace {

// The rig's page: the one stave the stave detection hands over (x 100 to
// 1000, y 200 to 280) with a margin round it. Every stage runs over the
// whole page, and these cases run the page's stages many times, so the
// page is no larger than the stave needs.
constexpr int kPageWidth = 1100;
constexpr int kPageHeight = 480;

// The names of the stages that ran on the rig's page and have their times.
std::vector<std::string> StepsTimed(WorkerRig& rig) {
  std::vector<std::string> names;
  for (const TStageTime& time : rig.Recogniser().GetStageTimes()) names.emplace_back(time.name);
  return names;
}

// Answers every question with OK and keeps the texts.
struct FailingStepResponder : IWorkerRequests {
  int WorkerMessageBox(const std::string& text, const std::string&) override {
    std::lock_guard lock(mutex);
    asked.push_back(text);
    return 1;
  }
  void SetBusy(bool) override {}
  std::mutex mutex;
  std::vector<std::string> asked;
};

class FailingStep : public ::testing::Test {
 protected:
  // The stave detection hands over one stave, so that every stage and step
  // runs on the rig's blank page.
  void SetUp() override {
    SetStaveDetection([](TPageState&, TStaveTable& staves) {
      FillSystems(staves, {1});
      return 1;
    });
  }
  void TearDown() override {
    SetSymbolStepSeam({});
    SetStaveDetection({});
    SetWorkerRequests(nullptr);
  }

  // Makes the named step fail by fault as it begins, something left on the
  // localiser page first that the failed page must not keep.
  static void FailIn(std::string target, std::function<void(TPageState&)> fault) {
    SetSymbolStepSeam([target = std::move(target), fault = std::move(fault)](std::string_view step,
                                                                             TPageState& page) {
      if (step != target) return;
      page.locPage->rests.AddRest(0, RECT{10, 10, 20, 30}, 4, 0);
      fault(page);
    });
  }
  // The next page recognised, with the rests its state holds as its first
  // step begins: none, when nothing of the page before reached it.
  static EPageResult RecogniseNext(WorkerRig& rig, int& restsAtStart) {
    restsAtStart = -1;
    SetSymbolStepSeam([&restsAtStart](std::string_view, TPageState& page) {
      if (restsAtStart < 0) restsAtStart = page.locPage->rests.GetCount();
    });
    const EPageResult result = rig.Recognise();
    SetSymbolStepSeam({});
    return result;
  }
};

TEST_F(FailingStep, EveryStepOfAPageRunsInTheTableOrderAndNoneIsAStandIn) {
  WorkerRig rig(kPageWidth, kPageHeight);
  ASSERT_EQ(rig.Recognise(), EPageResult::kRecognised);
  std::vector<std::string> expected = PageStageNames();
  EXPECT_EQ(StepsTimed(rig), expected);
  EXPECT_EQ(PageStageNames(true), std::vector<std::string>());
  EXPECT_TRUE(rig.Recogniser().GetFailedStep().empty());
  EXPECT_TRUE(rig.Recogniser().GetFailure().empty());
}

TEST_F(FailingStep, AFaultInAnyStepFailsThePageNamingThatStep) {
  std::vector<std::string> steps = PageStageNames();
  // The page is finished once it was set up, whichever stage fails it later.
  const auto setUp = std::find(steps.begin(), steps.end(), "set up page");
  ASSERT_NE(setUp, steps.end());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    WorkerRig rig(kPageWidth, kPageHeight);
    FailIn(steps[i], [](TPageState&) { throw CLocExc_BadNumStave(77); });
    EXPECT_EQ(rig.Recognise(), EPageResult::kFailed);
    EXPECT_EQ(rig.Recogniser().GetFailedStep(), steps[i]);
    EXPECT_EQ(rig.Recogniser().GetFailure(), "CLocExc_BadNumStave(77)");
    // The steps before it ran and have their times; it has none.
    EXPECT_EQ(StepsTimed(rig), std::vector<std::string>(steps.begin(), steps.begin() + static_cast<long>(i)));
    EXPECT_EQ(rig.builder->GetPagesFinished(), steps.begin() + static_cast<long>(i) > setUp ? 1 : 0);
    // The next page starts clean: nothing of the failed page is left for it.
    int restsAtStart = -1;
    EXPECT_EQ(RecogniseNext(rig, restsAtStart), EPageResult::kRecognised);
    EXPECT_EQ(restsAtStart, 0);
    EXPECT_TRUE(rig.Recogniser().GetFailedStep().empty());
    EXPECT_TRUE(rig.Recogniser().GetFailure().empty());
  }
}

TEST_F(FailingStep, EveryWayAFaultLeavesAStepFailsThePageWithItsReason) {
  struct Case {
    const char* step;
    std::function<void(TPageState&)> fault;
    const char* failure;
  };
  const Case cases[] = {
      {"stave scans", [](TPageState&) { throw CLocExc_BadStaveParams(); }, "CLocExc_BadStaveParams"},
      {"measure table", [](TPageState&) { throw std::bad_alloc(); }, "not enough memory"},
      {"emission", [](TPageState&) { throw std::runtime_error("broken page"); }, "broken page"},
      // A step's own catch notes what it cannot work around; the step runs
      // to its end and the page fails once it returns.
      {"stem heads", [](TPageState& page) { page.locPage->NoteFault("stave 0: no heads"); },
       "stave 0: no heads"},
      {"rest marks", [](TPageState& page) { page.NoteFault("rest marks: noted"); }, "rest marks: noted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    WorkerRig rig(kPageWidth, kPageHeight);
    FailIn(c.step, c.fault);
    EXPECT_EQ(rig.Recognise(), EPageResult::kFailed);
    EXPECT_EQ(rig.Recogniser().GetFailedStep(), c.step);
    EXPECT_EQ(rig.Recogniser().GetFailure(), c.failure);
    // Nothing of the failed page reaches the next one.
    int restsAtStart = -1;
    EXPECT_EQ(RecogniseNext(rig, restsAtStart), EPageResult::kRecognised);
    EXPECT_EQ(restsAtStart, 0);
    EXPECT_TRUE(rig.Recogniser().GetFailure().empty());
  }
}

TEST_F(FailingStep, AFaultNotedOutsideTheSymbolStepsFailsThePageInItsStage) {
  WorkerRig rig(kPageWidth, kPageHeight);
  SetStaveDetection([](TPageState& page, TStaveTable& staves) {
    FillSystems(staves, {1});
    page.NoteFault("systems: not enough memory");
    return 1;
  });
  std::vector<std::string> begun;
  SetSymbolStepSeam([&begun](std::string_view step, TPageState&) { begun.emplace_back(step); });
  EXPECT_EQ(rig.Recognise(), EPageResult::kFailed);
  EXPECT_EQ(rig.Recogniser().GetFailedStep(), "analyse page");
  EXPECT_EQ(rig.Recogniser().GetFailure(), "systems: not enough memory");
  EXPECT_EQ(begun, std::vector<std::string>{"analyse page"});
  EXPECT_TRUE(rig.Recogniser().GetStageTimes().empty());
}

TEST_F(FailingStep, AStepThatWentOnWithoutSomeElementsSaysHowManyAndThePageGoesOn) {
  WorkerRig rig(kPageWidth, kPageHeight);
  // Counted before the page began: not the first stage's.
  NoteDroppedElement(CLocExc_BadNumStem(1));
  SetSymbolStepSeam([](std::string_view step, TPageState&) {
    if (step != "stem heads") return;
    NoteDroppedElement(CLocExc_BadNumStem(3));
    NoteDroppedElement(CLocExc_NoEmptyNote());
  });
  ASSERT_EQ(rig.Recognise(), EPageResult::kRecognised);
  EXPECT_TRUE(rig.Recogniser().GetFailedStep().empty());
  std::vector<std::pair<std::string, int>> dropped;
  for (const TStageTime& time : rig.Recogniser().GetStageTimes()) {
    if (time.dropped != 0) dropped.emplace_back(time.name, time.dropped);
  }
  EXPECT_EQ(dropped, (std::vector<std::pair<std::string, int>>{{"stem heads", 2}}));
  // Said as the worker notes it for the run's summary: each stage with its
  // faults' names, without the numbers that say where.
  EXPECT_EQ(DescribeDroppedElements(rig.Recogniser().GetStageTimes()),
            "stem heads 2 (CLocExc_BadNumStem 1, CLocExc_NoEmptyNote 1)");
  // The next page counts its own.
  SetSymbolStepSeam({});
  ASSERT_EQ(rig.Recognise(), EPageResult::kRecognised);
  for (const TStageTime& time : rig.Recogniser().GetStageTimes()) EXPECT_EQ(time.dropped, 0) << time.name;
}

TEST(FailingStepCatch, AStaveStepThatCannotWorkAroundItsFaultNotesItInsteadOfGoingOn) {
  CLocPage page(nullptr, nullptr, nullptr);
  // A stave without its parameters cannot take its strokes: the step notes
  // why, and the caller, not knowing the runner, sees no exception.
  EXPECT_NO_THROW(page.FindStaveStems(0, nullptr));
  EXPECT_EQ(page.GetStave(0)->GetStemCount(), 0);
  EXPECT_EQ(page.TakeFault(), "stave 0 lines: CLocExc_BadStaveParams");
  EXPECT_TRUE(page.TakeFault().empty());
  // The first fault noted is the one reported.
  page.NoteFault("first");
  page.NoteFault("second");
  EXPECT_EQ(page.TakeFault(), "first");
}

// The driver's run over one blank page of "scans/page.tif", its second, with
// the rig's stave: what the user was asked and the run's summary.
struct TDriverRun {
  EStepResult result = EStepResult::kFailed;
  std::vector<std::string> asked;
  TRecogSummary summary;
};

TDriverRun RunDriverOverOnePage() {
  FailingStepResponder responder;
  SetWorkerRequests(&responder);
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CRecogList list;
  RecordPtr record = MakeRecord(1200, 1600, kPixelBilevel, 0);
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("scans/page.tif", 2));
  TDriverRun run;
  if (item->GetLoaderImage().SetImageFromHandle(&record) != 0) return run;
  item->GetLoaderImage().Normalize();
  if (!item->PrepareImages()) return run;
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    gear->GetHeader()->biXPelsPerMeter = kRig300DpiPpm;
    gear->GetHeader()->biYPelsPerMeter = kRig300DpiPpm;
  }
  CMultiProgressTask task(1, 1, nullptr, nullptr);
  CRecognitionDriver driver(doc.GetScore(), &list, task.GetExtra());
  run.result = driver.RunWorkers(&task);
  run.asked = responder.asked;
  driver.CollectStatistics(run.summary);
  SetWorkerRequests(nullptr);
  return run;
}

TEST_F(FailingStep, TheWorkersReportOfAFailedPageNamesTheStep) {
  FailIn("stem heads", [](TPageState&) { throw CLocExc_BadNumStem(3); });
  const TDriverRun run = RunDriverOverOnePage();
  EXPECT_EQ(run.result, EStepResult::kFailed);
  const std::string text = "Recognition failed for page page.tif, p. 2, in \"stem heads\"";
  EXPECT_EQ(run.asked, std::vector<std::string>{text});
  EXPECT_EQ(run.summary.notRecognised, std::vector<std::string>{text});
}

TEST_F(FailingStep, TheRunsSummaryNamesWhatARecognisedPageWentOnWithout) {
  SetSymbolStepSeam([](std::string_view step, TPageState&) {
    if (step == "stem heads") NoteDroppedElement(CLocExc_NoEmptyNoteTry());
  });
  const TDriverRun run = RunDriverOverOnePage();
  EXPECT_EQ(run.result, EStepResult::kDone);
  EXPECT_TRUE(run.summary.notRecognised.empty());
  EXPECT_EQ(run.summary.droppedElements,
            std::vector<std::string>{"page.tif, p. 2: stem heads 1 (CLocExc_NoEmptyNoteTry 1)"});
}

}  // namespace
